// xq520sim as a separate process on a pseudo-terminal, driven by ChipLink over CSerialPort.
#include "ChipLink.h"
#include "PortMap.h"
#include "SerialPort.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

extern char** environ;

namespace {

constexpr int kCom = 5;

// The simulator started with the given options on COM kCom, ready once it has said so.
class SimProcess {
public:
    explicit SimProcess(std::vector<std::string> options) {
        options.insert(options.begin(), {XQ520SIM_PATH, "--com", std::to_string(kCom)});
        std::vector<char*> argv;
        for (std::string& o : options)
            argv.push_back(o.data());
        argv.push_back(nullptr);

        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        const int rc = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        m_out = out[0];
        if (rc != 0)
            throw std::runtime_error("cannot start " + std::string(argv[0]));

        // Wait for the start lines rather than for a fixed time.
        const std::string ready = "xq520sim: ready";
        while (m_text.find(ready) == std::string::npos) {
            pollfd p{m_out, POLLIN, 0};
            char buffer[512];
            ssize_t n = 0;
            if (poll(&p, 1, 10000) <= 0 || (n = read(m_out, buffer, sizeof buffer)) <= 0)
                throw std::runtime_error("xq520sim did not start; it said: " + m_text);
            m_text.append(buffer, static_cast<std::size_t>(n));
        }
        const std::string disk = "disk folder ";
        const std::size_t at = m_text.find(disk);
        if (at != std::string::npos) {
            const std::size_t end = m_text.find_first_of(" \n", at + disk.size());
            m_disk = m_text.substr(at + disk.size(), end - at - disk.size());
        }
    }

    // A simulator that does not end cleanly (a sanitizer report, a crash) fails the test.
    ~SimProcess() {
        if (m_pid > 0) {
            const int status = Stop();
            EXPECT_EQ(status, 0) << "xq520sim exit status";
        }
        close(m_out);
    }

    // SIGTERM, then the exit status (-1 when it did not exit normally).
    int Stop() {
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    const std::string& Disk() const { return m_disk; }
    const std::string& StartText() const { return m_text; }

private:
    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_text;
    std::string m_disk;
};

void OpenChipPort(CSerialPort& port) {
    port.Open(kCom);
    COMMTIMEOUTS t;
    t.ReadIntervalTimeout = ChipLink::kReadIntervalTimeout;
    t.ReadTotalTimeoutMultiplier = ChipLink::kReadTotalTimeoutMultiplier;
    t.ReadTotalTimeoutConstant = ChipLink::kReadTotalTimeoutConstant;
    port.SetTimeouts(t);
}

Bytes FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Every byte value in each run of 256 (167 is odd, so i * 167 walks all residues).
Bytes Pattern(std::size_t size) {
    Bytes data(size);
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<uint8_t>(i * 167 + i / 256);
    return data;
}

} // namespace

class SimEndToEnd : public ::testing::Test {
protected:
    ScopedConfigHome m_config;
    TempDir m_disk;
};

TEST_F(SimEndToEnd, AnswersTheSingleStepCommands) {
    SimProcess sim({"--fast", "--disk", m_disk.Path()});
    CSerialPort port;
    OpenChipPort(port);
    uint8_t byte = 0;
    ASSERT_TRUE(ChipLink::QueryVersion(port, byte));
    EXPECT_EQ(byte, 0x43);
    ASSERT_TRUE(ChipLink::RunTestCommand(port, 0x5A, byte));
    EXPECT_EQ(byte, 0xA5);
    ASSERT_TRUE(ChipLink::SetChipMode(port, 0x06, byte)); // one reply byte
    EXPECT_EQ(byte, 0x51);
    ASSERT_TRUE(ChipLink::SetChipMode(port, 0x05, byte)); // reply, completion, status step
    EXPECT_EQ(byte, 0x51);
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
    SimProcess sim({"--fast", "--disk", m_disk.Path()});
    CSerialPort port;
    OpenChipPort(port);
    for (const std::size_t size : {1u, 255u, 256u, 1024u}) {
        SCOPED_TRACE("size " + std::to_string(size));
        const std::string name = "/T" + std::to_string(size) + ".BIN";
        const Bytes data = Pattern(size);
        uint8_t status = 0;
        ASSERT_TRUE(ChipLink::CreateChipFile(port, name, status));
        ASSERT_EQ(status, 0x14);
        ASSERT_TRUE(ChipLink::WriteFileBytes(port, data.data(), size, status));
        EXPECT_EQ(status, 0x14);
        EXPECT_EQ(FileBytes(fs::path(m_disk.Path()) / name.substr(1)), data);

        ASSERT_TRUE(ChipLink::SetFileOffset(port, 0, status));
        EXPECT_EQ(status, 0x14);
        Bytes back(size + 8, 0);
        uint32_t count = static_cast<uint32_t>(back.size()); // more than there is
        ASSERT_TRUE(ChipLink::ReadFileBytes(port, back.data(), count, status));
        EXPECT_EQ(status, 0x14);
        ASSERT_EQ(count, size);
        back.resize(count);
        EXPECT_EQ(back, data);

        const uint32_t from = static_cast<uint32_t>(size / 3);
        ASSERT_TRUE(ChipLink::SetFileOffset(port, from, status));
        count = static_cast<uint32_t>(size - from);
        back.assign(count, 0);
        ASSERT_TRUE(ChipLink::ReadFileBytes(port, back.data(), count, status));
        EXPECT_EQ(back, Bytes(data.begin() + from, data.end()));

        ASSERT_TRUE(ChipLink::CloseChipFile(port, status));
        EXPECT_EQ(status, 0x14);
    }
}

// The paced line (the default) carries the same bytes; only the time differs, and is not checked.
TEST_F(SimEndToEnd, PacedLineCarriesATransfer) {
    SimProcess sim({"--disk", m_disk.Path()});
    CSerialPort port;
    OpenChipPort(port);
    const Bytes data = Pattern(300);
    uint8_t status = 0;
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
    SimProcess sim({"--fast", "--no-disk"});
    CSerialPort port;
    OpenChipPort(port);
    uint8_t status = 0;
    ASSERT_TRUE(ChipLink::QueryDiskReady(port, status));
    EXPECT_EQ(status, 0x82);
}

TEST_F(SimEndToEnd, SilenceMakesOperationsFail) {
    SimProcess sim({"--fast", "--stall-after", "1"});
    CSerialPort port;
    OpenChipPort(port);
    uint8_t version = 0;
    EXPECT_TRUE(ChipLink::QueryVersion(port, version));
    version = 7;
    EXPECT_FALSE(ChipLink::QueryVersion(port, version));
    EXPECT_EQ(version, 7);

    SimProcess silent({"--fast", "--silent"}); // takes the COM link over
    CSerialPort other;
    OpenChipPort(other);
    EXPECT_FALSE(ChipLink::QueryVersion(other, version));
}

TEST_F(SimEndToEnd, GapAboveTheIntervalTimeoutCutsAReadShort) {
    SimProcess sim({"--fast", "--gap", "150", "--disk", m_disk.Path()});
    CSerialPort port;
    OpenChipPort(port);
    uint8_t status = 0;
    ASSERT_TRUE(ChipLink::QueryDiskReady(port, status)); // single bytes: no gap within them
    std::wstring text = L"unchanged";
    EXPECT_FALSE(ChipLink::ReadDiskInfo(port, text));
    EXPECT_EQ(text, L"unchanged");
}

TEST_F(SimEndToEnd, LinksItsTerminalAndRemovesOnlyItsOwnLink) {
    const fs::path link = PortMap::LinkPath(kCom);
    m_config.MapCom(kCom, "/dev/null"); // an older mapping is replaced
    {
        SimProcess sim({"--fast", "--no-disk"});
        const fs::path device = fs::read_symlink(link);
        EXPECT_NE(device, "/dev/null");
        EXPECT_NE(sim.StartText().find(device.string()), std::string::npos) << sim.StartText();
        EXPECT_EQ(sim.Stop(), 0);
        EXPECT_FALSE(fs::is_symlink(link));
    }
    {
        SimProcess sim({"--fast", "--no-disk"});
        m_config.MapCom(kCom, "/dev/null"); // someone else's link now
        EXPECT_EQ(sim.Stop(), 0);
        EXPECT_EQ(fs::read_symlink(link), "/dev/null");
    }
}
