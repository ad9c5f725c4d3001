// SPDX-License-Identifier: MIT
// Hex dump rows for the log.
#include "HexDump.h"

#include "Printable.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr uint32_t kRowBytes = 8;
// The widest row: an eight-digit offset and its space, eight cells of three and the middle space,
// the fill space, eight characters and their middle space, the line feed.
constexpr std::size_t kMaxLine = 8 + 1 + kRowBytes * 3 + 1 + 1 + kRowBytes + 1 + 1;

// "%04X": four digits, more once the offset needs them.
int OffsetDigits(uint32_t offset) {
    int digits = 4;
    while (digits < 8 && (offset >> (4 * digits)) != 0)
        ++digits;
    return digits;
}

// One character per byte, so no byte (line feed, carriage return, C1 control) can break the row,
// and none vanishes: the soft hyphen 0xAD prints as nothing, so it shows as "." too.
wchar_t ByteAsCharacter(uint8_t b) {
    const auto c = static_cast<wchar_t>(b);
    return ShowsAsItself(c) && b != 0xAD ? c : L'.';
}

} // namespace

void FormatHexDump(const uint8_t* data, uint32_t count, std::wstring& out) {
    if (count == 0)
        return;
    static const wchar_t kLower[] = L"0123456789abcdef";
    static const wchar_t kUpper[] = L"0123456789ABCDEF";

    const std::size_t rows = (std::size_t{count} + kRowBytes - 1) / kRowBytes;
    const std::size_t lastRowLine = OffsetDigits((count - 1) / kRowBytes * kRowBytes) + 37;
    const std::size_t needed = out.size() + rows * lastRowLine;
    if (needed > out.capacity()) // doubling keeps repeated calls on one string linear
        out.reserve(std::max(needed, 2 * out.capacity()));

    uint32_t offset = 0;
    // Counting down what is left, so an offset near 4 GiB cannot wrap and loop forever.
    for (uint32_t left = count; left > 0;) {
        const uint32_t n = std::min(left, kRowBytes);
        const uint8_t* row = data + offset;
        wchar_t line[kMaxLine];
        std::size_t len = 0;

        const int digits = OffsetDigits(offset);
        for (int d = digits - 1; d >= 0; --d)
            line[len++] = kUpper[(offset >> (4 * d)) & 0xF];
        line[len++] = L' ';
        for (uint32_t i = 0; i < n; ++i) {
            line[len++] = kLower[row[i] >> 4];
            line[len++] = kLower[row[i] & 0xF];
            line[len++] = L' ';
            if (i == 3)
                line[len++] = L' ';
        }
        // 31 columns with a four-digit offset; each further digit widens the hex part by one, so
        // there are always two spaces before the characters.
        const std::size_t hexWidth = static_cast<std::size_t>(digits) + 27;
        while (len < hexWidth)
            line[len++] = L' ';
        for (uint32_t i = 0; i < n; ++i) {
            line[len++] = ByteAsCharacter(row[i]);
            if (i == 3)
                line[len++] = L' ';
        }
        line[len++] = L'\n';
        out.append(line, len);

        left -= n;
        offset += n;
    }
}
