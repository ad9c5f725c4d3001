// SPDX-License-Identifier: MIT
// File-name checks and the conversion of wide text to the bytes the chip receives.
#include "FileName.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

// Feeds names to CheckFileName and wide text to WideToAnsi and compares what comes back with fixed
// tables. CheckFileName yields an optional message, so a table row with an empty string stands for
// a name that passes. WideToAnsi yields raw bytes, which most checks pass through Hex, so that a
// mismatch prints as readable digits. The last test switches the process locale to show what
// WideToAnsi does without a named character set.
std::string Hex(const std::string& bytes) {
    std::string out;
    // Room for two digits, the space and the terminator: byte 0xD6 becomes "d6 ".
    char buf[4];
    // Unsigned, because a signed char would turn 0xD6 negative and print it as ffffffd6.
    for (unsigned char b : bytes) {
        std::snprintf(buf, sizeof buf, "%02x ", b);
        out += buf;
    }
    return out;
}

TEST(CheckFileName, FirstFailingTestGivesItsMessage) {
    // Declared in the order the rows expect the tests to run: first character, a separator on its
    // own, a second separator, lower case.
    const std::wstring start = L"文件名非法 必须与 / 或 \\ 字符开始\n";
    const std::wstring single = L"文件名非法\n";
    const std::wstring level = L"文件名非法 演示只支持一级文件名\n";
    const std::wstring upper = L"文件名非法 字母必须大写\n";
    struct Case {
        const wchar_t* name;
        std::wstring want; // empty: passes
    };
    // Rows that break two rules pin that order: "abc" has no leading separator and is in lower
    // case, yet it must report the first.
    const Case cases[] = {
        {L"\\ABC.TXT", L""},
        {L"/ABC.TXT", L""},
        {L"\\ABCDEFGHIJKL", L""}, // 13 characters, not 8+3: still sent
        {L"\\ÄÖÜäöü.TXT", L""},   // only a-z count as lower case
        {L"\\中文名.TXT", L""},
        {L"\\A B?.*", L""},
        {L"ABC.TXT", start},
        {L"abc", start},
        {L"", start},
        {L"\\", single},
        {L"/", single},
        {L"\\DIR\\A.TXT", level},
        {L"\\A/B", level},
        {L"/A\\", level},
        {L"\\ab/c", level}, // separators are tested before case
        {L"\\abc.txt", upper},
        {L"\\ABc", upper},
    };
    for (const auto& c : cases) {
        const auto got = CheckFileName(c.name);
        // No message becomes an empty string, the mark of a passing row.
        EXPECT_EQ(got.value_or(L""), c.want)
            << "name " << testing::PrintToString(std::wstring(c.name));
    }
}

TEST(WideToAnsi, ConvertsIntoTheNamedCharacterSet) {
    struct Case {
        const char* label;
        const wchar_t* text;
        const char* charset;
        std::string want;
    };
    // Each character the set lacks becomes one question mark, so "a中b文" gives "a?b?" in ASCII,
    // while an unknown set gives an empty result. The surrogate literal is split so that b is not
    // read as a further hex digit.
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
    // Checked first, so that substr below finds a full pair at each step.
    ASSERT_EQ(got.size(), 2048u);
    for (std::size_t i = 0; i < got.size(); i += 2) {
        ASSERT_EQ(Hex(got.substr(i, 2)), "d6 d0 ") << "at byte " << i;
    }
}

TEST(WideToAnsi, DefaultFollowsTheLocaleCharacterSet) {
    // Copied into a string, since a later setlocale call may overwrite the text returned here.
    const std::string old = std::setlocale(LC_CTYPE, nullptr);
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    EXPECT_EQ(Hex(WideToAnsi(L"ä中")), Hex("\xC3\xA4\xE4\xB8\xAD"));
    ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
    EXPECT_EQ(WideToAnsi(L"äA"), "?A");
    // The locale belongs to the whole process, so tests that run later would otherwise inherit
    // "C".
    std::setlocale(LC_CTYPE, old.c_str());
}

} // namespace
