// SPDX-License-Identifier: MIT
// FormatHexDump: row layout, the character column, long dumps and allocation.
#include "HexDump.h"

#include "AllocationCount.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Makes a dump printable in a failure message: a line break becomes \x0a. Only the low eight bits
// are shown, so a character above 0xFF would lose its upper part.
std::string Narrow(const std::wstring& text) {
    std::string s;
    for (wchar_t c : text) {
        if (c >= 0x20 && c < 0x7F)
            s += static_cast<char>(c);
        else
            s += "\\x" + std::string(1, "0123456789abcdef"[(c >> 4) & 0xF]) +
                 "0123456789abcdef"[c & 0xF];
    }
    return s;
}

struct DumpCase {
    const char* name;
    std::vector<uint8_t> bytes;
    std::wstring expected;
};

// The character column starts at position 31 however few bytes the row holds, so short rows are
// padded. The gap after the fourth character is written even when no fifth follows, hence the
// trailing blank in "abcd ".
const DumpCase kCases[] = {
    {"empty", {}, L""},
    {"partial row", {0x61, 0x62, 0x63}, L"0000 61 62 63                  abc\n"},
    {"exactly four", {0x61, 0x62, 0x63, 0x64}, L"0000 61 62 63 64               abcd \n"},
    {"nine",
     {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49},
     L"0000 41 42 43 44  45 46 47 48  ABCD EFGH\n"
     L"0008 49                        I\n"},
    {"sixteen: upper-case offset, lower-case bytes",
     {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x4b, 0x4c, 0x4d, 0x4e, 0x4f,
      0x50},
     L"0000 41 42 43 44  45 46 47 48  ABCD EFGH\n"
     L"0008 49 4a 4b 4c  4d 4e 4f 50  IJKL MNOP\n"},
    {"zero bytes keep their column",
     {0x00, 0x01, 0x41, 0x42, 0x00, 0x43, 0x44, 0x45},
     L"0000 00 01 41 42  00 43 44 45  ..AB .CDE\n"},
    {"line breaks and C1 controls stay on the row",
     {0x09, 0x0a, 0x0d, 0x1f, 0x7f, 0x80, 0x9f, 0x0a, 0x0d},
     L"0000 09 0a 0d 1f  7f 80 9f 0a  .... ....\n"
     L"0008 0d                        .\n"},
    {"printable edges",
     {0x20, 0x7e, 0xa0, 0xff},
     L"0000 20 7e a0 ff                ~\u00a0\u00ff \n"},
    {"0xFF alone", {0xff}, L"0000 ff                        \u00ff\n"},
    {"soft hyphen prints as nothing, so it is a dot",
     {0xac, 0xad, 0xae},
     L"0000 ac ad ae                  \u00ac.\u00ae\n"},
};

TEST(FormatHexDump, RowsMatchTheLayout) {
    for (const DumpCase& c : kCases) {
        // Text already in out must stay in front of the dump.
        std::wstring out = L"before\n";
        FormatHexDump(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), out);
        EXPECT_EQ(out, L"before\n" + c.expected)
            << c.name << "\n  got:      " << Narrow(out) << "\n  expected: before\\x0a"
            << Narrow(c.expected);
    }
}

TEST(FormatHexDump, FullReadGivesOneHundredTwentyEightRows) {
    // 1024 bytes at eight a row make 128 rows; the index wraps at 256, so each byte value occurs
    // four times.
    std::vector<uint8_t> bytes(1024);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i); // every byte value, controls included
    std::wstring out;
    FormatHexDump(bytes.data(), 1024, out);

    std::vector<std::wstring> lines;
    // Only text closed by a line break is collected, so an unfinished last row would make the
    // count 127, and a raw 0x0a let through from the data would raise it.
    for (std::size_t start = 0, end; (end = out.find(L'\n', start)) != std::wstring::npos;
         start = end + 1)
        lines.push_back(out.substr(start, end - start));
    ASSERT_EQ(lines.size(), 128u);
    // 31 positions before the characters, then 4 + 1 + 4.
    for (const std::wstring& line : lines)
        EXPECT_EQ(line.size(), 40u) << Narrow(line);
    // The last row starts at 1016, which is 0x3F8, and byte 1016 holds 1016 mod 256 = 0xF8.
    EXPECT_EQ(lines.back(), L"03F8 f8 f9 fa fb  fc fd fe ff  \u00f8\u00f9\u00fa\u00fb "
                            L"\u00fc\u00fd\u00fe\u00ff");
}

TEST(FormatHexDump, OffsetsPastFFFFWidenTheRow) {
    // Twelve bytes past 0x10000 give one full row and one of four bytes with five-digit offsets,
    // which push the rest of the row one place right.
    std::vector<uint8_t> bytes(0x10000 + 12, 0x41);
    std::wstring out;
    FormatHexDump(bytes.data(), static_cast<uint32_t>(bytes.size()), out);
    const std::wstring tail = out.substr(out.rfind(L"FFF8 "));
    EXPECT_EQ(tail, L"FFF8 41 41 41 41  41 41 41 41  AAAA AAAA\n"
                    L"10000 41 41 41 41  41 41 41 41  AAAA AAAA\n"
                    L"10008 41 41 41 41               AAAA \n")
        << Narrow(tail);
}

TEST(FormatHexDump, AllocatesAtMostOncePerCall) {
    std::vector<uint8_t> bytes(1024, 0x5a);
    std::wstring fresh;
    std::wstring roomy;
    // Room for 65536 characters, well above the 128 * 41 = 5248 that the dump needs.
    roomy.reserve(1 << 16);

    int intoFresh = 0;
    int intoRoomy = 0;
    {
        // The count is shared and restarts with each counter, so the two measurements have their
        // own scopes, and the count is read before the checks below can allocate.
        AllocationCount allocations;
        FormatHexDump(bytes.data(), 1024, fresh);
        intoFresh = allocations.Count();
    }
    {
        AllocationCount allocations;
        FormatHexDump(bytes.data(), 1024, roomy);
        intoRoomy = allocations.Count();
    }
    // An empty string may grow once for the whole dump; growing row by row would exceed this.
    EXPECT_LE(intoFresh, 1);
    EXPECT_EQ(intoRoomy, 0);
    EXPECT_EQ(fresh, roomy);
}

} // namespace
