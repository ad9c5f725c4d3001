// SPDX-License-Identifier: MIT
// Formatting of the trace lines.
#include "Trace.h"

#include <algorithm>
#include <ctime>
#include <sys/time.h>

namespace xq520sim {

namespace {
constexpr std::size_t kBytesPerLine = 32;
constexpr int kWhatWidth = 6;
} // namespace

std::string Trace::Format(const char* what, const std::vector<uint8_t>& bytes,
                          const std::string& note) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text = what;
    text.resize(std::max<std::size_t>(text.size(), kWhatWidth), ' ');
    const std::string indent(16 + kWhatWidth, ' '); // under the first byte, past the stamp
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0 && i % kBytesPerLine == 0)
            text += "\n" + indent;
        else if (i > 0)
            text += ' ';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0xF];
    }
    if (bytes.empty())
        text += "--";
    if (!note.empty())
        text += "  " + note;
    return text;
}

void Trace::Line(const char* what, const std::vector<uint8_t>& bytes, const std::string& note) {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    tm local{};
    localtime_r(&tv.tv_sec, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%H:%M:%S", &local);
    std::fprintf(m_out, "%s.%06ld %s\n", stamp, static_cast<long>(tv.tv_usec),
                 Format(what, bytes, note).c_str());
    std::fflush(m_out);
}

} // namespace xq520sim
