// SPDX-License-Identifier: MIT
// Fuzz target: the file-name check and the wide-to-bytes conversion on arbitrary wide text,
// lone surrogates included.
//
// Checks: the name check passes exactly the one-level names of its rules; into ASCII and UTF-8 the
// conversion keeps every character the set has and gives "?" for every other one.
#include "FileNameCheck.h"
#include "TextConvert.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "filename_fuzz: %s\n", what);
        std::abort();
    }
}

// Aborts with the text's character codes and both conversions when they differ.
void CheckConversion(const std::wstring& text, const char* charset, const std::string& got,
                     const std::string& expected) {
    if (got == expected)
        return;
    std::fprintf(stderr, "filename_fuzz: conversion into %s of", charset);
    for (const wchar_t c : text)
        std::fprintf(stderr, " U+%lX", static_cast<unsigned long>(static_cast<uint32_t>(c)));
    std::fprintf(stderr, "\n  gave    ");
    for (const char c : got)
        std::fprintf(stderr, " %02X", static_cast<unsigned char>(c));
    std::fprintf(stderr, "\n  expected");
    for (const char c : expected)
        std::fprintf(stderr, " %02X", static_cast<unsigned char>(c));
    std::fprintf(stderr, "\n");
    std::abort();
}

bool IsScalarValue(wchar_t c) {
    const auto v = static_cast<long>(c);
    return v >= 0 && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF);
}

std::string Utf8(const std::wstring& text) {
    std::string out;
    for (const wchar_t c : text) {
        const auto v = static_cast<unsigned long>(c);
        if (!IsScalarValue(c))
            out += '?';
        else if (v < 0x80)
            out += static_cast<char>(v);
        else if (v < 0x800)
            out += {static_cast<char>(0xC0 | v >> 6), static_cast<char>(0x80 | (v & 0x3F))};
        else if (v < 0x10000)
            out += {static_cast<char>(0xE0 | v >> 12), static_cast<char>(0x80 | (v >> 6 & 0x3F)),
                    static_cast<char>(0x80 | (v & 0x3F))};
        else
            out +=
                {static_cast<char>(0xF0 | v >> 18), static_cast<char>(0x80 | (v >> 12 & 0x3F)),
                 static_cast<char>(0x80 | (v >> 6 & 0x3F)), static_cast<char>(0x80 | (v & 0x3F))};
    }
    return out;
}

bool NamePasses(const std::wstring& name) {
    if (name.size() < 2 || (name[0] != L'/' && name[0] != L'\\'))
        return false;
    for (std::size_t i = 1; i < name.size(); ++i)
        if (name[i] == L'/' || name[i] == L'\\' || (name[i] >= L'a' && name[i] <= L'z'))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::setlocale(LC_ALL, "C.UTF-8");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    std::wstring text;
    if (in.ConsumeBool()) { // one character per byte: names as typed
        for (const uint8_t b : in.ConsumeRemainingBytes<uint8_t>())
            text += static_cast<wchar_t>(b);
    } else { // any code point, lone surrogates too: what text from the window can hold
        while (in.remaining_bytes() >= sizeof(wchar_t))
            text += static_cast<wchar_t>(in.ConsumeIntegral<uint32_t>() % 0x110000);
    }

    Check(FindFileNameProblem(text).has_value() != NamePasses(text), "name check");

    std::string ascii;
    // Every character ASCII lacks becomes "?", the tag characters too (glibc would drop those).
    for (const wchar_t c : text)
        ascii += c >= 0 && c < 0x80 ? static_cast<char>(c) : '?';
    CheckConversion(text, "ASCII", WideToAnsi(text, "ASCII"), ascii);
    CheckConversion(text, "UTF-8", WideToAnsi(text, "UTF-8"), Utf8(text));
    WideToAnsi(text, "GBK");
    WideToAnsi(text);
    return 0;
}
