// SPDX-License-Identifier: MIT
// Text between the forms xq520ctl meets: the locale's bytes of its arguments and terminal, wide
// text for the window's shared checks, and UTF-8 for JSON.
#pragma once

#include "TextConvert.h" // WideToUtf8: JSON is UTF-8, whatever the locale

#include <string>

namespace Ctl {

// The locale's bytes (LC_CTYPE) to wide text; false when they are not valid there.
bool LocalToWide(const std::string& bytes, std::wstring& wide);
// Wide text to the locale's bytes for the terminal, a character the set lacks as "?".
std::string WideToLocal(const std::wstring& wide);
// The locale's bytes to UTF-8; a byte that is not valid there becomes U+FFFD.
std::string LocalToUtf8(const std::string& bytes);

} // namespace Ctl
