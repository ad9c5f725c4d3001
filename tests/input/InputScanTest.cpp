// SPDX-License-Identifier: MIT
// The field scans: hexadecimal test value and mode, decimal offset and read count.
#include "InputScan.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Turns both sides into text, so a value and a refusal can be compared directly: 0x1F becomes
// "31", and "refused" can never equal a number.
template <class T> std::string Show(const std::optional<T>& v) {
    return v ? std::to_string(static_cast<unsigned long>(*v)) : "refused";
}

struct ScanCase {
    const wchar_t* text;
    std::optional<unsigned> want;
};

TEST(InputScan, TestValueFollowsTheTwoCharacterHexScan) {
    // A leading blank or sign uses up one of the two characters, so " 7" and "+f" leave room for a
    // single digit. A bad second character ends the number ("1g" gives 1), but a bad first one
    // refuses it.
    const ScanCase cases[] = {
        {L"55", 0x55},        {L"ff", 0xFF},         {L"FF", 0xFF},         {L"Ff", 0xFF},
        {L"1g", 0x01},        {L"0", 0x00},          {L" 7", 0x07},         {L"+f", 0x0F},
        {L"-0", 0x00},        {L"-1", std::nullopt}, {L"zz", std::nullopt}, {L"g1", std::nullopt},
        {L" ", std::nullopt}, {L"", std::nullopt},   {L"1ff", 0x1F}, // the third character is never
                                                                     // taken
    };
    for (const auto& c : cases) {
        const auto got = ScanTestValue(c.text);
        EXPECT_EQ(Show(got), Show(c.want))
            << "text " << testing::PrintToString(std::wstring(c.text));
    }
}

TEST(InputScan, ModeReadsEveryDigitAsHex) {
    // The value is limited, not the length: "0ff" passes as 0xFF, while "100" is 0x100, one past a
    // byte, and is refused. "10" means sixteen.
    const ScanCase cases[] = {
        {L"6", 0x06},          {L"10", 0x10},          {L"99", 0x99},        {L"ff", 0xFF},
        {L"0ff", 0xFF},        {L"100", std::nullopt}, {L" ", std::nullopt}, {L"", std::nullopt},
        {L"-1", std::nullopt}, {L"zz", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Show(ScanModeValue(c.text)), Show(c.want))
            << "text " << testing::PrintToString(std::wstring(c.text));
    }
}

TEST(InputScan, DlgItemUIntTakesUnsignedDecimal) {
    struct Case {
        const wchar_t* text;
        std::optional<uint32_t> want;
    };
    // 4294967295 is the largest 32-bit value; one more must be refused, not wrapped to 0. Leading
    // zeros do not count towards the limit, and digits end at the first other character, so "12ab"
    // gives 12.
    const Case cases[] = {
        {L"0", 0u},
        {L"1", 1u},
        {L"1024", 1024u},
        {L"4294967295", 4294967295u},
        {L"2147483648", 2147483648u},
        {L"  12", 12u},
        {L"12ab", 12u},
        {L"0004294967295", 4294967295u},
        {L"4294967296", std::nullopt},
        {L"9999999999", std::nullopt},
        {L"99999999999999999999999", std::nullopt},
        {L"", std::nullopt},
        {L"   ", std::nullopt},
        {L"x1", std::nullopt},
        {L"-1", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Show(ScanDlgItemUInt(c.text)), Show(c.want))
            << "text " << testing::PrintToString(std::wstring(c.text));
    }
}

} // namespace
