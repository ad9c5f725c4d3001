// SPDX-License-Identifier: MIT
// The narrow text of Windows: the ANSI code pages, converted with WideCharToMultiByte and
// MultiByteToWideChar; the C library's error texts.
#include "TextConvert.h"

#include <windows.h>

#include <climits>
#include <cstring>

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

std::string ErrnoText(int error) {
    char buffer[256] = "";
    strerror_s(buffer, sizeof buffer, error);
    return buffer;
}

std::wstring SystemErrorText(unsigned long code) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    std::wstring text = length != 0 && buffer != nullptr ? std::wstring(buffer, length) : L"";
    if (buffer != nullptr)
        LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    if (text.empty())
        text = L"System error " + std::to_wstring(code);
    return text;
}
