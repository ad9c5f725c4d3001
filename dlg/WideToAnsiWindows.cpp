// SPDX-License-Identifier: MIT
// WideToAnsi on Windows: the calling thread's ANSI code page, converted with WideCharToMultiByte.
#include "FileName.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <climits>

// No flags and no default character of our own: a character the code page lacks becomes the code
// page's default character ("?"), and a lone surrogate does too.
std::string WideToAnsi(const std::wstring& text) {
    if (text.empty() || text.size() > INT_MAX / 4)
        return {};
    const int n = static_cast<int>(text.size());
    const int length =
        WideCharToMultiByte(CP_THREAD_ACP, 0, text.data(), n, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return {};
    std::string out(static_cast<std::size_t>(length), '\0');
    if (WideCharToMultiByte(CP_THREAD_ACP, 0, text.data(), n, out.data(), length, nullptr,
                            nullptr) != length)
        return {};
    return out;
}
