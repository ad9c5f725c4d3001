// SPDX-License-Identifier: MIT
// CSerialPort over a pseudo-terminal whose other end the test holds.
#include "SerialPort.h"
#include "Pty.h"
#include "TempDir.h"
#include "WaitFor.h"

#include <cerrno>
#include <future>
#include <gtest/gtest.h>
#include <termios.h>
#include <thread>

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

namespace {

// For a read that is to get its bytes: long enough for a loaded machine, and over as soon as they
// have come.
constexpr uint32_t kBytesComeMs = 30000;

std::string Narrow(const std::wstring& w) {
    return std::string(w.begin(), w.end());
}

class SerialPortTest : public ::testing::Test {
protected:
    void SetUp() override { home.MapCom(7, pty.SlavePath()); }

    void OpenWithTimeouts(uint32_t interval, uint32_t multiplier, uint32_t constant) {
        port.Open(7);
        SerialTimeouts t;
        port.GetTimeouts(t);
        t.ReadIntervalTimeout = interval;
        t.ReadTotalTimeoutMultiplier = multiplier;
        t.ReadTotalTimeoutConstant = constant;
        port.SetTimeouts(t);
    }

    ScopedConfigHome home;
    Pty pty;
    CSerialPort port;
};

} // namespace

TEST_F(SerialPortTest, OpensRaw9600EightNoneOneWithoutFlowControl) {
    port.Open(7);
    ASSERT_TRUE(port.IsOpen());
    EXPECT_EQ(port.DevicePath(), pty.SlavePath());
    termios t{};
    ASSERT_EQ(tcgetattr(pty.MasterFd(), &t), 0); // a pty master reports its slave's settings
    EXPECT_EQ(cfgetispeed(&t), B9600);
    EXPECT_EQ(cfgetospeed(&t), B9600);
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_FALSE(t.c_cflag & (PARENB | CSTOPB | CRTSCTS));
    EXPECT_TRUE(t.c_cflag & CLOCAL);
    EXPECT_TRUE(t.c_cflag & CREAD);
    EXPECT_FALSE(t.c_iflag & (IXON | IXOFF | ICRNL | ISTRIP));
    EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG));
    EXPECT_FALSE(t.c_oflag & OPOST);

    SerialTimeouts zero;
    port.GetTimeouts(zero);
    EXPECT_EQ(zero.ReadTotalTimeoutConstant, 0u);
}

TEST_F(SerialPortTest, BytesPassUnchangedBothWays) {
    OpenWithTimeouts(0, 0, kBytesComeMs);
    Bytes all(256);
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<uint8_t>(i);
    EXPECT_EQ(port.Write(all.data(), 256), 256u);
    EXPECT_EQ(pty.Receive(256, 30s), all);
    pty.Send(all);
    Bytes in(256);
    EXPECT_EQ(port.Read(in.data(), 256), 256u);
    EXPECT_EQ(in, all);
}

TEST_F(SerialPortTest, SecondOpenOfAHeldPortFailsBusy) {
    port.Open(7);
    CSerialPort second;
    try {
        second.Open(7);
        FAIL() << "a held port opened twice";
    } catch (const CSerialException& e) {
        EXPECT_EQ(e.GetErrorCode(), EBUSY);
        EXPECT_NE(Narrow(e.GetErrorMessage()).find("busy"), std::string::npos)
            << Narrow(e.GetErrorMessage());
    }
    EXPECT_FALSE(second.IsOpen());
    // Once released, the port opens again (the exclusive flag does not outlive the holder).
    port.Close();
    second.Open(7);
    EXPECT_TRUE(second.IsOpen());
}

TEST_F(SerialPortTest, MissingDeviceNamesThePathTried) {
    home.MapCom(9, "/dev/no-such-tty");
    for (auto [number, path] : {std::pair{9, "/dev/no-such-tty"}, std::pair{32, "/dev/ttyS31"}}) {
        try {
            port.Open(number);
            if (number == 32)
                continue; // a machine with 32 built-in ports has nothing to show here
            FAIL() << "opened " << path;
        } catch (const CSerialException& e) {
            const std::string text = Narrow(e.GetErrorMessage());
            EXPECT_NE(text.find(std::string(": ") + path), std::string::npos) << text;
            EXPECT_FALSE(port.IsOpen());
        }
    }
}

// The open by device path is the same open as by COM number: settings, the lock against the other
// form of the same device, and the path in the error text.
TEST_F(SerialPortTest, OpenByDevicePathMatchesOpenByNumber) {
    port.OpenDevice(pty.SlavePath());
    ASSERT_TRUE(port.IsOpen());
    EXPECT_EQ(port.DevicePath(), pty.SlavePath());
    termios t{};
    ASSERT_EQ(tcgetattr(pty.MasterFd(), &t), 0);
    EXPECT_EQ(cfgetospeed(&t), B9600);
    EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG));
    SerialTimeouts timeouts;
    port.GetTimeouts(timeouts);
    EXPECT_EQ(timeouts.ReadTotalTimeoutConstant, 0u);

    CSerialPort byNumber;
    try {
        byNumber.Open(7);
        FAIL() << "the device opened by path opened again by number";
    } catch (const CSerialException& e) {
        EXPECT_EQ(e.GetErrorCode(), EBUSY);
    }
    port.Close();
    byNumber.Open(7);
    EXPECT_THROW(port.OpenDevice(pty.SlavePath()), CSerialException);
    EXPECT_FALSE(port.IsOpen());

    try {
        port.OpenDevice("/dev/no-such-tty");
        FAIL() << "opened a missing device";
    } catch (const CSerialException& e) {
        EXPECT_EQ(e.GetErrorCode(), ENOENT);
        EXPECT_EQ(Narrow(e.GetErrorMessage()), "No such file or directory: /dev/no-such-tty");
    }
}

TEST_F(SerialPortTest, PartThenSilenceReturnsThePartAfterTheInterval) {
    OpenWithTimeouts(100, 20, 5000);
    pty.Send({1, 2, 3});
    Bytes in(10, 0);
    EXPECT_EQ(port.Read(in.data(), 10), 3u);
    EXPECT_EQ(Bytes(in.begin(), in.begin() + 3), (Bytes{1, 2, 3}));
}

TEST_F(SerialPortTest, SilentPeerReturnsNothingAfterTheTotal) {
    OpenWithTimeouts(100, 20, 100);
    uint8_t byte = 0xEE;
    EXPECT_EQ(port.Read(&byte, 1), 0u);
    EXPECT_EQ(byte, 0xEE);
}

TEST_F(SerialPortTest, BytesArrivingInPiecesAreGathered) {
    OpenWithTimeouts(kBytesComeMs, 0, kBytesComeMs);
    std::thread peer([&] {
        for (uint8_t b = 0; b < 5; ++b) {
            pty.Send({b});
            std::this_thread::sleep_for(20ms);
        }
    });
    Bytes in(5);
    EXPECT_EQ(port.Read(in.data(), 5), 5u);
    peer.join();
    EXPECT_EQ(in, (Bytes{0, 1, 2, 3, 4}));
}

// Reads do not wake for every byte, yet the interval still splits a reply where the chip paused
// longer than it, and only there. Gaps far from the interval (300 ms) keep the outcome steady.
TEST_F(SerialPortTest, IntervalSplitsAtLongPausesOnlyWhateverThePace) {
    struct Piece {
        int bytes;
        std::chrono::milliseconds pauseAfter;
    };
    struct Case {
        const char* name;
        std::vector<Piece> pieces;
        unsigned firstRead; // what the first read of 255 returns
    };
    const Case cases[] = {
        {"a paced burst, then silence", {{40, 0ms}}, 40},
        {"short pauses are kept", {{10, 30ms}, {10, 30ms}, {10, 0ms}}, 30},
        {"a long pause ends the read", {{12, 800ms}, {5, 0ms}}, 12},
        {"a long pause after one byte", {{1, 800ms}, {5, 0ms}}, 1},
    };
    OpenWithTimeouts(300, 20, 10000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::thread peer([&] {
            uint8_t value = 0;
            for (const Piece& piece : c.pieces) {
                for (int i = 0; i < piece.bytes; ++i) {
                    pty.Send({value++});
                    std::this_thread::sleep_for(1ms); // about the line's pace
                }
                std::this_thread::sleep_for(piece.pauseAfter);
            }
        });
        Bytes in(255, 0xEE);
        const unsigned got = port.Read(in.data(), 255);
        peer.join();
        EXPECT_EQ(got, c.firstRead);
        for (unsigned i = 0; i < got; ++i)
            ASSERT_EQ(in[i], i) << "byte " << i;
        port.Purge(kPurgeRxClear);
    }
}

// Each read returns at once with what has come, however little; the bytes sent come in the end.
TEST_F(SerialPortTest, MaxIntervalWithoutTotalsReturnsWhatIsWaiting) {
    OpenWithTimeouts(kMaxTimeout, 0, 0);
    uint8_t in[4] = {};
    EXPECT_EQ(port.Read(in, 4), 0u);
    pty.Send({9, 8});
    Bytes got;
    EXPECT_TRUE(WaitFor([&] {
        const unsigned n = port.Read(in, 4);
        got.insert(got.end(), in, in + n);
        return got.size() >= 2;
    }));
    EXPECT_EQ(got, (Bytes{9, 8}));
}

TEST_F(SerialPortTest, PurgeDropsPendingInput) {
    OpenWithTimeouts(0, 0, kBytesComeMs);
    // The terminal takes one send whole: once its first bytes are read, the rest are waiting.
    pty.Send({1, 2, 3, 4, 5, 6});
    uint8_t in[2] = {};
    ASSERT_EQ(port.Read(in, 2), 2u);
    port.Purge(kPurgeTxClear | kPurgeRxClear);
    pty.Send({9});
    EXPECT_EQ(port.Read(in, 1), 1u);
    EXPECT_EQ(in[0], 9) << "a byte from before the purge";
}

// Nobody reading: the write time-outs end a write that would block, with the count that went.
TEST_F(SerialPortTest, WriteNobodyReadsEndsWithTheCountThatWent) {
    port.Open(7);
    SerialTimeouts t;
    port.GetTimeouts(t);
    t.WriteTotalTimeoutConstant = 200;
    port.SetTimeouts(t);
    const Bytes data(1 << 20, 0x55); // far more than the terminal holds
    auto write = std::async(std::launch::async, [&] {
        return port.Write(data.data(), static_cast<unsigned>(data.size()));
    });
    const bool hung = write.wait_for(30s) != std::future_status::ready;
    if (hung) {
        ADD_FAILURE() << "the write ignored its time-out";
        pty.HangUp(); // ends the write, so that the test does
    }
    try {
        const unsigned went = write.get();
        EXPECT_GT(went, 0u);
        EXPECT_LT(went, data.size());
        EXPECT_EQ(pty.Drain(100ms).size(), went);
    } catch (const CSerialException& e) {
        if (!hung)
            ADD_FAILURE() << "the write raised " << Narrow(e.GetErrorMessage());
    }
}

TEST_F(SerialPortTest, HangUpRaisesFromEveryCall) {
    OpenWithTimeouts(100, 20, 2000);
    pty.HangUp();
    uint8_t byte = 0;
    const auto expectEio = [](auto&& call, const char* what) {
        try {
            call();
            ADD_FAILURE() << what << " did not raise after a hang-up";
        } catch (const CSerialException& e) {
            EXPECT_EQ(e.GetErrorCode(), EIO) << what;
            EXPECT_FALSE(e.GetErrorMessage().empty()) << what;
        }
    };
    expectEio([&] { port.Read(&byte, 1); }, "Read");
    expectEio([&] { port.Write(&byte, 1); }, "Write");
    expectEio([&] { port.Purge(kPurgeRxClear); }, "Purge");
    EXPECT_TRUE(port.IsOpen()); // the window closes it, not the port
    port.Close();
}

TEST(SerialPortClosed, EveryMemberButCloseRaises) {
    CSerialPort port;
    uint8_t byte = 0;
    SerialTimeouts t;
    EXPECT_THROW(port.Read(&byte, 1), CSerialException);
    EXPECT_THROW(port.Write(&byte, 1), CSerialException);
    EXPECT_THROW(port.Purge(kPurgeRxClear), CSerialException);
    EXPECT_THROW(port.GetTimeouts(t), CSerialException);
    EXPECT_THROW(port.SetTimeouts(t), CSerialException);
    EXPECT_NO_THROW(port.Close());
    EXPECT_FALSE(port.IsOpen());
}

TEST(SerialException, KeepsCodeAndCutsTheTextAt4096) {
    const CSerialException e(EIO, std::wstring(5000, L'x'));
    EXPECT_EQ(e.GetErrorCode(), EIO);
    EXPECT_EQ(e.GetErrorMessage().size(), 4096u);
    const CSerialException chinese(EBUSY, L"设备忙");
    EXPECT_STREQ(chinese.what(), "设备忙");
}
