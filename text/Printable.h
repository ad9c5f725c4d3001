// SPDX-License-Identifier: MIT
// Which characters a line of ours may show as they are. A control character (C0, DEL, C1) can
// break the line, vanish, or, on a terminal, start an escape sequence that a device could use to
// rewrite the user's screen: where text comes from a chip or a line, it shows as "." instead.
#pragma once

#include <string>

inline bool ShowsAsItself(wchar_t c) {
    return !(c < 0x20 || (c >= 0x7F && c <= 0x9F));
}

// text with every character that does not show as itself replaced by ".".
inline std::wstring Printable(std::wstring text) {
    for (wchar_t& c : text)
        if (!ShowsAsItself(c))
            c = L'.';
    return text;
}
