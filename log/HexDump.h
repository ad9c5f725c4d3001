// SPDX-License-Identifier: MIT
// Hex dump of bytes for the log: one line per row of eight bytes. Needs no Qt.
#pragma once

#include <cstdint>
#include <string>

// Appends one line per row of eight bytes to out: the offset as "%04X ", each byte as "%02x "
// with one more space after the fourth, spaces up to column 31, then each byte as one character
// (0x20-0x7E and 0xA0-0xFF as themselves, every other byte as ".", so a row never breaks) with a
// space after the fourth, then "\n". Offsets past FFFF take more digits and push the characters
// right by as many columns. A count of 0 appends nothing. Allocates at most once per call.
void FormatHexDump(const uint8_t* data, uint32_t count, std::wstring& out);
