// SPDX-License-Identifier: MIT
// WideToAnsi on Linux: wide text to the bytes the chip receives, in iconv's character sets;
// NarrowToWide: the locale's bytes back, every byte it cannot decode shown and counted.
#include "TextConvert.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

// Gives each byte as two lower-case digits and a space, so "\xD6\xD0" reads "d6 d0 " with the
// space at the end, and a failed comparison prints bytes rather than garbled text.
std::string Hex(const std::string& bytes) {
    std::string out;
    char buf[4];
    // Taken as unsigned: a signed char 0xD6 would widen to ffffffd6, which the four-byte buffer
    // cuts to "fff".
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
    // A character the set lacks costs one "?" and its neighbours stay. The surrogate's literal is
    // split because "\xD800b" would read the b as one more hex digit.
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
    // Steps by one GBK character, and the assertion stops at the first damaged pair instead of
    // reporting up to 1024 of them.
    for (std::size_t i = 0; i < got.size(); i += 2) {
        ASSERT_EQ(Hex(got.substr(i, 2)), "d6 d0 ") << "at byte " << i;
    }
}

TEST(WideToAnsi, DefaultFollowsTheLocaleCharacterSet) {
    // Copied into a string because a later setlocale call may overwrite the text its pointer
    // names.
    const std::string old = std::setlocale(LC_CTYPE, nullptr);
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    EXPECT_EQ(Hex(WideToAnsi(L"ä中")), Hex("\xC3\xA4\xE4\xB8\xAD"));
    // A second locale in the same process: the character set has to be looked up at each call,
    // since one remembered from the first would still encode the umlaut.
    ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
    EXPECT_EQ(WideToAnsi(L"äA"), "?A");
    // The locale belongs to the whole process, so later tests would otherwise run in "C".
    std::setlocale(LC_CTYPE, old.c_str());
}

// Bytes from a chip or a user's arguments: nothing may vanish without a trace, least of all a
// character cut off at the end, and the count says whether the text was valid.
TEST(NarrowToWide, ReplacesAndCountsWhatTheLocaleCannotDecode) {
    struct Case {
        const char* label;
        std::string bytes;
        std::wstring want;
        std::size_t invalid;
    };
    // The bytes of one cut character count once: "A\xE4\xB8" gives one U+FFFD and a count of 1,
    // not 2.
    const Case cases[] = {
        {"ascii", "\\ABC.TXT", L"\\ABC.TXT", 0},
        {"two and three bytes", "\xC3\xA4\xE4\xB8\xAD", L"ä中", 0},
        {"a zero byte is a character", std::string("A\0B", 3), std::wstring(L"A\0B", 3), 0},
        {"empty", "", L"", 0},
        {"cut final character, two of three", "A\xE4\xB8", L"A\uFFFD", 1},
        {"cut final character, its lead alone", "AB\xE4", L"AB\uFFFD", 1},
        {"cut four-byte character", "\xF0\x9F\x98", L"\uFFFD", 1},
        {"invalid byte inside",
         "A\xFF"
         "B",
         L"A\uFFFDB", 1},
        {"lone continuation byte",
         "\x80"
         "A",
         L"\uFFFDA", 1},
        {"lead before ascii: the ascii kept",
         "\xE4"
         "A",
         L"\uFFFDA", 1},
        {"an invalid byte, then a cut one",
         "\xFF"
         "A\xC3",
         L"\uFFFDA\uFFFD", 2},
    };
    const std::string old = std::setlocale(LC_CTYPE, nullptr);
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    for (const auto& c : cases) {
        // No row expects 99, so a call that leaves the count unset fails even where 0 is wanted.
        std::size_t invalid = 99;
        const std::wstring got = NarrowToWide(c.bytes, &invalid);
        // Compared as UTF-8 so that a failure prints readable text.
        EXPECT_EQ(WideToUtf8(got), WideToUtf8(c.want)) << c.label << ": " << Hex(c.bytes);
        EXPECT_EQ(invalid, c.invalid) << c.label << ": " << Hex(c.bytes);
    }
    std::setlocale(LC_CTYPE, old.c_str());
}

} // namespace
