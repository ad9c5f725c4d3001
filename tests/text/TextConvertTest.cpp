// SPDX-License-Identifier: MIT
// WideToAnsi on Linux: wide text to the bytes the chip receives, in iconv's character sets.
#include "TextConvert.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

std::string Hex(const std::string& bytes) {
    std::string out;
    char buf[4];
    for (unsigned char b : bytes) {
        std::snprintf(buf, sizeof buf, "%02x ", b);
        out += buf;
    }
    return out;
}

TEST(WideToAnsi, ConvertsIntoTheNamedCharacterSet) {
    struct Case {
        const char* label;
        const wchar_t* text;
        const char* charset;
        std::string want;
    };
    const Case cases[] = {
        {"ascii plain", L"\\ABC.TXT", "ASCII", "\\ABC.TXT"},
        {"ascii lacks a-umlaut", L"\\Ä.TXT", "ASCII", "\\?.TXT"},
        {"ascii lacks chinese", L"a中b文", "ASCII", "a?b?"},
        {"gbk chinese is two bytes", L"中", "GBK", "\xD6\xD0"},
        {"gbk mixed", L"\\中.TXT", "GBK", "\\\xD6\xD0.TXT"},
        {"utf-8", L"ä", "UTF-8", "\xC3\xA4"},
        {"line breaks kept", L"A\r\nB", "ASCII", "A\r\nB"},
        {"lone surrogate",
         L"a\xD800"
         L"b",
         "UTF-8", "a?b"},
        {"tag character the set lacks", L"A\U000E0041B", "GBK", "A?B"},
        {"tag character in utf-8", L"A\U000E0041", "UTF-8", "A\xF3\xA0\x81\x81"},
        {"empty", L"", "GBK", ""},
        {"unknown set", L"ABC", "NO-SUCH-CHARSET", ""},
    };
    for (const auto& c : cases) {
        const std::string got = WideToAnsi(c.text, c.charset);
        EXPECT_EQ(Hex(got), Hex(c.want)) << c.label;
    }
}

TEST(WideToAnsi, LongTextIsConvertedWhole) {
    // More output than one conversion pass holds.
    const std::wstring text(1024, L'中');
    const std::string got = WideToAnsi(text, "GBK");
    ASSERT_EQ(got.size(), 2048u);
    for (std::size_t i = 0; i < got.size(); i += 2) {
        ASSERT_EQ(Hex(got.substr(i, 2)), "d6 d0 ") << "at byte " << i;
    }
}

TEST(WideToAnsi, DefaultFollowsTheLocaleCharacterSet) {
    const std::string old = std::setlocale(LC_CTYPE, nullptr);
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    EXPECT_EQ(Hex(WideToAnsi(L"ä中")), Hex("\xC3\xA4\xE4\xB8\xAD"));
    ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
    EXPECT_EQ(WideToAnsi(L"äA"), "?A");
    std::setlocale(LC_CTYPE, old.c_str());
}

} // namespace
