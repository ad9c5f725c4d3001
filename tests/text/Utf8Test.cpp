// SPDX-License-Identifier: MIT
// Wide text and UTF-8, on Linux (wide text is UTF-32) and on Windows (UTF-16).
#include "TextConvert.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// UTF-8 from the sources and JSON: valid text round-trips; every kind of broken sequence becomes
// one U+FFFD per bad piece, and nothing after it is lost.
TEST(Utf8, DecodesValidTextAndReplacesEveryBrokenSequence) {
    struct Case {
        const char* label;
        std::string utf8;
        std::wstring wide;
    };
    const Case cases[] = {
        {"ASCII", "COM1 \\A.TXT", L"COM1 \\A.TXT"},
        {"Chinese", "\xE6\x89\x93\xE5\xBC\x80", L"\u6253\u5F00"},
        {"beyond the BMP", "\xF0\x9F\x94\x8C!", L"\U0001F50C!"},
        {"lone continuation byte",
         "a\x80"
         "b",
         L"a\uFFFDb"},
        {"cut short at the end", "a\xE6\x89", L"a\uFFFD"},
        {"cut short by ASCII", "\xE6\x89z", L"\uFFFDz"},
        {"overlong slash", "\xC0\xAF/", L"\uFFFD\uFFFD/"},
        {"overlong three bytes", "\xE0\x80\xAF", L"\uFFFD"},
        {"surrogate", "\xED\xA0\x80x", L"\uFFFDx"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", L"\uFFFD"},
        {"invalid lead", "\xFF\xFEok", L"\uFFFD\uFFFDok"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToWide(c.utf8), c.wide) << c.label;
        if (c.wide.find(L'\uFFFD') == std::wstring::npos) {
            EXPECT_EQ(WideToUtf8(c.wide), c.utf8) << c.label << " back";
        }
    }
}

// A system text before our own words loses its closing stop, Latin or ideographic, and nothing
// else: a stop inside the text stays.
TEST(SystemText, LosesOnlyItsClosingStop) {
    struct Case {
        const wchar_t* label;
        std::wstring text;
        std::wstring lead;
    };
    const Case cases[] = {
        {L"Latin", L"Connection refused.", L"Connection refused"},
        {L"ideographic", L"\u7531\u4e8e\u3002", L"\u7531\u4e8e"},
        {L"stop and space", L"Not ready. ", L"Not ready"},
        {L"inner stop", L"Error 1.5 occurred", L"Error 1.5 occurred"},
        {L"none", L"", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithoutClosingStop(c.text), c.lead) << WideToUtf8(c.label);
}

} // namespace
