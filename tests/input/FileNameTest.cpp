// SPDX-License-Identifier: MIT
// The file-name checks, in the order the dialog applies them.
#include "FileNameCheck.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CheckFileName, FirstFailingTestGivesItsMessage) {
    const std::wstring start = L"文件名非法 必须与 / 或 \\ 字符开始\n";
    const std::wstring single = L"文件名非法\n";
    const std::wstring level = L"文件名非法 演示只支持一级文件名\n";
    const std::wstring upper = L"文件名非法 字母必须大写\n";
    struct Case {
        const wchar_t* name;
        std::wstring want; // empty: passes
    };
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
        EXPECT_EQ(got.value_or(L""), c.want)
            << "name " << testing::PrintToString(std::wstring(c.name));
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
