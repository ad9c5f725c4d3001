// SPDX-License-Identifier: MIT
// Wide text to UTF-8, whatever the locale: for exception texts and JSON.
#pragma once

#include <string>

// A surrogate pair (UTF-16 wide text, as on Windows) is one character; a lone surrogate or a value
// past U+10FFFF becomes U+FFFD.
std::string WideToUtf8(const std::wstring& text);
