// SPDX-License-Identifier: MIT
// How the action fields' texts become numbers: the C library's hexadecimal scans for the test value
// and the mode, and the dialog-item rule for the decimal offset and read count.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The test value as swscanf "%02X" takes it: leading white space skipped, then at most two
// characters of hexadecimal number (a sign counts as one), the rest ignored; a minus sign negates
// modulo 2^32. Nothing when no number is taken or the value is above 0xFF.
std::optional<uint8_t> ScanTestValue(const std::wstring& text);

// The mode as swscanf "%x" takes it: the same rules without the two-character limit.
std::optional<uint8_t> ScanModeValue(const std::wstring& text);

// An unsigned dialog-item number: leading spaces skipped, then decimal digits up to the first
// other character. Nothing for a text without digits or a value above 4294967295.
std::optional<uint32_t> ScanDlgItemUInt(const std::wstring& text);
