// SPDX-License-Identifier: MIT
// CSerialPort on the Windows communications functions, under Wine, against xq520sim on a COM port
// that the Wine prefix maps to the simulator's link (tests/windows/wine-test.sh starts it; the
// suite to run matches the simulator's options).
#include <windows.h>

#include "ReadTimeouts.h"
#include "SerialPort.h"
#include "TextConvert.h"
#include "Texts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The COM number wine-test.sh started the simulator on.
int Com() {
    const char* com = std::getenv("XQ520_COM");
    return com != nullptr ? std::atoi(com) : 0;
}

std::wstring ComPath(int n) {
    return L"\\\\.\\COM" + std::to_wstring(n);
}

// What a failing call raised, as "code: text", or "none".
template <typename F> std::string Raised(F call) {
    try {
        call();
    } catch (const CSerialException& e) {
        return std::to_string(e.GetErrorCode()) + ": " + e.what();
    }
    return "none";
}

const uint8_t kGetVersion[] = {0x57, 0xAB, 0x01};
const uint8_t kSetMode05[] = {0x57, 0xAB, 0x15, 0x05}; // reply and completion byte: two bytes

// A second handle on the same port (Wine does not refuse it), to see and disturb the line
// settings from outside the class.
class SecondHandle {
public:
    explicit SecondHandle(int com)
        : m_handle(CreateFileW(ComPath(com).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                               OPEN_EXISTING, 0, nullptr)) {}
    ~SecondHandle() {
        if (m_handle != INVALID_HANDLE_VALUE)
            CloseHandle(m_handle);
    }
    bool Valid() const { return m_handle != INVALID_HANDLE_VALUE; }
    DCB State() const {
        DCB dcb{};
        dcb.DCBlength = sizeof dcb;
        GetCommState(m_handle, &dcb);
        return dcb;
    }
    bool SetState(DCB dcb) { return SetCommState(m_handle, &dcb) != 0; }

private:
    HANDLE m_handle;
};

// Paced simulator: settings, time-outs passed through, an exchange, purge.
TEST(Paced, OpenSetsTheLineWhateverItWasBefore) {
    SecondHandle other(Com());
    ASSERT_TRUE(other.Valid()) << "COM" << Com() << " cannot be opened: error " << GetLastError();
    DCB messy = other.State();
    messy.BaudRate = CBR_19200;
    messy.ByteSize = 7;
    messy.Parity = EVENPARITY;
    messy.StopBits = TWOSTOPBITS;
    messy.fOutxCtsFlow = TRUE;
    messy.fOutX = TRUE;
    messy.fInX = TRUE;
    ASSERT_TRUE(other.SetState(messy));

    CSerialPort port;
    port.Open(Com());
    ASSERT_TRUE(port.IsOpen());
    EXPECT_EQ(port.DevicePath(), "\\\\.\\COM" + std::to_string(Com()));
    const DCB dcb = other.State();
    EXPECT_EQ(dcb.BaudRate, static_cast<DWORD>(CBR_9600));
    EXPECT_EQ(dcb.ByteSize, 8);
    EXPECT_EQ(dcb.Parity, NOPARITY);
    EXPECT_EQ(dcb.StopBits, ONESTOPBIT);
    EXPECT_FALSE(dcb.fOutxCtsFlow);
    EXPECT_FALSE(dcb.fOutxDsrFlow);
    EXPECT_FALSE(dcb.fOutX);
    EXPECT_FALSE(dcb.fInX);
}

TEST(Paced, TimeoutsPassThroughAndAnExchangeWorks) {
    CSerialPort port;
    port.Open(Com());
    SerialTimeouts start;
    start.ReadIntervalTimeout = 7;
    port.GetTimeouts(start);
    EXPECT_EQ(start.ReadIntervalTimeout + start.ReadTotalTimeoutMultiplier +
                  start.ReadTotalTimeoutConstant + start.WriteTotalTimeoutMultiplier +
                  start.WriteTotalTimeoutConstant,
              0u)
        << "time-outs start all zero";

    SerialTimeouts set = ReadTimeouts(100, 20, 2000);
    set.WriteTotalTimeoutMultiplier = 3;
    set.WriteTotalTimeoutConstant = 4000;
    port.SetTimeouts(set);
    SerialTimeouts got;
    port.GetTimeouts(got);
    EXPECT_EQ(got.ReadIntervalTimeout, 100u);
    EXPECT_EQ(got.ReadTotalTimeoutMultiplier, 20u);
    EXPECT_EQ(got.ReadTotalTimeoutConstant, 2000u);
    EXPECT_EQ(got.WriteTotalTimeoutMultiplier, 3u);
    EXPECT_EQ(got.WriteTotalTimeoutConstant, 4000u);

    port.Purge(kPurgeTxClear | kPurgeRxClear);
    EXPECT_EQ(port.Write(kGetVersion, 3), 3u);
    uint8_t version[2] = {0, 0};
    EXPECT_EQ(port.Read(version, 2), 1u) << "one byte, then the interval time-out";
    EXPECT_EQ(version[0], 0x43);
}

TEST(Paced, PurgeDropsAReplyAlreadyReceived) {
    CSerialPort port;
    port.Open(Com());
    port.SetTimeouts(ReadTimeouts(100, 20, 300));
    ASSERT_EQ(port.Write(kGetVersion, 3), 3u);
    Sleep(300); // the reply is in the input buffer by now
    port.Purge(kPurgeRxClear);
    uint8_t byte = 0;
    EXPECT_EQ(port.Read(&byte, 1), 0u);

    // The line still works after it.
    ASSERT_EQ(port.Write(kGetVersion, 3), 3u);
    EXPECT_EQ(port.Read(&byte, 1), 1u);
}

TEST(Paced, OpenDeviceTakesComNamesOnly) {
    const std::string n = std::to_string(Com());
    const struct {
        std::string name;
        bool opens;
    } cases[] = {
        {"COM" + n, true},
        {"\\\\.\\COM" + n, true},
        {"com" + n, true},
        {"COM" + n + "x", false},
        {"COM", false},
        {"COM0", false},
        {"", false},
        {"/dev/ttyS0", false},
        {"C:\\Windows\\win.ini", false},
        {"\\\\.\\PhysicalDrive0", false}, // a device, but no serial port
        {"\\\\.\\COM", false},
    };
    for (const auto& c : cases) {
        CSerialPort port;
        const std::string raised = Raised([&] { port.OpenDevice(c.name); });
        EXPECT_EQ(port.IsOpen(), c.opens) << c.name << " raised " << raised;
        if (!c.opens) {
            EXPECT_EQ(raised.rfind(std::to_string(ERROR_INVALID_NAME) + ": ", 0), 0u)
                << c.name << " raised " << raised;
        }
    }
}

TEST(Paced, ClosedPortRaisesOnEveryCall) {
    CSerialPort port;
    port.Open(Com());
    port.Close();
    port.Close(); // twice is harmless
    EXPECT_FALSE(port.IsOpen());
    uint8_t byte = 0;
    SerialTimeouts t;
    const std::string want = std::to_string(ERROR_INVALID_HANDLE) + ": ";
    EXPECT_EQ(Raised([&] { port.GetTimeouts(t); }).rfind(want, 0), 0u);
    EXPECT_EQ(Raised([&] { port.SetTimeouts(t); }).rfind(want, 0), 0u);
    EXPECT_EQ(Raised([&] { port.Purge(kPurgeRxClear); }).rfind(want, 0), 0u);
    EXPECT_EQ(Raised([&] { port.Write(&byte, 1); }).rfind(want, 0), 0u);
    EXPECT_EQ(Raised([&] { port.Read(&byte, 1); }).rfind(want, 0), 0u);
}

// A silent chip: the total time-out ends a read with nothing, and that is no error.
TEST(Silent, TotalTimeoutEndsTheRead) {
    CSerialPort port;
    port.Open(Com());
    port.SetTimeouts(ReadTimeouts(100, 20, 200));
    ASSERT_EQ(port.Write(kGetVersion, 3), 3u);
    uint8_t bytes[4] = {};
    EXPECT_EQ(port.Read(bytes, 4), 0u);
}

// Replies paced with 150 ms between their bytes: the interval time-out cuts them.
TEST(Gap, IntervalTimeoutCutsASlowReply) {
    const struct {
        uint32_t interval;
        unsigned want;
    } cases[] = {{100, 1}, {400, 2}, {0, 2}};
    CSerialPort port;
    port.Open(Com());
    for (const auto& c : cases) {
        port.SetTimeouts(ReadTimeouts(c.interval, 20, 2000));
        port.Purge(kPurgeTxClear | kPurgeRxClear);
        ASSERT_EQ(port.Write(kSetMode05, 4), 4u);
        uint8_t reply[2] = {};
        EXPECT_EQ(port.Read(reply, 2), c.want) << "interval " << c.interval;
        EXPECT_EQ(reply[0], 0x51) << "interval " << c.interval;
        Sleep(300); // let a cut-off byte arrive before the next round purges it
    }
}

// No mapping at all: the open fails with the system's code and text.
TEST(Unmapped, OpenFailsWithTheSystemCodeAndText) {
    CSerialPort port;
    try {
        port.Open(Com());
        FAIL() << "COM" << Com() << " opened";
    } catch (const CSerialException& e) {
        EXPECT_EQ(e.GetErrorCode(), ERROR_FILE_NOT_FOUND) << e.what();
        const std::wstring text = e.GetErrorMessage();
        EXPECT_FALSE(text.empty());
        EXPECT_NE(text.back(), L'\n') << e.what();
        EXPECT_NE(text.back(), L'\r') << e.what();
    }
    EXPECT_FALSE(port.IsOpen());
}

// The system's text leads into the address ("TEXT: 127.0.0.1 port 1", in the current language)
// without the full stop Windows ends its texts with. Port 1 on the loopback has nothing listening.
TEST(Unmapped, RefusedConnectionTextLeadsIntoTheAddress) {
    CSerialPort port;
    try {
        port.OpenDevice("rfc2217://127.0.0.1:1");
        FAIL() << "rfc2217://127.0.0.1:1 opened";
    } catch (const CSerialException& e) {
        const std::wstring text = e.GetErrorMessage();
        const std::wstring where =
            Utf8ToWide(TextWith(TextId::kNetWhere, std::string("127.0.0.1"), std::string("1")));
        const std::size_t at = text.find(L": " + where);
        ASSERT_NE(at, std::wstring::npos) << e.what();
        ASSERT_GT(at, 0u) << e.what();
        EXPECT_NE(text[at - 1], L'.') << e.what();
        EXPECT_NE(text[at - 1], L'\u3002') << e.what();
    }
}

// Mapped, but no simulator behind the link: some comm call fails (which one is Wine's business),
// and the handle the open got is not left behind.
TEST(NoSimulator, OpenFailsAndLeavesThePortClosed) {
    CSerialPort port;
    EXPECT_NE(Raised([&] { port.Open(Com()); }), "none");
    EXPECT_FALSE(port.IsOpen());
}

// The simulator killed while the port is open. Under Wine the read then in progress only runs out
// its time-out; the failure shows on the next call, which must raise.
bool WaitForFile(const char* variable) {
    const char* path = std::getenv(variable);
    for (int i = 0; path != nullptr && i < 200; ++i) {
        if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES)
            return true;
        Sleep(50);
    }
    return false;
}

TEST(Killed, CallAfterTheSimulatorDiedRaises) {
    CSerialPort port;
    port.Open(Com());
    port.SetTimeouts(ReadTimeouts(100, 20, 300));
    uint8_t byte = 0;
    ASSERT_EQ(port.Write(kGetVersion, 3), 3u);
    ASSERT_EQ(port.Read(&byte, 1), 1u);

    const char* request = std::getenv("XQ520_KILL_REQUEST");
    ASSERT_NE(request, nullptr) << "run through wine-test.sh --kill-file";
    const HANDLE marker =
        CreateFileA(request, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(marker, INVALID_HANDLE_VALUE);
    CloseHandle(marker);
    ASSERT_TRUE(WaitForFile("XQ520_KILLED")) << "the simulator was not killed";

    std::string raised = Raised([&] { port.Read(&byte, 1); });
    if (raised == "none")
        raised = Raised([&] { port.Write(kGetVersion, 3); });
    EXPECT_NE(raised, "none");
}

} // namespace
