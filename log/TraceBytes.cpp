// SPDX-License-Identifier: MIT
// The hex of a traced frame.
#include "TraceBytes.h"

namespace {
constexpr std::size_t kBytesPerLine = 32;
} // namespace

void FormatTraceBytes(const uint8_t* bytes, std::size_t count, std::size_t indent,
                      const std::string& note, std::string& line) {
    static const char digits[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < count; ++i) {
        // The break comes before bytes 32, 64 and so on, never after the last one, so a frame of
        // exactly 32 bytes stays on one line and no separator trails.
        if (i > 0 && i % kBytesPerLine == 0)
            line.append("\n").append(indent, ' ');
        else if (i > 0)
            line += ' ';
        line += digits[bytes[i] >> 4];
        line += digits[bytes[i] & 0xF];
    }
    if (count == 0)
        line += "--";
    if (!note.empty())
        line.append("  ").append(note);
}
