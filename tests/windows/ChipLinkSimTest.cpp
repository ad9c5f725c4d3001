// SPDX-License-Identifier: MIT
// Every ChipLink operation over the Windows serial layer, under Wine, against xq520sim --fast with
// a disk folder: replies as the simulator gives them, and the file's bytes on its disk.
#include "ChipLink.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace ChipLink;

// Gives an empty vector when the file cannot be opened, so comparing it with non-empty expected
// data fails instead of throwing.
std::vector<uint8_t> DiskFile(const std::string& name) {
    const char* disk = std::getenv("XQ520_DISK");
    std::ifstream in(std::string(disk != nullptr ? disk : "") + "\\" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each test gets its own fixture object and so its own port. The assertions in SetUp are fatal:
// with XQ520_COM or XQ520_DISK unset, the test body does not run.
class ChipLinkSim : public testing::Test {
protected:
    void SetUp() override {
        const char* com = std::getenv("XQ520_COM");
        ASSERT_NE(com, nullptr) << "run through wine-test.sh --com N";
        ASSERT_NE(std::getenv("XQ520_DISK"), nullptr) << "run through wine-test.sh --disk";
        m_port.Open(std::atoi(com));
        SerialTimeouts t;
        t.ReadIntervalTimeout = kReadIntervalTimeout;
        t.ReadTotalTimeoutMultiplier = kReadTotalTimeoutMultiplier;
        t.ReadTotalTimeoutConstant = kReadTotalTimeoutConstant;
        m_port.SetTimeouts(t);
    }
    CSerialPort m_port;
};

TEST_F(ChipLinkSim, SingleStepOperations) {
    uint8_t out = 0;
    // The bool tells whether the exchange worked and out holds the reply byte. A failed exchange
    // therefore ends the test, while a wrong byte is reported and the later operations still run.
    ASSERT_TRUE(QueryVersion(m_port, out));
    EXPECT_EQ(out, 0x43);
    ASSERT_TRUE(RunTestCommand(m_port, 0x55, out));
    EXPECT_EQ(out, 0xAA);
    ASSERT_TRUE(SetChipMode(m_port, 0x99, out));
    EXPECT_EQ(out, 0x5F);
    ASSERT_TRUE(SetChipMode(m_port, 0x05, out)); // reads the completion byte and the status too
    EXPECT_EQ(out, 0x51);
    ASSERT_TRUE(SetChipMode(m_port, 0x06, out));
    EXPECT_EQ(out, 0x51);
    ASSERT_TRUE(QueryDiskConnection(m_port, out));
    EXPECT_EQ(out, 0x14);
    ASSERT_TRUE(QueryIntStatus(m_port, out));
    EXPECT_EQ(out, 0x14);
    ASSERT_TRUE(QueryDiskReady(m_port, out));
    EXPECT_EQ(out, 0x14);
    std::wstring text;
    ASSERT_TRUE(ReadDiskInfo(m_port, text));
    EXPECT_EQ(text, L"XQSIM    VIRTUAL DISK     1.00");
}

TEST_F(ChipLinkSim, FileWrittenAndReadBackMatchesTheDisk) {
    // More than four chunks of 255, every byte value.
    std::vector<uint8_t> data(1100);
    // Since 7 is odd, any 256 consecutive indices within one block of 256 give every byte value
    // once. Adding i / 256 shifts each block by one, so data[0] is 0 but data[256] is 1793 mod 256
    // = 1, and a block put in another's place shows up.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7 + i / 256);

    uint8_t status = 0;
    ASSERT_TRUE(QueryDiskReady(m_port, status));
    // A missing file is still a completed exchange: the call returns true and only status tells
    // the outcome.
    ASSERT_TRUE(OpenChipFile(m_port, "\\NONE.BIN", status));
    EXPECT_EQ(status, 0x42);
    ASSERT_TRUE(CreateChipFile(m_port, "\\DATA.BIN", status));
    ASSERT_EQ(status, 0x14);
    ASSERT_TRUE(WriteFileBytes(m_port, data.data(), static_cast<uint32_t>(data.size()), status));
    EXPECT_EQ(status, 0x14);
    ASSERT_TRUE(CloseChipFile(m_port, status));
    EXPECT_EQ(status, 0x14);
    // Compares the whole file, so its length must be 1100 too.
    EXPECT_EQ(DiskFile("DATA.BIN"), data);

    ASSERT_TRUE(OpenChipFile(m_port, "\\DATA.BIN", status));
    ASSERT_EQ(status, 0x14);
    // 76 + 1024 = 1100, so the read below ends exactly at the file's last byte, and the comparison
    // stays inside data.
    ASSERT_TRUE(SetFileOffset(m_port, 76, status));
    EXPECT_EQ(status, 0x14);
    // Filled with 0xEE so that a stretch the read leaves untouched does not match the pattern.
    std::vector<uint8_t> back(1024, 0xEE);
    uint32_t count = 1024;
    ASSERT_TRUE(ReadFileBytes(m_port, back.data(), count, status));
    EXPECT_EQ(count, 1024u);
    EXPECT_NE(status, 0x1D);
    EXPECT_TRUE(std::equal(back.begin(), back.end(), data.begin() + 76));
    ASSERT_TRUE(CloseChipFile(m_port, status));
    EXPECT_EQ(status, 0x14);
}

} // namespace
