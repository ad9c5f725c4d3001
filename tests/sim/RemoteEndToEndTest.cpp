// SPDX-License-Identifier: MIT
// Every ChipLink operation over the network line, served two ways: Debian's ser2net in front of
// the simulator's pseudo-terminal, and the simulator's own RFC 2217 server. Then what only the
// simulator's server does: one client at a time, an idle one giving way to a newcomer, and each
// client starting on a chip that has forgotten the one before.
#include "ChipLink.h"
#include "Ser2netProcess.h"
#include "SerialPort.h"
#include "SimProcess.h"
#include "TempDir.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <filesystem>
#include <memory>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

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

using ChipLink::SetChipTimeouts;

// The chip reached over the network: a name to open, and a COM number mapped to it.
struct Remote {
    std::unique_ptr<SimProcess> sim;
    std::unique_ptr<Ser2netProcess> bench;
    std::string name;
};

enum class Served { BySer2net, BySimulator };

enum class Pace { Fast, Paced };

Remote Serve(Served how, const std::string& disk, std::vector<std::string> options = {},
             Pace pace = Pace::Fast) {
    Remote r;
    if (pace == Pace::Fast)
        options.push_back("--fast");
    options.insert(options.end(), {"--disk", disk});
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

// A bare TCP client of the simulator's server, below the serial layer: it sends and reads exactly
// what it is told, with no Telnet of its own (the line's settings are the chip's from the start).
class RawClient {
public:
    explicit RawClient(const std::string& name) {
        const std::size_t colon = name.rfind(':');
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(std::stoi(name.substr(colon + 1))));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_fd < 0 || connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            throw std::runtime_error("cannot connect to " + name);
    }
    ~RawClient() { close(m_fd); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    void Send(const Bytes& bytes) const {
        ASSERT_EQ(send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(bytes.size()));
    }
    // Everything until the server closes (at most timeout).
    std::string ReadToEnd(std::chrono::milliseconds timeout) const {
        std::string text;
        const auto end = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            pollfd p{m_fd, POLLIN, 0};
            if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0)
                return text + "<no end>";
            char buffer[256];
            const ssize_t n = recv(m_fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return text;
            text.append(buffer, static_cast<std::size_t>(n));
        }
    }

private:
    int m_fd = -1;
};

// The first exchange of a client: purge, then the version frame; the byte that came back (or
// none).
std::optional<uint8_t> FirstVersion(const std::string& name) {
    CSerialPort port;
    port.OpenDevice(name);
    SetChipTimeouts(port);
    port.Purge(kPurgeTxClear | kPurgeRxClear);
    const uint8_t frame[] = {0x57, 0xAB, 0x01};
    port.Write(frame, sizeof frame);
    uint8_t byte = 0;
    if (port.Read(&byte, 1) != 1)
        return std::nullopt;
    return byte;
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

// While one client holds the simulator's line, a second is turned away at once, as busy; once the
// first goes, the next gets in.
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
        EXPECT_EQ(e.GetErrorCode(), EBUSY) << e.what();
    }
    SetChipTimeouts(*first);
    uint8_t version = 0;
    EXPECT_TRUE(ChipLink::QueryVersion(*first, version));
    first.reset();
    second.OpenDevice(remote.name);
    SetChipTimeouts(second);
    EXPECT_TRUE(ChipLink::QueryVersion(second, version));
}

// A second client while one is connected is told why, in ser2net's words, before the close.
TEST(SimulatorServer, TurnedAwayWithTheReason) {
    ScopedConfigHome config;
    TempDir disk;
    const Remote remote = Serve(Served::BySimulator, disk.Path());
    CSerialPort first;
    first.OpenDevice(remote.name);
    RawClient second(remote.name);
    EXPECT_EQ(second.ReadToEnd(std::chrono::seconds(5)), "Port already in use\r\n");
}

// What a departed client left behind never reaches the chip or the next client: a frame cut
// short (here SetMode without its mode, which would take the next 57 as the mode and answer
// 0x5F), or whole frames still crossing the paced line (a file created after 200 bytes of line
// noise, about 0.2 s of line time: the client has gone long before).
TEST(SimulatorServer, NextClientStartsAfresh) {
    ScopedConfigHome config;
    TempDir disk;
    const Remote remote = Serve(Served::BySimulator, disk.Path(), {}, Pace::Paced);
    const Bytes setModeCut = {0x57, 0xAB, 0x15};
    Bytes createLate(200, 0x00);
    const Bytes create = {0x57, 0xAB, 0x2F, '/', 'L',  'A',  'T',  'E',
                          '.',  'B',  'I',  'N', 0x00, 0x57, 0xAB, 0x34};
    createLate.insert(createLate.end(), create.begin(), create.end());
    for (const Bytes& left : {setModeCut, createLate}) {
        {
            RawClient departing(remote.name);
            departing.Send(left);
        }
        // The server sees the close before a newcomer connects, whatever the order it polls in.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(FirstVersion(remote.name), std::optional<uint8_t>(0x43)) << left.size();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(fs::exists(fs::path(disk.Path()) / "LATE.BIN"));
}

// A client that has been quiet for the idle limit (here 1.5 s instead of 30) gives the line to a
// newcomer; one that has just had an exchange keeps it.
TEST(SimulatorServer, IdleClientGivesWayToANewcomer) {
    ScopedConfigHome config;
    TempDir disk;
    const Remote remote = Serve(Served::BySimulator, disk.Path(), {"--idle-limit", "1500"});
    CSerialPort first;
    first.OpenDevice(remote.name);
    SetChipTimeouts(first);
    uint8_t version = 0;
    ASSERT_TRUE(ChipLink::QueryVersion(first, version));
    EXPECT_EQ(RawClient(remote.name).ReadToEnd(std::chrono::seconds(5)), "Port already in use\r\n");

    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    EXPECT_EQ(FirstVersion(remote.name), std::optional<uint8_t>(0x43));
    EXPECT_THROW(ChipLink::QueryVersion(first, version), CSerialException);
}
