// SPDX-License-Identifier: MIT
// Fuzz target: FormatHexDump against rows built independently from the row layout; a few inputs
// are repeated up to 24 times, so that offsets past FFFF come up.
#include "HexDump.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// One row as the log shows it: "%04X ", "%02x " per byte with one more space after the fourth,
// spaces up to two before the characters, one character per byte with a space after the fourth.
std::wstring ReferenceRow(uint32_t offset, const uint8_t* row, uint32_t n) {
    static const wchar_t kDigits[] = L"0123456789abcdef";
    wchar_t cell[16];
    std::swprintf(cell, 16, L"%04X ", offset);
    std::wstring line = cell;
    const std::size_t digits = line.size() - 1;
    for (uint32_t i = 0; i < n; ++i) {
        line += {kDigits[row[i] >> 4], kDigits[row[i] & 0xF], L' '};
        if (i == 3)
            line += L' ';
    }
    line.resize(std::max(line.size(), digits + 27), L' ');
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t b = row[i];
        line +=
            (b >= 0x20 && b <= 0x7E) || (b >= 0xA0 && b != 0xAD) ? static_cast<wchar_t>(b) : L'.';
        if (i == 3)
            line += L' ';
    }
    return line + L'\n';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    // Only a few inputs are repeated into the large ones, which are slow to check.
    const bool large = in.ConsumeIntegral<uint8_t>() == 0xFF;
    const int repeat = large ? in.ConsumeIntegralInRange(2, 24) : 1;
    const std::wstring before = in.ConsumeBool() ? L"12:00:00\tread\n" : L"";
    const std::vector<uint8_t> piece = in.ConsumeRemainingBytes<uint8_t>();
    std::vector<uint8_t> bytes;
    for (int r = 0; r < repeat; ++r)
        bytes.insert(bytes.end(), piece.begin(), piece.end());

    std::wstring out = before;
    FormatHexDump(bytes.data(), static_cast<uint32_t>(bytes.size()), out);

    std::wstring expected = before;
    for (uint32_t at = 0; at < bytes.size(); at += 8)
        expected += ReferenceRow(at, bytes.data() + at,
                                 std::min<uint32_t>(8, static_cast<uint32_t>(bytes.size()) - at));
    if (out != expected) {
        std::size_t i = 0;
        while (i < out.size() && i < expected.size() && out[i] == expected[i])
            ++i;
        std::fprintf(stderr, "hexdump_fuzz: %zu bytes: output differs at character %zu of %zu\n",
                     bytes.size(), i, expected.size());
        std::abort();
    }
    return 0;
}
