// SPDX-License-Identifier: MIT
// The table of texts: every text in both languages, the English free of Chinese, and both
// languages taking the same values in the same order, with an access key where the other has one.
#include "Texts.h"
#include "TextConvert.h"

#include <gtest/gtest.h>

#include <cwctype>

namespace {

bool IsCjk(wchar_t c) {
    const auto u = static_cast<unsigned long>(c);
    return (u >= 0x2e80 && u <= 0x9fff) || (u >= 0xf900 && u <= 0xfaff) ||
           (u >= 0xff00 && u <= 0xffef);
}

// The conversions of a printf format, in order ("%d%ls"); "%%" is none.
std::wstring Conversions(const std::wstring& format) {
    std::wstring found;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != L'%')
            continue;
        std::size_t end = i + 1;
        while (end < format.size() && !std::iswalpha(format[end]) && format[end] != L'%')
            ++end;
        while (end < format.size() && (format[end] == L'l' || format[end] == L'h'))
            ++end;
        if (end < format.size() && format[end] != L'%')
            found += format.substr(i, end + 1 - i);
        i = end;
    }
    return found;
}

// An access key: "&" before a letter or digit ("&&" is a shown "&", as is "& ").
bool HasAccessKey(const std::wstring& text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == L'&' && text[i + 1] == L'&')
            ++i;
        else if (text[i] == L'&' && std::iswalnum(text[i + 1]))
            return true;
    }
    return false;
}

TEST(TextsTest, EveryTextInBothLanguagesAlike) {
    // The item that names the other language is in that language on purpose.
    const TextId namesTheOther = TextId::kOtherLangItem;
    for (int i = 0; i < static_cast<int>(TextId::kCount); ++i) {
        const auto id = static_cast<TextId>(i);
        const std::wstring zh = Text(id, Lang::Zh);
        const std::wstring en = Text(id, Lang::En);
        SCOPED_TRACE("text " + std::to_string(i) + ": " + WideToUtf8(zh) + " / " + WideToUtf8(en));
        EXPECT_FALSE(zh.empty());
        EXPECT_FALSE(en.empty());
        if (id != namesTheOther) {
            for (const wchar_t c : en)
                EXPECT_FALSE(IsCjk(c)) << "Chinese in the English text";
        }
        EXPECT_EQ(WideToUtf8(Conversions(en)), WideToUtf8(Conversions(zh)));
        EXPECT_EQ(HasAccessKey(en), HasAccessKey(zh));
        EXPECT_EQ(std::string(TextUtf8(id, Lang::En)), WideToUtf8(en));
    }
}

TEST(TextsTest, TheCurrentLanguageChoosesTheColumn) {
    const Lang before = CurrentLang();
    SetCurrentLang(Lang::En);
    EXPECT_STREQ(TextUtf8(TextId::kVersionCaption), "Get version");
    SetCurrentLang(Lang::Zh);
    EXPECT_STREQ(TextUtf8(TextId::kVersionCaption), "获取版本");
    SetCurrentLang(before);
}

} // namespace
