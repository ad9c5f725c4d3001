// SPDX-License-Identifier: MIT
// Text between the forms the system meets: wide text inside the programs; the system's narrow
// character set (the locale's LC_CTYPE on Linux, the ANSI code page on Windows) for what goes to
// the chip and comes from it; UTF-8 for the sources' texts, JSON and exception texts. The
// conversions to and from UTF-8 are the same everywhere; the rest has one file per OS.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A surrogate pair (UTF-16 wide text, as on Windows) is one character; a lone surrogate or a value
// past U+10FFFF becomes U+FFFD.
std::string WideToUtf8(const std::wstring& text);
// A byte sequence that is not UTF-8 becomes U+FFFD; on Windows characters past U+FFFF become
// surrogate pairs.
std::wstring Utf8ToWide(const std::string& utf8);

// text in the system's narrow character set: on Linux the current locale's LC_CTYPE, on Windows
// the calling thread's ANSI code page. Characters the set lacks become "?". The result's size is
// the byte count (no terminator). Empty when the conversion cannot run.
std::string WideToAnsi(const std::wstring& text);
// Linux only: the same into a named iconv character set ("GBK", "ASCII", ...).
std::string WideToAnsi(const std::wstring& text, const char* charset);

// Bytes in the system's narrow character set to wide text: the locale's on Linux, the system's
// ANSI code page on Windows. They may come from a device or a user, so a byte the set cannot
// decode becomes U+FFFD and the rest still comes through; a character cut off by the end of the
// bytes becomes one U+FFFD too, never nothing. invalid, where given, receives the number of such
// replacements (0: the bytes were valid text in the set).
std::wstring NarrowToWide(const uint8_t* bytes, std::size_t count, std::size_t* invalid = nullptr);
inline std::wstring NarrowToWide(const std::string& bytes, std::size_t* invalid = nullptr) {
    return NarrowToWide(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), invalid);
}

// The C library's text for an errno value, in the locale's narrow set.
std::string ErrnoText(int error);

// The system's text for its own error code (GetLastError()'s and Winsock's on Windows, errno's on
// Linux), without a trailing line break; a code without a text still says which one it was.
std::wstring SystemErrorText(unsigned long code);

// A system text as the lead of our own words ("TEXT: 127.0.0.1 port 38991"): without its closing
// full stop, the Latin one or the ideographic one of a Chinese system.
inline std::wstring WithoutClosingStop(std::wstring text) {
    while (!text.empty() &&
           (text.back() == L'.' || text.back() == L'\u3002' || text.back() == L' '))
        text.pop_back();
    return text;
}
inline std::wstring SystemErrorLead(unsigned long code) {
    return WithoutClosingStop(SystemErrorText(code));
}
