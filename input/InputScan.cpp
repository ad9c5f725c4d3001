// SPDX-License-Identifier: MIT
// The scans behind the test value, mode, offset and read count fields.
#include "InputScan.h"

#include <cwchar>

namespace {

// Both hexadecimal fields share one refusal rule; only the scan format differs.
std::optional<uint8_t> ScanByte(const std::wstring& text, const wchar_t* format) {
    unsigned int value = 0;
    if (std::swscanf(text.c_str(), format, &value) != 1 || value > 0xFF) {
        return std::nullopt;
    }
    return static_cast<uint8_t>(value);
}

} // namespace

std::optional<uint8_t> ScanTestValue(const std::wstring& text) {
    return ScanByte(text, L"%02X");
}

std::optional<uint8_t> ScanModeValue(const std::wstring& text) {
    return ScanByte(text, L"%x");
}

std::optional<uint32_t> ScanDlgItemUInt(const std::wstring& text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == L' ') {
        ++i;
    }
    if (i == text.size() || text[i] < L'0' || text[i] > L'9') {
        return std::nullopt;
    }
    uint64_t value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10 + static_cast<uint64_t>(text[i] - L'0');
        if (value > UINT32_MAX) {
            return std::nullopt;
        }
    }
    return static_cast<uint32_t>(value);
}
