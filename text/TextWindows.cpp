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

namespace {

// bytes in the ANSI code page; empty where they do not convert under flags.
std::wstring Convert(const char* bytes, int count, DWORD flags) {
    const int length = MultiByteToWideChar(CP_ACP, flags, bytes, count, nullptr, 0);
    if (length <= 0)
        return {};
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    const int written = MultiByteToWideChar(CP_ACP, flags, bytes, count, text.data(), length);
    text.resize(static_cast<std::size_t>(written > 0 ? written : 0));
    return text;
}

// How many bytes the character at lead takes in the code page: UTF-8 from its lead byte, a
// double-byte set's lead byte two, every other byte one.
std::size_t CharacterLength(uint8_t lead, bool utf8) {
    if (utf8)
        return lead >= 0xC2 && lead <= 0xDF   ? 2
               : lead >= 0xE0 && lead <= 0xEF ? 3
               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                              : 1;
    return IsDBCSLeadByteEx(CP_ACP, lead) ? 2 : 1;
}

} // namespace

std::wstring NarrowToWide(const uint8_t* bytes, std::size_t count, std::size_t* invalid) {
    if (invalid != nullptr)
        *invalid = 0;
    if (count == 0 || count > INT_MAX)
        return {};
    const auto* in = reinterpret_cast<const char*>(bytes);
    std::wstring text = Convert(in, static_cast<int>(count), MB_ERR_INVALID_CHARS);
    if (!text.empty())
        return text;
    CPINFO info{};
    const bool utf8 = GetACP() == CP_UTF8;
    if (!utf8 && (!GetCPInfo(CP_ACP, &info) || info.MaxCharSize > 2)) {
        // A code page whose characters we cannot measure: the system's own replacements.
        if (invalid != nullptr)
            *invalid = 1;
        return Convert(in, static_cast<int>(count), 0);
    }
    // Character by character, so that each one the code page cannot decode is one U+FFFD.
    std::size_t bad = 0;
    for (std::size_t at = 0; at < count;) {
        const std::size_t length = CharacterLength(bytes[at], utf8);
        if (at + length > count) {
            // Cut off by the end, where all that is left could still be its beginning.
            bool cut = true;
            for (std::size_t i = at + 1; i < count && utf8; ++i)
                cut = cut && (bytes[i] & 0xC0) == 0x80;
            if (cut) {
                text += L'\uFFFD';
                ++bad;
                break;
            }
        }
        const std::wstring one =
            at + length <= count ? Convert(in + at, static_cast<int>(length), MB_ERR_INVALID_CHARS)
                                 : std::wstring();
        if (one.empty()) {
            text += L'\uFFFD';
            ++bad;
            ++at;
            continue;
        }
        text += one;
        at += length;
    }
    if (invalid != nullptr)
        *invalid = bad;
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
