// SPDX-License-Identifier: MIT
// The file-name rules, in the order the dialog and xq520ctl apply them.
#include "FileNameCheck.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(FindFileNameProblem, FirstFailingRuleIsNamed) {
    using P = FileNameProblem;
    struct Case {
        const wchar_t* name;
        std::optional<P> want; // none: passes
    };
    const Case cases[] = {
        {L"\\ABC.TXT", std::nullopt},      {L"/ABC.TXT", std::nullopt},
        {L"\\ABCDEFGHIJKL", std::nullopt}, // 13 characters, not 8+3: still sent
        {L"\\ÄÖÜäöü.TXT", std::nullopt},   // only a-z count as lower case
        {L"\\中文名.TXT", std::nullopt},   {L"\\A B?.*", std::nullopt},
        {L"ABC.TXT", P::NoLeadingSlash},   {L"abc", P::NoLeadingSlash},
        {L"", P::NoLeadingSlash},          {L"\\", P::NothingAfter},
        {L"/", P::NothingAfter},           {L"\\DIR\\A.TXT", P::MoreThanOneLevel},
        {L"\\A/B", P::MoreThanOneLevel},   {L"/A\\", P::MoreThanOneLevel},
        {L"\\ab/c", P::MoreThanOneLevel}, // separators are tested before case
        {L"\\abc.txt", P::LowerCase},      {L"\\ABc", P::LowerCase},
    };
    for (const auto& c : cases) {
        const auto got = FindFileNameProblem(c.name);
        EXPECT_EQ(got.has_value(), c.want.has_value())
            << "name " << testing::PrintToString(std::wstring(c.name));
        if (got && c.want) {
            EXPECT_EQ(static_cast<int>(*got), static_cast<int>(*c.want))
                << "name " << testing::PrintToString(std::wstring(c.name));
        }
    }
}

// The leaf as xq520ctl checks it, in the chip's bytes (here UTF-8, where 中 takes 3).
TEST(IsShortName, EightThreeCountedInTheChipsBytes) {
    const struct {
        std::string leaf;
        bool ok;
    } cases[] = {
        {"ABCDEFGH.TXT", true},
        {"A", true},
        {"ABCDEFGH", true},
        {"A.B", true},
        {"A B.TXT", true},                      // characters are the window's rule, not this one
        {"\xE4\xB8\xAD\xE6\x96\x87.TXT", true}, // 中文.TXT: 6 bytes
        {"\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD.TXT", false}, // 中文中: 9
        {"ABCDEFGHI", false},
        {"ABCDEFGHI.TXT", false},
        {"TOOLONGNAME.BIN", false},
        {"A.TXTX", false},
        {"A.", false},
        {".TXT", false},
        {".", false},
        {"", false},
        {"A.B.C", false},
        {"A..B", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsShortName(c.leaf), c.ok) << c.leaf;
}

} // namespace
