// SPDX-License-Identifier: MIT
// The code-page conversions on Windows, under Wine in a zh_CN locale (ANSI code page 936):
// WideToAnsi for the chip's names and data, NarrowToWide for bytes back, and the disk text from
// the chip's bytes.
#include <windows.h>

#include "ChipLink.h"
#include "TextConvert.h"

#include "../chip/ScriptedPort.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string Hex(const std::string& bytes) {
    std::string out;
    char cell[4];
    for (unsigned char b : bytes) {
        std::snprintf(cell, sizeof cell, "%02X ", b);
        out += cell;
    }
    return out;
}

class CodePage936 : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(GetACP(), 936u) << "run through wine-test.sh --locale zh_CN";
    }
};

TEST_F(CodePage936, WideToAnsiGivesTheCodePagesBytes) {
    const struct {
        const char* label;
        std::wstring text;
        std::string want;
    } cases[] = {
        {"chinese", L"中文", "\xD6\xD0\xCE\xC4"},    {"file name", L"\\中.TXT", "\\\xD6\xD0.TXT"},
        {"ascii", L"\\ABC.TXT", "\\ABC.TXT"},        {"line break", L"A\r\nB", "A\r\nB"},
        {"thai the page lacks", L"a\u0E01b", "a?b"}, {"empty", L"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Hex(WideToAnsi(c.text)), Hex(c.want)) << c.label;
}

TEST_F(CodePage936, DiskTextDecodedFromTheCodePage) {
    const std::string block =
        std::string(8, '\x7F') + "\xD6\xD0\xCE\xC4    " + "VIRTUAL DISK    " + "1.00";
    std::vector<int> script{static_cast<int>(block.size())};
    for (unsigned char c : block)
        script.push_back(c);
    ScriptedPort port;
    port.Chip(script);
    std::wstring text;
    ASSERT_TRUE(ChipLink::ReadDiskInfo(port, text));
    EXPECT_EQ(text, L"中文     VIRTUAL DISK     1.00");
}

// As on Linux: each byte the code page cannot decode is one U+FFFD, counted; a lead byte cut off
// by the end is one too, never nothing.
TEST_F(CodePage936, NarrowToWideReplacesAndCountsWhatItCannotDecode) {
    const struct {
        const char* label;
        std::string bytes;
        std::wstring want;
        std::size_t invalid;
    } cases[] = {
        {"chinese", "\xD6\xD0\xCE\xC4", L"中文", 0},
        {"ascii", "\\ABC.TXT", L"\\ABC.TXT", 0},
        {"cut final character", "A\xD6", L"A\uFFFD", 1},
        {"cut after a whole one", "\xD6\xD0\xCE", L"中\uFFFD", 1},
        {"empty", "", L"", 0},
    };
    for (const auto& c : cases) {
        std::size_t invalid = 99;
        const std::wstring got = NarrowToWide(c.bytes, &invalid);
        EXPECT_EQ(got, c.want) << c.label << ": " << Hex(c.bytes);
        EXPECT_EQ(invalid, c.invalid) << c.label << ": " << Hex(c.bytes);
    }
}

} // namespace
