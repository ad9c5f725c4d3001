// SPDX-License-Identifier: MIT
// The disk text that ReadDiskInfo builds from identification blocks of every shape.
#include "ChipOps.h"
#include "ScriptedPort.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale.h>

namespace {

// A row's bytes leave out the length byte, which the test puts in front, so they may number at
// most 255. The text is vendor, product and revision joined by single spaces.
struct Block {
    const char* name;
    std::string bytes; // the block as the chip sends it after its length byte
    std::wstring text;
};

// Cases print as their names in test listings and failures.
void PrintTo(const Block& row, std::ostream* os) {
    *os << row.name;
}

// The fields start after these eight bytes. No expected text contains 0x7F, so a field read from
// too low an offset fails its row.
const std::string kHeader(8, '\x7F');
// Exactly 16 characters, four of them padding; another length would shift the revision that
// follows.
const std::string kProduct = "VIRTUAL DISK    ";

// A full block is 8 + 8 + 16 + 4 = 36 bytes. Strings holding a zero byte need an explicit length,
// and literals are split after \xFF and \xA9 where a following hex digit could join the escape. In
// CharacterCutByFieldEnd, C3 ends the vendor and A9 starts the product; each field converts alone,
// so both become U+FFFD.
const Block kBlocks[] = {
    {"VendorSpacesKept", kHeader + "ABC     " + kProduct + "1.00",
     L"ABC      VIRTUAL DISK     1.00"},
    {"ZeroEndsProduct", kHeader + "XQSIM   " + std::string("USB\0DISK ZZZZZZZ", 16) + "1.00",
     L"XQSIM    USB 1.00"},
    {"ZeroAtFieldStartGivesEmptyField",
     kHeader + std::string(8, '\0') + kProduct +
         std::string("\0"
                     "9.9X",
                     4),
     L" VIRTUAL DISK     "},
    {"FieldsEndAtTheirLastByte", kHeader + "VVVVVVVV" + "PPPPPPPPPPPPPPPP" + "RRRR",
     L"VVVVVVVV PPPPPPPPPPPPPPPP RRRR"},
    {"OnlyHeaderCame", kHeader, L"  "},
    {"RevisionPartlyCame", kHeader + "XQSIM   " + kProduct + "1.", L"XQSIM    VIRTUAL DISK     1."},
    {"VendorPartlyCame", kHeader + "XQS", L"XQS  "},
    {"LocaleCharactersConverted", kHeader + "\xC3\xA9t\xC3\xA9   " + kProduct + "1.00",
     L"\u00E9t\u00E9    VIRTUAL DISK     1.00"},
    {"InvalidByteKeepsTheRest",
     kHeader +
         "A\xFF"
         "BCDEFG" +
         kProduct + "1.00",
     L"A\uFFFDBCDEFG VIRTUAL DISK     1.00"},
    {"CharacterCutByFieldEnd",
     kHeader + "ABCDEFG\xC3" +
         "\xA9"
         "RODUCT         " +
         "1.00",
     L"ABCDEFG\uFFFD \uFFFDRODUCT          1.00"},
};

class DiskInfoTest : public testing::TestWithParam<Block> {
protected:
    // The block's bytes are in UTF-8, as the tests run; the program takes the user's locale.
    void SetUp() override {
        m_locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        ASSERT_NE(m_locale, static_cast<locale_t>(0));
        m_previous = uselocale(m_locale);
    }
    void TearDown() override {
        // The thread must leave the locale before it is freed.
        uselocale(m_previous);
        freelocale(m_locale);
    }

private:
    locale_t m_locale{};
    locale_t m_previous{};
};

TEST_P(DiskInfoTest, Text) {
    const Block& row = GetParam();
    std::vector<int> script{static_cast<int>(row.bytes.size())};
    // Unsigned, so that 0xFF enters the script as 255 and not as -1, which is kSilence.
    for (unsigned char c : row.bytes)
        script.push_back(c);
    ScriptedPort port;
    port.Chip(script);
    std::wstring text = L"old";
    ASSERT_TRUE(ChipLink::ReadDiskInfo(port, text));
    EXPECT_EQ(text, row.text) << "block (" << row.bytes.size() << " bytes): "
                              << chiptest::HexBytes(
                                     reinterpret_cast<const uint8_t*>(row.bytes.data()),
                                     row.bytes.size())
                              << "\ntext: " << chiptest::Narrow(text);
}

// The names become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Chip, DiskInfoTest, testing::ValuesIn(kBlocks),
                         [](const testing::TestParamInfo<Block>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
