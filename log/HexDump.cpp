// Hex dump rows for the log.
#include "HexDump.h"

void FormatHexDump(const uint8_t* data, uint32_t count, std::wstring& out) {
    static const wchar_t kDigits[] = L"0123456789abcdef";
    static const wchar_t kUpper[] = L"0123456789ABCDEF";
    for (uint32_t offset = 0; offset < count; offset += 8) {
        const uint32_t n = count - offset < 8 ? count - offset : 8;
        wchar_t line[64];
        std::size_t len = 0;
        // Offset: at least four upper-case digits.
        int digits = 4;
        while (digits < 8 && (offset >> (4 * digits)) != 0)
            ++digits;
        for (int d = digits - 1; d >= 0; --d)
            line[len++] = kUpper[(offset >> (4 * d)) & 0xF];
        line[len++] = L' ';
        for (uint32_t i = 0; i < n; ++i) {
            const uint8_t b = data[offset + i];
            line[len++] = kDigits[b >> 4];
            line[len++] = kDigits[b & 0xF];
            line[len++] = L' ';
            if (i == 3)
                line[len++] = L' ';
        }
        while (len < 31)
            line[len++] = L' ';
        for (uint32_t i = 0; i < n; ++i) {
            const uint8_t b = data[offset + i];
            const bool printable = (b >= 0x20 && b <= 0x7E) || b >= 0xA0;
            line[len++] = printable ? static_cast<wchar_t>(b) : L'.';
            if (i == 3)
                line[len++] = L' ';
        }
        line[len++] = L'\n';
        out.append(line, len);
    }
}
