// SPDX-License-Identifier: MIT
// The byte-mode loops over many chunks, and what the read total holds when a read fails.
#include "ChipOps.h"
#include "ScriptedPort.h"

#include <gtest/gtest.h>

namespace {

using ChipLink::ReadFileBytes;
using ChipLink::WriteFileBytes;
constexpr int S = ScriptedPort::kSilence;

std::vector<uint8_t> Pattern(std::size_t count) {
    std::vector<uint8_t> data(count);
    for (std::size_t i = 0; i < count; ++i)
        data[i] = static_cast<uint8_t>(i * 7 + i / 251);
    return data;
}

// The chip's side of a transfer served in chunks of the given lengths, then status 0x14.
std::vector<int> ChunkedRead(const std::vector<uint8_t>& data, const std::vector<int>& chunks) {
    std::vector<int> script{0xAA};
    std::size_t at = 0;
    for (int length : chunks) {
        script.insert(script.end(), {0x1D, length});
        script.insert(script.end(), data.begin() + at, data.begin() + at + length);
        script.push_back(0xAA);
        at += length;
    }
    script.push_back(0x14);
    return script;
}

TEST(ByteTransfer, ReadOf1024InFourChunksOf255AndOneOf4) {
    const std::vector<uint8_t> file = Pattern(1024);
    ScriptedPort port;
    port.Chip(ChunkedRead(file, {255, 255, 255, 255, 4}));
    std::vector<uint8_t> buffer(1024);
    uint32_t count = 1024;
    uint8_t status = 0;
    ASSERT_TRUE(ReadFileBytes(port, buffer.data(), count, status)) << port.Transcript();
    EXPECT_EQ(status, 0x14);
    EXPECT_EQ(count, 1024u);
    EXPECT_EQ(buffer, file);
    std::vector<unsigned> dataReads;
    for (const auto& call : port.Calls())
        if (call.kind == ScriptedPort::Call::kRead && call.asked > 1)
            dataReads.push_back(call.asked);
    EXPECT_EQ(dataReads, (std::vector<unsigned>{255, 255, 255, 255, 4}));
    EXPECT_EQ(port.Writes()[1], (std::vector<uint8_t>{0x00, 0x04}));
}

// The observer hears of read chunks that came whole and write chunks the chip acknowledged, and
// of nothing a failure cut off; it stops hearing when it goes.
TEST(ByteTransfer, ObserverHearsWholeReadChunksAndAcknowledgedWriteChunks) {
    std::vector<uint32_t> heard;
    {
        const ChipLink::TransferObserver observer([&](uint32_t n) { heard.push_back(n); });
        const std::vector<uint8_t> file = Pattern(600);
        ScriptedPort reader;
        std::vector<int> script = ChunkedRead(file, {255, 255, 90});
        script.erase(script.end() - 1 - 90, script.end()); // the last chunk stops after 0 bytes
        script.push_back(S);
        reader.Chip(script);
        std::vector<uint8_t> buffer(600);
        uint32_t count = 600;
        uint8_t status = 0;
        EXPECT_FALSE(ReadFileBytes(reader, buffer.data(), count, status));
        EXPECT_EQ(heard, (std::vector<uint32_t>{255, 255}));

        heard.clear();
        ScriptedPort writer;
        // Two chunks asked for; the second one's completion byte never comes.
        writer.Chip({0xAA, 0x1E, 200, 0xAA, 0x1E, 100, S});
        const std::vector<uint8_t> data = Pattern(300);
        EXPECT_FALSE(WriteFileBytes(writer, data.data(), 300, status));
        EXPECT_EQ(heard, (std::vector<uint32_t>{200}));
    }
    heard.clear();
    ScriptedPort after;
    after.Chip(ChunkedRead(Pattern(10), {10}));
    std::vector<uint8_t> buffer(10);
    uint32_t count = 10;
    uint8_t status = 0;
    EXPECT_TRUE(ReadFileBytes(after, buffer.data(), count, status));
    EXPECT_TRUE(heard.empty());
}

TEST(ByteTransfer, WriteOf1024InFourChunksOf255AndOneOf4) {
    const std::vector<uint8_t> data = Pattern(1024);
    ScriptedPort port;
    std::vector<int> script{0xAA};
    for (int length : {255, 255, 255, 255, 4})
        script.insert(script.end(), {0x1E, length, 0xAA});
    script.push_back(0x14);
    port.Chip(script);
    uint8_t status = 0;
    ASSERT_TRUE(WriteFileBytes(port, data.data(), 1024, status)) << port.Transcript();
    EXPECT_EQ(status, 0x14);

    std::vector<uint8_t> sent;
    std::vector<std::size_t> chunkWrites;
    for (const auto& write : port.Writes()) {
        if (write.size() >= 3 && write[0] == 0x57 && write[1] == 0xAB)
            continue; // a command frame
        chunkWrites.push_back(write.size());
        sent.insert(sent.end(), write.begin(), write.end());
    }
    // The first non-frame write is the count itself.
    ASSERT_FALSE(chunkWrites.empty());
    EXPECT_EQ(std::vector<uint8_t>(sent.begin(), sent.begin() + 2),
              (std::vector<uint8_t>{0x00, 0x04}));
    EXPECT_EQ(chunkWrites, (std::vector<std::size_t>{2, 255, 255, 255, 255, 4}));
    EXPECT_EQ(std::vector<uint8_t>(sent.begin() + 2, sent.end()), data);
}

// What the read total holds after false: the request while it has not gone out, then the chunks
// that came whole.
struct FailedRead {
    const char* name;
    std::vector<int> chip;
    int shortWrite; // index of a write that moves one byte less, or -1
    uint32_t count; // expected afterwards
};

// Cases print as their names in test listings and failures.
void PrintTo(const FailedRead& row, std::ostream* os) {
    *os << row.name;
}

const FailedRead kFailedReads[] = {
    {"ByteReadFrameShort", {}, 0, 8},
    {"CountShort", {}, 1, 8},
    {"CompletionMissing", {}, -1, 0},
    {"SecondChunkShort", {0xAA, 0x1D, 4, 1, 2, 3, 4, 0xAA, 0x1D, 4, 5, 6, S}, -1, 4},
    {"StatusMissingAfterTwoChunks",
     {0xAA, 0x1D, 4, 1, 2, 3, 4, 0xAA, 0x1D, 4, 5, 6, 7, 8, 0xAA},
     -1,
     8},
};

class FailedReadTest : public testing::TestWithParam<FailedRead> {};

TEST_P(FailedReadTest, TotalHoldsWholeChunks) {
    const FailedRead& row = GetParam();
    ScriptedPort port;
    port.Script(row.chip, row.shortWrite);
    std::vector<uint8_t> buffer(8);
    uint32_t count = 8;
    uint8_t status = chiptest::kUntouched;
    EXPECT_FALSE(ReadFileBytes(port, buffer.data(), count, status)) << port.Transcript();
    EXPECT_EQ(count, row.count) << port.Transcript();
    EXPECT_EQ(status, chiptest::kUntouched);
}

INSTANTIATE_TEST_SUITE_P(Chip, FailedReadTest, testing::ValuesIn(kFailedReads),
                         [](const testing::TestParamInfo<FailedRead>& info) {
                             return std::string(info.param.name);
                         });

TEST(ByteTransfer, CountAbove65535IsRefusedUntouched) {
    ScriptedPort port;
    std::vector<uint8_t> buffer(1);
    uint32_t count = 65536;
    uint8_t status = chiptest::kUntouched;
    EXPECT_FALSE(ReadFileBytes(port, buffer.data(), count, status));
    EXPECT_EQ(count, 65536u);
    EXPECT_TRUE(port.Calls().empty()) << port.Transcript();
}

} // namespace
