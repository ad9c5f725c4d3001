// SPDX-License-Identifier: MIT
// The disk text's bytes to wide text in the locale's character set (LC_CTYPE), with mbrtowc.
#include "NarrowText.h"

#include <algorithm>
#include <cwchar>

namespace ChipLink {

// A byte that is not valid in the set becomes U+FFFD.
std::wstring NarrowToWide(const uint8_t* bytes, std::size_t count) {
    std::wstring text;
    std::mbstate_t state{};
    std::size_t at = 0;
    while (at < count) {
        wchar_t wide = 0;
        const std::size_t used =
            std::mbrtowc(&wide, reinterpret_cast<const char*>(bytes + at), count - at, &state);
        if (used == static_cast<std::size_t>(-2)) { // the field ends inside a character
            text += L'\uFFFD';
            break;
        }
        if (used == static_cast<std::size_t>(-1)) {
            text += L'\uFFFD';
            state = std::mbstate_t{};
            ++at;
            continue;
        }
        text += wide;
        at += std::max<std::size_t>(used, 1); // fields hold no zero byte, but never stand still
    }
    return text;
}

} // namespace ChipLink
