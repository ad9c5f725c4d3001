// SPDX-License-Identifier: MIT
// xq520sim as a separate process on a pseudo-terminal, driven by ChipLink over CSerialPort.
#include "ChipLink.h"
#include "PortMap.h"
#include "SerialPort.h"
#include "SimProcess.h"
#include "TempDir.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

// Sim publishes its terminal under this number and OpenChipPort opens the same number, so the two
// meet through the port map without a test handling a device path.
constexpr int kCom = 5;

// The simulator on COM kCom; one that does not end cleanly (a sanitizer report, a crash) fails the
// test.
class Sim : public SimProcess {
public:
    explicit Sim(std::vector<std::string> options)
        : SimProcess(XQ520SIM_PATH, kCom, std::move(options)) {}
    // Some tests call Stop() themselves to look at what is left after the exit, hence the
    // Running() test first. The check is an EXPECT because gtest's ASSERT macros return from the
    // function, which a destructor does not allow.
    ~Sim() {
        if (Running()) {
            EXPECT_EQ(Stop(), 0) << "xq520sim exit status";
        }
    }
    Sim(const Sim&) = delete;
    Sim& operator=(const Sim&) = delete;
};

// Timeouts are set after each opening, so a test that closes and reopens the port comes through
// here again.
void OpenChipPort(CSerialPort& port) {
    port.Open(kCom);
    ChipLink::SetChipTimeouts(port);
}

} // namespace

// gtest builds a new fixture for each test, and a test's own locals are destroyed before these
// members. The port and the simulator are therefore gone before the config home and the disk
// folder are.
class SimEndToEnd : public ::testing::Test {
protected:
    ScopedConfigHome m_config;
    TempDir m_disk;
};

TEST_F(SimEndToEnd, AnswersTheSingleStepCommands) {
    Sim sim({"--fast", "--disk", m_disk.Path()});
    CSerialPort port;
    OpenChipPort(port);
    uint8_t byte = 0;
    ASSERT_TRUE(ChipLink::QueryVersion(port, byte));
    EXPECT_EQ(byte, 0x43);
    // The chip answers with the complement: 0x5A is 0101 1010, so 1010 0101, or 0xA5, comes back.
    ASSERT_TRUE(ChipLink::RunTestCommand(port, 0x5A, byte));
    EXPECT_EQ(byte, 0xA5);
    ASSERT_TRUE(ChipLink::SetChipMode(port, 0x06, byte)); // one reply byte
    EXPECT_EQ(byte, 0x51);
    ASSERT_TRUE(ChipLink::SetChipMode(port, 0x05, byte)); // reply, completion, status step
    EXPECT_EQ(byte, 0x51);
    // A mode the chip refuses still returns true, because an answer arrived; the refusal is in the
    // byte, 0x5F instead of 0x51.
    ASSERT_TRUE(ChipLink::SetChipMode(port, 0x42, byte));
    EXPECT_EQ(byte, 0x5F);
    ASSERT_TRUE(ChipLink::QueryIntStatus(port, byte));
    EXPECT_EQ(byte, 0x14);
    ASSERT_TRUE(ChipLink::QueryDiskConnection(port, byte));
    EXPECT_EQ(byte, 0x14);

    // The program closing and opening the port again changes nothing.
    port.Close();
    OpenChipPort(port);
    ASSERT_TRUE(ChipLink::QueryDiskReady(port, byte));
    EXPECT_EQ(byte, 0x14);
    std::wstring text;
    ASSERT_TRUE(ChipLink::ReadDiskInfo(port, text));
    EXPECT_EQ(text, L"XQSIM    VIRTUAL DISK     1.00");
}

TEST_F(SimEndToEnd, FilesOnTheDiskHoldWhatWasWritten) {
    Sim sim({"--fast", "--disk", m_disk.Path()});
    CSerialPort port;
    OpenChipPort(port);
    // 255 and 256 lie on either side of what a one-byte count can hold.
    for (const std::size_t size : {1u, 255u, 256u, 1024u}) {
        SCOPED_TRACE("size " + std::to_string(size));
        const std::string name = "/T" + std::to_string(size) + ".BIN";
        const Bytes data = Pattern(size, 167);
        uint8_t status = 0;
        ASSERT_TRUE(ChipLink::CreateChipFile(port, name, status));
        ASSERT_EQ(status, 0x14);
        ASSERT_TRUE(ChipLink::WriteFileBytes(port, data.data(), size, status));
        EXPECT_EQ(status, 0x14);
        // The chip's file is still open here, so the bytes must be on the host's disk once the
        // write returns, not just after the close. substr(1) drops the slash, since joining a path
        // with an absolute one discards the left side.
        EXPECT_EQ(FileBytes(fs::path(m_disk.Path()) / name.substr(1)), data);

        ASSERT_TRUE(ChipLink::SetFileOffset(port, 0, status));
        EXPECT_EQ(status, 0x14);
        Bytes back(size + 8, 0);
        // count goes in as the room in the buffer and comes out as the bytes read: for size 1 it
        // asks for 9 and gets 1, still with status 0x14.
        uint32_t count = static_cast<uint32_t>(back.size()); // more than there is
        ASSERT_TRUE(ChipLink::ReadFileBytes(port, back.data(), count, status));
        EXPECT_EQ(status, 0x14);
        ASSERT_EQ(count, size);
        back.resize(count);
        EXPECT_EQ(back, data);

        // A read from inside the file: size 256 starts at 85 and reads 171 bytes, while size 1
        // gives offset 0 and reads the whole file again.
        const uint32_t from = static_cast<uint32_t>(size / 3);
        ASSERT_TRUE(ChipLink::SetFileOffset(port, from, status));
        count = static_cast<uint32_t>(size - from);
        // Zeroed so that bytes left from the full read cannot pass for this one's.
        back.assign(count, 0);
        ASSERT_TRUE(ChipLink::ReadFileBytes(port, back.data(), count, status));
        EXPECT_EQ(back, Bytes(data.begin() + from, data.end()));

        ASSERT_TRUE(ChipLink::CloseChipFile(port, status));
        EXPECT_EQ(status, 0x14);
    }
}

// The paced line (the default) carries the same bytes; only the time differs, and is not checked.
TEST_F(SimEndToEnd, PacedLineCarriesATransfer) {
    Sim sim({"--disk", m_disk.Path()});
    CSerialPort port;
    OpenChipPort(port);
    const Bytes data = Pattern(300, 167);
    uint8_t status = 0;
    // No leading slash here, unlike the names above; the file still lands in the top folder of the
    // disk.
    ASSERT_TRUE(ChipLink::CreateChipFile(port, "PACED.BIN", status));
    ASSERT_TRUE(ChipLink::WriteFileBytes(port, data.data(), 300, status));
    ASSERT_TRUE(ChipLink::SetFileOffset(port, 0, status));
    Bytes back(300);
    uint32_t count = 300;
    ASSERT_TRUE(ChipLink::ReadFileBytes(port, back.data(), count, status));
    EXPECT_EQ(count, 300u);
    EXPECT_EQ(back, data);
    EXPECT_EQ(FileBytes(fs::path(m_disk.Path()) / "PACED.BIN"), data);
}

TEST_F(SimEndToEnd, NoDiskIsNotReady) {
    Sim sim({"--fast", "--no-disk"});
    CSerialPort port;
    OpenChipPort(port);
    uint8_t status = 0;
    // True means only that the chip answered; that there is no disk shows in the status.
    ASSERT_TRUE(ChipLink::QueryDiskReady(port, status));
    EXPECT_EQ(status, 0x82);
}

TEST_F(SimEndToEnd, SilenceMakesOperationsFail) {
    Sim sim({"--fast", "--stall-after", "1"});
    CSerialPort port;
    OpenChipPort(port);
    uint8_t version = 0;
    EXPECT_TRUE(ChipLink::QueryVersion(port, version));
    // A marker value, to show that a failed query leaves the caller's variable alone.
    version = 7;
    EXPECT_FALSE(ChipLink::QueryVersion(port, version));
    EXPECT_EQ(version, 7);

    Sim silent({"--fast", "--silent"}); // takes the COM link over
    // The first port stays attached to the first simulator's terminal; only a new opening follows
    // the link to the silent one.
    CSerialPort other;
    OpenChipPort(other);
    EXPECT_FALSE(ChipLink::QueryVersion(other, version));
}

TEST_F(SimEndToEnd, GapAboveTheIntervalTimeoutCutsAReadShort) {
    Sim sim({"--fast", "--gap", "150", "--disk", m_disk.Path()});
    CSerialPort port;
    OpenChipPort(port);
    uint8_t status = 0;
    ASSERT_TRUE(ChipLink::QueryDiskReady(port, status)); // single bytes: no gap within them
    std::wstring text = L"unchanged";
    // The gap must stay longer than the interval timeout from SetChipTimeouts, or this multi-byte
    // reply would arrive whole. A disk is given, so its absence cannot be the cause of the
    // failure.
    EXPECT_FALSE(ChipLink::ReadDiskInfo(port, text));
    EXPECT_EQ(text, L"unchanged");
}

TEST_F(SimEndToEnd, LinksItsTerminalAndRemovesOnlyItsOwnLink) {
    const fs::path link = PortMap::EntryLocation(kCom);
    m_config.MapCom(kCom, "/dev/null"); // an older mapping is replaced
    {
        Sim sim({"--fast", "--no-disk"});
        const fs::path device = fs::read_symlink(link);
        EXPECT_NE(device, "/dev/null");
        EXPECT_NE(sim.StartText().find(device.string()), std::string::npos) << sim.StartText();
        EXPECT_EQ(sim.Stop(), 0);
        // is_symlink looks at the link itself; exists would follow it and also report false for a
        // link left dangling.
        EXPECT_FALSE(fs::is_symlink(link));
    }
    {
        Sim sim({"--fast", "--no-disk"});
        m_config.MapCom(kCom, "/dev/null"); // someone else's link now
        EXPECT_EQ(sim.Stop(), 0);
        EXPECT_EQ(fs::read_symlink(link), "/dev/null");
    }
}

// The folder the simulator made for its disk goes at exit, with the files in it, unless
// --keep-disk; a --disk folder is the user's and stays.
TEST_F(SimEndToEnd, DiskFolderAtExit) {
    TempDir tmp; // the simulator's own folder is made here, so nothing leaks into /tmp
    const char* oldTmp = std::getenv("TMPDIR");
    // Copied because setenv may invalidate the string getenv returned; afterwards oldTmp serves
    // only to tell unset from set.
    const std::string savedTmp = oldTmp != nullptr ? oldTmp : "";
    setenv("TMPDIR", tmp.Path().c_str(), 1);
    const struct {
        const char* name;
        std::vector<std::string> options;
        bool own; // the simulator made the folder
        bool kept;
    } cases[] = {
        {"made", {"--fast"}, true, false},
        {"made, kept", {"--fast", "--keep-disk"}, true, true},
        {"the user's", {"--fast", "--disk", m_disk.Path()}, false, true},
        {"the user's, keep asked", {"--fast", "--keep-disk", "--disk", m_disk.Path()}, false, true},
    };
    for (const auto& c : cases) {
        Sim sim(c.options);
        const fs::path disk = sim.Disk();
        ASSERT_FALSE(disk.empty()) << c.name << ": " << sim.StartText();
        // m_disk was made outside tmp, so the parent folder tells the simulator's own folder from
        // the user's.
        EXPECT_EQ(disk.parent_path() == fs::path(tmp.Path()), c.own) << c.name << ": " << disk;
        // The temporary stream closes at the end of this statement, so the file is written out
        // before Stop(), and the simulator has a folder to remove that is not empty.
        std::ofstream(disk / "DATA.TXT") << "written while it ran";
        EXPECT_EQ(sim.Stop(), 0) << c.name;
        EXPECT_EQ(fs::exists(disk / "DATA.TXT"), c.kept) << c.name << ": " << disk;
        EXPECT_EQ(fs::exists(disk), c.kept) << c.name << ": " << disk;
    }
    // An unset TMPDIR has to end up unset again, not set to an empty string.
    if (oldTmp != nullptr)
        setenv("TMPDIR", savedTmp.c_str(), 1);
    else
        unsetenv("TMPDIR");
}
