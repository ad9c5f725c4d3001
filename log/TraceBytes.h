// SPDX-License-Identifier: MIT
// The bytes of a traced frame in hex, as xq520sim --trace and xq520ctl --trace print them after
// their own time stamps. Needs no Qt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Appends to line each byte as "%02X", separated by spaces, 32 to a line; each further line
// starts with "\n" and indent spaces, so that its bytes stand under the first line's. No bytes
// append "--". A note that is not empty follows after two spaces.
void FormatTraceBytes(const uint8_t* bytes, std::size_t count, std::size_t indent,
                      const std::string& note, std::string& line);
