// SPDX-License-Identifier: MIT
// The C core on its own: the chip layer's table of behaviours through the core's calls, and what
// only the core shows (its reasons for failing, a chunk's surplus without a spill buffer).
#include "ChipBehaviours.h"

namespace {

using namespace chiptest;

class CoreExchangeTest : public testing::TestWithParam<Exchange> {};

TEST_P(CoreExchangeTest, CallsAndResult) {
    CheckCallsAndResult(GetParam(), Via::kCore);
}

INSTANTIATE_TEST_SUITE_P(Core, CoreExchangeTest, testing::ValuesIn(kExchanges),
                         [](const testing::TestParamInfo<Exchange>& info) {
                             return std::string(info.param.name);
                         });

TEST(CoreExchanges, ShortReadEndsAtThatRead) {
    CheckShortReads(Via::kCore);
}

TEST(CoreExchanges, ShortWriteEndsWhereCompared) {
    CheckShortWrites(Via::kCore);
}

TEST(CoreExchanges, FailingCallEndsAsPortFailed) {
    CheckFailingCalls(Via::kCore);
}

TEST(CoreExchanges, ClosedPortEndsAsPortFailed) {
    CheckClosedPortRaises(Via::kCore);
}

// A firmware without room for a spill buffer: a chunk longer than the room left still comes off
// the line whole, in more reads, and only what fits is kept; the next exchange starts clean.
TEST(CoreRead, SurplusWithoutSpillDrainsInPieces) {
    ScriptedPort port;
    std::vector<int> chunk{0xAA, 0x1D, 20};
    for (int i = 1; i <= 20; ++i)
        chunk.push_back(i);
    chunk.insert(chunk.end(), {0xAA, 0x14, 0x23});
    port.Chip(chunk);
    TestCorePort core(port);
    core.Edit().spill = nullptr;
    std::vector<uint8_t> buffer(4 + 8, 0xCC);
    uint32_t count = 4;
    uint8_t status = 0;
    ASSERT_EQ(xq520_read_bytes(core.Link(), buffer.data(), &count, &status), XQ520_OK)
        << port.Transcript();
    EXPECT_EQ(port.Transcript(), "PT PR [57 AB 3A] [04 00] R1 [57 AB 22] R1 [57 AB 27] R1 R4 R8 R8 "
                                 "[57 AB 3B] R1 [57 AB 22] R1");
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(status, 0x14);
    EXPECT_EQ(HexBytes(buffer.data(), buffer.size()), "01 02 03 04 CC CC CC CC CC CC CC CC");
    uint8_t version = 0;
    ASSERT_EQ(xq520_get_version(core.Link(), &version), XQ520_OK);
    EXPECT_EQ(version, 0x23);
}

// Each way an exchange ends short names its own reason, so a firmware can tell a silent chip from
// a faulty one.
struct Ending {
    const char* name;
    std::vector<int> chip;
    int shortWrite;   // index of a write that moves one byte less, or -1
    bool stopAtChunk; // on_chunk answers false
    uint32_t count;   // bytes to write
    xq520_result expected;
};

void PrintTo(const Ending& row, std::ostream* os) {
    *os << row.name;
}

const Ending kEndings[] = {
    {"Done", {0xAA, 0x1E, 2, 0xAA, 0x14}, -1, false, 2, XQ520_OK},
    {"SilentChip", {S}, -1, false, 2, XQ520_TIMEOUT},
    {"CountShortOnTheLine", {}, 1, false, 2, XQ520_SHORT_WRITE},
    {"CountTooLong", {}, -1, false, 0x10000, XQ520_TOO_LONG},
    {"ChipAsksForMore", {0xAA, 0x1E, 3}, -1, false, 2, XQ520_CHIP_OVERASKS},
    {"CallerStops", {0xAA, 0x1E, 1, 0xAA, 0x1E, 1, 0xAA, 0x14}, -1, true, 2, XQ520_STOPPED},
};

class CoreEndingTest : public testing::TestWithParam<Ending> {};

TEST_P(CoreEndingTest, Reason) {
    const Ending& row = GetParam();
    ScriptedPort port;
    port.Script(row.chip, row.shortWrite);
    TestCorePort core(port);
    unsigned told = 0;
    if (row.stopAtChunk) {
        core.Edit().on_chunk = [](void* user, uint32_t) {
            ++*static_cast<unsigned*>(user);
            return false;
        };
        core.Edit().chunk_user = &told;
    }
    const std::vector<uint8_t> data(row.count, 0x55);
    uint8_t status = kUntouched;
    EXPECT_EQ(xq520_write_bytes(core.Link(), data.data(), row.count, &status), row.expected)
        << port.Transcript();
    if (row.stopAtChunk) {
        // Stopped at the first chunk's acknowledgement: nothing of the second is asked for.
        EXPECT_EQ(told, 1u);
        EXPECT_EQ(port.Transcript(), "PT PR [57 AB 3C] [02 00] R1 [57 AB 22] R1 [57 AB 2D] R1 "
                                     "[55] [57 AB 3D] R1");
    }
}

INSTANTIATE_TEST_SUITE_P(Core, CoreEndingTest, testing::ValuesIn(kEndings),
                         [](const testing::TestParamInfo<Ending>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
