// SPDX-License-Identifier: MIT
// The fault matrix: every fault of the simulator against the operations it affects, and a
// simulator killed mid-transfer, end to end through a pseudo-terminal. Each case must end in its
// expected result (true with the chip's answer, false, or CSerialException), write nothing past
// the caller's buffer, keep every acknowledged byte on the disk, and leave a line that works
// again once the chip is back.
#include "ChipLink.h"
#include "SimProcess.h"
#include "TempDir.h"
#include "TestFiles.h"
#include "WatchedPort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

constexpr int kCom = 12;
const std::string kDataName = "/DATA.BIN"; // 1024 bytes on the disk before each case
const std::string kNewName = "/NEW.BIN";
constexpr std::size_t kDataSize = 1024;
constexpr std::size_t kGuard = 64;
constexpr uint8_t kGuardByte = 0xA5;

// The window's time-outs, but a total of 500 ms rather than 2000: a silent chip gives the same
// result sooner. The 100 ms interval stays, as --gap is measured against it.
void OpenChipPort(CSerialPort& port) {
    port.Open(kCom);
    SerialTimeouts t;
    t.ReadIntervalTimeout = ChipLink::kReadIntervalTimeout;
    t.ReadTotalTimeoutMultiplier = ChipLink::kReadTotalTimeoutMultiplier;
    t.ReadTotalTimeoutConstant = 500;
    port.SetTimeouts(t);
}

enum class Op {
    Version,
    Test,
    Mode05,
    IntStatus,
    DiskConnection,
    DiskReady,
    DiskInfo,
    Create,
    Open,
    Offset,
    Close,
    Read,
    Write
};

enum class Expect { True, False, Throws };

struct FaultCase {
    const char* name;
    std::vector<std::string> options; // besides --fast and --disk
    Op op;
    Expect expect;
    int answer = -1;     // the out byte on true; -1: not checked
    uint32_t size = 0;   // Read and Write: the count
    int quietMs = 0;     // wait before the operation (--noise sends when the line is quiet)
    int killAtChunk = 0; // kill the simulator at this chunk of the transfer
};

std::ostream& operator<<(std::ostream& os, Op op) {
    return os << (op == Op::Read ? "ReadFileBytes" : op == Op::Write ? "WriteFileBytes" : "op");
}

std::ostream& operator<<(std::ostream& os, const FaultCase& c) {
    return os << c.name;
}

// What an operation gave back.
struct Result {
    Expect kind = Expect::True;
    int error = 0; // the exception's code
    uint8_t out = 0;
    std::wstring text;
    uint32_t count = 0; // Read: the count on return
    Bytes buffer;       // Read: the buffer with its guard bytes
};

Result RunCase(const FaultCase& c, WatchedPort& port) {
    Result r;
    // Reads start at offset 0 of the data file, writes into a new file; both opened beforehand
    // by the case's setup.
    r.buffer.assign(c.size + kGuard, kGuardByte);
    const Bytes data = Pattern(c.size, 167, 7);
    r.count = c.size;
    bool ok = false;
    try {
        using namespace ChipLink;
        switch (c.op) {
        case Op::Version:
            ok = QueryVersion(port, r.out);
            break;
        case Op::Test:
            ok = RunTestCommand(port, 0x5A, r.out);
            break;
        case Op::Mode05:
            ok = SetChipMode(port, 0x05, r.out);
            break;
        case Op::IntStatus:
            ok = QueryIntStatus(port, r.out);
            break;
        case Op::DiskConnection:
            ok = QueryDiskConnection(port, r.out);
            break;
        case Op::DiskReady:
            ok = QueryDiskReady(port, r.out);
            break;
        case Op::DiskInfo:
            ok = ReadDiskInfo(port, r.text);
            break;
        case Op::Create:
            ok = CreateChipFile(port, kNewName, r.out);
            break;
        case Op::Open:
            ok = OpenChipFile(port, kDataName, r.out);
            break;
        case Op::Offset:
            ok = SetFileOffset(port, 16, r.out);
            break;
        case Op::Close:
            ok = CloseChipFile(port, r.out);
            break;
        case Op::Read:
            ok = ReadFileBytes(port, r.buffer.data(), r.count, r.out);
            break;
        case Op::Write:
            ok = WriteFileBytes(port, data.data(), c.size, r.out);
            break;
        }
        r.kind = ok ? Expect::True : Expect::False;
    } catch (const CSerialException& e) {
        r.kind = Expect::Throws;
        r.error = e.GetErrorCode();
    }
    return r;
}

const char* KindName(Expect e) {
    return e == Expect::True ? "true" : e == Expect::False ? "false" : "CSerialException";
}

// The chip's setup for a case: the file a transfer works on, the block ReadDiskInfo reads.
void PrepareChip(const FaultCase& c, CSerialPort& port) {
    uint8_t status = 0;
    const bool fileCase = c.op == Op::Read || c.op == Op::Write;
    const bool working =
        std::find(c.options.begin(), c.options.end(), "--silent") == c.options.end() &&
        std::find(c.options.begin(), c.options.end(), "--no-disk") == c.options.end();
    if (fileCase && working) {
        ASSERT_TRUE(c.op == Op::Read ? ChipLink::OpenChipFile(port, kDataName, status)
                                     : ChipLink::CreateChipFile(port, kNewName, status));
        ASSERT_EQ(status, 0x14);
    }
    if (c.op == Op::DiskInfo && working) {
        ASSERT_TRUE(ChipLink::QueryDiskReady(port, status));
    }
}

const FaultCase kCases[] = {
    // No disk: every disk and file command completes, with the status saying so.
    {"NoDiskConnection", {"--no-disk"}, Op::DiskConnection, Expect::True, 0x82},
    {"NoDiskReady", {"--no-disk"}, Op::DiskReady, Expect::True, 0x82},
    {"NoDiskInfo", {"--no-disk"}, Op::DiskInfo, Expect::True},
    {"NoDiskMode05", {"--no-disk"}, Op::Mode05, Expect::True, 0x51},
    {"NoDiskCreate", {"--no-disk"}, Op::Create, Expect::True, 0x82},
    {"NoDiskOpen", {"--no-disk"}, Op::Open, Expect::True, 0x82},
    {"NoDiskOffset", {"--no-disk"}, Op::Offset, Expect::True, 0x82},
    {"NoDiskClose", {"--no-disk"}, Op::Close, Expect::True, 0x82},
    {"NoDiskRead", {"--no-disk"}, Op::Read, Expect::True, 0x82, 100},
    {"NoDiskWrite", {"--no-disk"}, Op::Write, Expect::True, 0x82, 100},

    // A chip that never answers: every operation is false.
    {"SilentVersion", {"--silent"}, Op::Version, Expect::False},
    {"SilentTest", {"--silent"}, Op::Test, Expect::False},
    {"SilentMode05", {"--silent"}, Op::Mode05, Expect::False},
    {"SilentIntStatus", {"--silent"}, Op::IntStatus, Expect::False},
    {"SilentDiskConnection", {"--silent"}, Op::DiskConnection, Expect::False},
    {"SilentDiskReady", {"--silent"}, Op::DiskReady, Expect::False},
    {"SilentDiskInfo", {"--silent"}, Op::DiskInfo, Expect::False},
    {"SilentCreate", {"--silent"}, Op::Create, Expect::False},
    {"SilentOpen", {"--silent"}, Op::Open, Expect::False},
    {"SilentOffset", {"--silent"}, Op::Offset, Expect::False},
    {"SilentClose", {"--silent"}, Op::Close, Expect::False},
    {"SilentRead", {"--silent"}, Op::Read, Expect::False, -1, 100},
    {"SilentWrite", {"--silent"}, Op::Write, Expect::False, -1, 100},

    // Pauses inside replies: beyond the 100 ms interval only replies of several bytes fail.
    {"LongGapVersion", {"--gap", "150"}, Op::Version, Expect::True, 0x43},
    {"LongGapDiskInfo", {"--gap", "150"}, Op::DiskInfo, Expect::False},
    {"LongGapRead", {"--gap", "150"}, Op::Read, Expect::False, -1, 100},
    {"LongGapWrite", {"--gap", "150"}, Op::Write, Expect::True, 0x14, 300},
    {"ShortGapDiskInfo", {"--gap", "20"}, Op::DiskInfo, Expect::True},
    {"ShortGapRead", {"--gap", "20"}, Op::Read, Expect::True, 0x14, 24},

    // Chunks longer than asked: a read keeps what fits; a write is refused before the surplus.
    {"OversizeRead", {"--oversize"}, Op::Read, Expect::True, 0x14, 300},
    {"OversizeShortRead", {"--oversize"}, Op::Read, Expect::True, 0x14, 10},
    {"OversizeWrite", {"--oversize"}, Op::Write, Expect::False, -1, 300},

    // Stray bytes on a quiet line: operations that purge first never see them.
    {"NoiseVersion", {"--noise"}, Op::Version, Expect::True, 0x43, 0, 400},
    {"NoiseDiskReady", {"--noise"}, Op::DiskReady, Expect::True, 0x14, 0, 400},
    {"NoiseIntStatus", {"--noise"}, Op::IntStatus, Expect::True, -1, 0, 400},
    {"NoiseRead", {"--noise"}, Op::Read, Expect::True, 0x14, 300, 400},
    {"NoiseWrite", {"--noise"}, Op::Write, Expect::True, 0x14, 300, 400},

    // The simulator killed in the middle of a transfer: the line hangs up.
    {"KilledInWrite", {}, Op::Write, Expect::Throws, -1, 1000, 0, 3},
    {"KilledInRead", {}, Op::Read, Expect::Throws, -1, 1000, 0, 3},
};

} // namespace

class FaultMatrix : public ::testing::TestWithParam<FaultCase> {
protected:
    void SetUp() override {
        WriteFile(fs::path(m_disk.Path()) / kDataName.substr(1), Pattern(kDataSize, 167));
    }

    std::vector<std::string> Options(const std::vector<std::string>& faults) const {
        std::vector<std::string> options = {"--fast", "--disk", m_disk.Path()};
        options.insert(options.end(), faults.begin(), faults.end());
        return options;
    }

    fs::path DiskFile(const std::string& name) const {
        return fs::path(m_disk.Path()) / name.substr(1);
    }

    ScopedConfigHome m_config;
    TempDir m_disk;
};

TEST_P(FaultMatrix, GivesItsResultLosesNothingAndRecovers) {
    const FaultCase& c = GetParam();
    const std::string what = std::string(c.name) + " (simulator --fast" + [&] {
        std::string o;
        for (const std::string& s : c.options)
            o += " " + s;
        return o;
    }() + ")";
    SCOPED_TRACE(what);

    Result r;
    uint64_t acknowledged = 0;
    {
        SimProcess sim(XQ520SIM_PATH, kCom, Options(c.options));
        WatchedPort port;
        OpenChipPort(port);
        PrepareChip(c, port);
        if (HasFatalFailure())
            return;
        if (c.killAtChunk > 0)
            port.AtDataChunk(c.killAtChunk, [&sim] { sim.Kill(); });
        if (c.quietMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(c.quietMs));
        r = RunCase(c, port);
        if (c.killAtChunk > 0) {
            EXPECT_FALSE(sim.Running())
                << "the transfer never reached the chunk the kill was set at";
        }
        acknowledged = port.Acknowledged();
        port.Close();
        if (sim.Running()) {
            EXPECT_EQ(sim.Stop(), 0) << "the simulator did not end cleanly";
        }
    }

    EXPECT_EQ(KindName(r.kind), std::string(KindName(c.expect))) << "the operation's result";
    if (r.kind == Expect::Throws) {
        EXPECT_EQ(r.error, EIO);
    }
    if (r.kind == Expect::True && c.answer >= 0) {
        EXPECT_EQ(r.out, c.answer) << "the chip's answer";
    }

    if (c.op == Op::Read) {
        // Nothing past the caller's buffer; what was counted came from the file.
        EXPECT_EQ(Bytes(r.buffer.begin() + c.size, r.buffer.end()), Bytes(kGuard, kGuardByte))
            << "bytes written past the buffer";
        // A false before the count went out leaves it as asked, and the buffer untouched.
        if (r.kind != Expect::False || r.count < c.size) {
            ASSERT_LE(r.count, c.size);
            const Bytes file = Pattern(kDataSize, 167);
            EXPECT_EQ(Bytes(r.buffer.begin(), r.buffer.begin() + r.count),
                      Bytes(file.begin(), file.begin() + r.count));
        }
        if (r.kind == Expect::True && c.answer == 0x14) {
            EXPECT_EQ(r.count, c.size);
        }
    }
    if (c.op == Op::Write && fs::exists(DiskFile(kNewName))) {
        // Zero data lost: every acknowledged byte is in the file, in place.
        const Bytes file = FileBytes(DiskFile(kNewName));
        const Bytes data = Pattern(c.size, 167, 7);
        ASSERT_GE(file.size(), acknowledged) << "acknowledged bytes missing from the disk";
        EXPECT_EQ(Bytes(file.begin(), file.begin() + static_cast<long>(acknowledged)),
                  Bytes(data.begin(), data.begin() + static_cast<long>(acknowledged)));
        if (r.kind == Expect::True && c.answer == 0x14) {
            EXPECT_EQ(acknowledged, c.size);
        }
    }

    // The chip back as it should be: the same port number opens and answers.
    SimProcess sim(XQ520SIM_PATH, kCom, Options({}));
    CSerialPort port;
    OpenChipPort(port);
    uint8_t version = 0;
    EXPECT_TRUE(ChipLink::QueryVersion(port, version)) << "no exchange after the fault";
    EXPECT_EQ(version, 0x43);
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultMatrix, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FaultCase>& info) {
                             return std::string(info.param.name);
                         });

// A chip that falls silent after N replies, for every N that cuts a transfer (and the first N
// that does not): false up to the last reply, and every acknowledged chunk on the disk.
class StallAfter : public ::testing::TestWithParam<Op> {
protected:
    ScopedConfigHome m_config;
    TempDir m_disk;
};

TEST_P(StallAfter, EveryCutFailsAndLosesNothing) {
    const Op op = GetParam();
    constexpr uint32_t kSize = 600; // three chunks
    const Bytes data = Pattern(kSize, 167, 3);
    const fs::path file = fs::path(m_disk.Path()) / "STALL.BIN";
    WriteFile(file, data);

    constexpr int kSetupReplies = 2; // OpenChipFile: completion and status
    bool succeeded = false;
    for (int replies = kSetupReplies; replies < 40 && !succeeded; ++replies) {
        SCOPED_TRACE("--stall-after " + std::to_string(replies));
        uint64_t acknowledged = 0;
        {
            SimProcess sim(
                XQ520SIM_PATH, kCom,
                {"--fast", "--disk", m_disk.Path(), "--stall-after", std::to_string(replies)});
            WatchedPort port;
            OpenChipPort(port);
            uint8_t status = 0;
            ASSERT_TRUE(ChipLink::OpenChipFile(port, "/STALL.BIN", status));
            Bytes buffer(kSize + kGuard, kGuardByte);
            uint32_t count = kSize;
            succeeded = op == Op::Read ? ChipLink::ReadFileBytes(port, buffer.data(), count, status)
                                       : ChipLink::WriteFileBytes(port, data.data(), kSize, status);
            acknowledged = port.Acknowledged();
            if (op == Op::Read) {
                EXPECT_EQ(Bytes(buffer.begin() + kSize, buffer.end()), Bytes(kGuard, kGuardByte));
                ASSERT_LE(count, kSize);
                EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + count),
                          Bytes(data.begin(), data.begin() + count));
                if (succeeded) {
                    EXPECT_EQ(count, kSize);
                }
            }
            EXPECT_EQ(sim.Stop(), 0) << "the simulator did not end cleanly";
        }
        // The file was written with the same bytes, so what is there must equal them.
        const Bytes now = FileBytes(file);
        ASSERT_GE(now.size(), acknowledged);
        EXPECT_EQ(Bytes(now.begin(), now.begin() + static_cast<long>(acknowledged)),
                  Bytes(data.begin(), data.begin() + static_cast<long>(acknowledged)));
        if (op == Op::Write && succeeded) {
            EXPECT_EQ(acknowledged, kSize);
        }

        SimProcess sim(XQ520SIM_PATH, kCom, {"--fast", "--disk", m_disk.Path()});
        CSerialPort port;
        OpenChipPort(port);
        uint8_t version = 0;
        EXPECT_TRUE(ChipLink::QueryVersion(port, version)) << "no exchange after the stall";
    }
    EXPECT_TRUE(succeeded) << "the transfer never completed";
}

INSTANTIATE_TEST_SUITE_P(Transfers, StallAfter, ::testing::Values(Op::Read, Op::Write),
                         [](const ::testing::TestParamInfo<Op>& info) {
                             return std::string(info.param == Op::Read ? "Read" : "Write");
                         });
