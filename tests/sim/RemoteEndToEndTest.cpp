// SPDX-License-Identifier: MIT
// Every ChipLink operation over the network line, served two ways: Debian's ser2net in front of
// the simulator's pseudo-terminal, and the simulator's own RFC 2217 server. Then what only the
// simulator's server does: one client at a time, and a client's other settings honoured.
#include "ChipLink.h"
#include "Ser2netProcess.h"
#include "SerialPort.h"
#include "SimProcess.h"
#include "TempDir.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

constexpr int kCom = 8;

// Every byte value, then 0xFF (Telnet's IAC) in a run across a chunk's edge.
Bytes Pattern(std::size_t size) {
    Bytes data = ::Pattern(size, 167);
    data.insert(data.end(), 300, 0xFF);
    return data;
}

void SetChipTimeouts(CSerialPort& port) {
    SerialTimeouts t;
    t.ReadIntervalTimeout = ChipLink::kReadIntervalTimeout;
    t.ReadTotalTimeoutMultiplier = ChipLink::kReadTotalTimeoutMultiplier;
    t.ReadTotalTimeoutConstant = ChipLink::kReadTotalTimeoutConstant;
    port.SetTimeouts(t);
}

// The chip reached over the network: a name to open, and a COM number mapped to it.
struct Remote {
    std::unique_ptr<SimProcess> sim;
    std::unique_ptr<Ser2netProcess> bench;
    std::string name;
};

enum class Served { BySer2net, BySimulator };

Remote Serve(Served how, const std::string& disk, std::vector<std::string> options = {}) {
    Remote r;
    options.insert(options.end(), {"--fast", "--disk", disk});
    if (how == Served::BySer2net) {
        r.sim = std::make_unique<SimProcess>(XQ520SIM_PATH, kCom, options);
        r.bench = std::make_unique<Ser2netProcess>(r.sim->Device());
        r.name = r.bench->Name();
    } else {
        options.insert(options.end(), {"--rfc2217", "0"});
        r.sim = std::make_unique<SimProcess>(XQ520SIM_PATH, kCom, options);
        r.name = r.sim->Device(); // "COMn is rfc2217://..."
    }
    return r;
}

class RemoteEndToEnd : public ::testing::TestWithParam<Served> {
protected:
    ScopedConfigHome m_config;
    TempDir m_disk;
};

} // namespace

TEST_P(RemoteEndToEnd, EveryOperationAndEveryByteValue) {
    const Remote remote = Serve(GetParam(), m_disk.Path());
    ASSERT_EQ(remote.name.rfind("rfc2217://127.0.0.1:", 0), 0u) << remote.name;
    m_config.MapCom(3, remote.name);
    CSerialPort port;
    port.Open(3); // through the port map, as the window opens it
    EXPECT_EQ(port.DevicePath(), remote.name);
    SetChipTimeouts(port);

    uint8_t byte = 0;
    ASSERT_TRUE(ChipLink::QueryVersion(port, byte));
    EXPECT_EQ(byte, 0x43);
    for (const uint8_t value : {0x00, 0x5A, 0xFF}) {
        ASSERT_TRUE(ChipLink::RunTestCommand(port, value, byte));
        EXPECT_EQ(byte, static_cast<uint8_t>(~value));
    }
    ASSERT_TRUE(ChipLink::SetChipMode(port, 0x05, byte));
    EXPECT_EQ(byte, 0x51);
    ASSERT_TRUE(ChipLink::QueryIntStatus(port, byte));
    EXPECT_EQ(byte, 0x14);
    ASSERT_TRUE(ChipLink::QueryDiskConnection(port, byte));
    EXPECT_EQ(byte, 0x14);
    ASSERT_TRUE(ChipLink::QueryDiskReady(port, byte));
    EXPECT_EQ(byte, 0x14);
    std::wstring text;
    ASSERT_TRUE(ChipLink::ReadDiskInfo(port, text));
    EXPECT_EQ(text, L"XQSIM    VIRTUAL DISK     1.00");

    const Bytes data = Pattern(1000);
    const auto size = static_cast<uint32_t>(data.size());
    uint8_t status = 0;
    ASSERT_TRUE(ChipLink::CreateChipFile(port, "/ALL.BIN", status));
    ASSERT_EQ(status, 0x14);
    ASSERT_TRUE(ChipLink::WriteFileBytes(port, data.data(), size, status));
    EXPECT_EQ(status, 0x14);
    EXPECT_EQ(FileBytes(fs::path(m_disk.Path()) / "ALL.BIN"), data);
    ASSERT_TRUE(ChipLink::SetFileOffset(port, 0, status));
    Bytes back(size + 8, 0);
    uint32_t count = static_cast<uint32_t>(back.size());
    ASSERT_TRUE(ChipLink::ReadFileBytes(port, back.data(), count, status));
    EXPECT_EQ(status, 0x14);
    back.resize(count);
    EXPECT_EQ(back, data);
    ASSERT_TRUE(ChipLink::CloseChipFile(port, status));
    EXPECT_EQ(status, 0x14);
    ASSERT_TRUE(ChipLink::OpenChipFile(port, "/NONE.BIN", status));
    EXPECT_EQ(status, 0x42);
}

INSTANTIATE_TEST_SUITE_P(Served, RemoteEndToEnd,
                         ::testing::Values(Served::BySer2net, Served::BySimulator),
                         [](const auto& info) {
                             return info.param == Served::BySer2net ? "BySer2net" : "BySimulator";
                         });

// While one client holds the simulator's line, a second is turned away at once; once the first
// goes, the next gets in.
TEST(SimulatorServer, OneClientAtATime) {
    ScopedConfigHome config;
    TempDir disk;
    const Remote remote = Serve(Served::BySimulator, disk.Path());
    auto first = std::make_unique<CSerialPort>();
    first->OpenDevice(remote.name);
    CSerialPort second;
    try {
        second.OpenDevice(remote.name);
        FAIL() << "a second client got in";
    } catch (const CSerialException& e) {
        EXPECT_EQ(e.GetErrorCode(), EIO) << e.what();
    }
    SetChipTimeouts(*first);
    uint8_t version = 0;
    EXPECT_TRUE(ChipLink::QueryVersion(*first, version));
    first.reset();
    second.OpenDevice(remote.name);
    SetChipTimeouts(second);
    EXPECT_TRUE(ChipLink::QueryVersion(second, version));
}
