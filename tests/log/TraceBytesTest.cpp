// SPDX-License-Identifier: MIT
// FormatTraceBytes: the hex both traces print, its wrapping under the first byte, and the note.
#include "TraceBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Count(std::size_t n) {
    std::vector<uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<uint8_t>(i);
    return bytes;
}

// The hex of the counting bytes [from, to), spaced.
std::string HexRun(std::size_t from, std::size_t to) {
    std::string hex;
    for (std::size_t i = from; i < to; ++i)
        hex += (i == from ? "" : " ") + std::string(1, "0123456789ABCDEF"[i >> 4]) +
               "0123456789ABCDEF"[i & 0xF];
    return hex;
}

struct TraceCase {
    const char* name;
    std::string head; // what the caller has in the line already
    std::vector<uint8_t> bytes;
    std::size_t indent;
    std::string note;
    std::string expected;
};

TEST(TraceBytes, LaysOutTheBytesAfterTheCallersHead) {
    const TraceCase cases[] = {
        {"a frame, upper-case hex", "> ", {0x57, 0xAB, 0x2f, 0x0a}, 2, "", "> 57 AB 2F 0A"},
        {"nothing came", "< ", {}, 2, "", "< --"},
        {"nothing, with a note",
         "< ",
         {},
         2,
         "(0 of 1 bytes: time-out)",
         "< --  (0 of 1 bytes: time-out)"},
        {"a note after two spaces", "", {0x01}, 0, "GetVersion", "01  GetVersion"},
        {"32 bytes: one line", "", Count(32), 4, "", HexRun(0, 32)},
        {"33 bytes: the 33rd under the first", "ab", Count(33), 2, "x",
         "ab" + HexRun(0, 32) + "\n  20  x"},
        {"65 bytes: two breaks", "", Count(65), 3, "",
         HexRun(0, 32) + "\n   " + HexRun(32, 64) + "\n   40"},
    };
    for (const TraceCase& c : cases) {
        std::string line = c.head;
        FormatTraceBytes(c.bytes.data(), c.bytes.size(), c.indent, c.note, line);
        EXPECT_EQ(line, c.expected) << c.name;
    }
}

} // namespace
