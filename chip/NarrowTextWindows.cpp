// SPDX-License-Identifier: MIT
// The disk text's bytes to wide text in the system's ANSI code page, with MultiByteToWideChar.
#include "NarrowText.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <climits>

namespace ChipLink {

// Without flags the system maps a byte the code page cannot decode to its own replacement.
std::wstring NarrowToWide(const uint8_t* bytes, std::size_t count) {
    if (count == 0 || count > INT_MAX)
        return {};
    const auto* in = reinterpret_cast<const char*>(bytes);
    const int n = static_cast<int>(count);
    const int length = MultiByteToWideChar(CP_ACP, 0, in, n, nullptr, 0);
    if (length <= 0)
        return {};
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    const int written = MultiByteToWideChar(CP_ACP, 0, in, n, text.data(), length);
    text.resize(static_cast<std::size_t>(written > 0 ? written : 0));
    return text;
}

} // namespace ChipLink
