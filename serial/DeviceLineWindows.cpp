// SPDX-License-Identifier: MIT
// The device line on the Windows communications functions: \\.\COMn, 9600 8N1, native time-outs.
#include <windows.h>

#include "PortMap.h"
#include "SerialLine.h"
#include "TextConvert.h"

namespace {

static_assert(kPurgeTxClear == PURGE_TXCLEAR && kPurgeRxClear == PURGE_RXCLEAR,
              "our purge flags are the system's");

[[noreturn]] void Raise(DWORD error) {
    throw CSerialException(static_cast<int>(error), SystemErrorText(error));
}

[[noreturn]] void RaiseLast() {
    Raise(GetLastError());
}

// "COMn" or "\\.\COMn" (any case, n from 1) as the path to open; nothing for any other name, so
// that no other kind of device is ever opened for writing.
bool ComPath(const std::string& device, std::wstring& path) {
    const std::string prefix = "\\\\.\\";
    const std::string name = device.rfind(prefix, 0) == 0 ? device.substr(prefix.size()) : device;
    if (name.size() < 4 || name.size() > 6 || name[3] == '0')
        return false;
    for (std::size_t i = 0; i < 3; ++i)
        if ((name[i] & ~0x20) != "COM"[i])
            return false;
    for (std::size_t i = 3; i < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9')
            return false;
    // The form that reaches COM10 and above too.
    path = L"\\\\.\\COM" + std::wstring(name.begin() + 3, name.end());
    return true;
}

// Opens path exclusively and sets the line up; the handle, or CSerialException with the code of
// the call that failed (nothing left open then).
HANDLE OpenPort(const std::wstring& path) {
    // No sharing: a port another program holds fails with ERROR_ACCESS_DENIED.
    const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        RaiseLast();
    auto fail = [&] {
        const DWORD error = GetLastError();
        CloseHandle(handle);
        Raise(error);
    };

    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(handle, &dcb))
        fail();
    dcb.BaudRate = CBR_9600;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    // Flow control off; DTR and RTS control stay as the port had them.
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    if (!SetCommState(handle, &dcb))
        fail();

    // All zero, as on Linux: no time-outs left over from the port's last user.
    COMMTIMEOUTS none{};
    if (!SetCommTimeouts(handle, &none))
        fail();
    return handle;
}

class Win32Line final : public SerialLine {
public:
    explicit Win32Line(HANDLE handle) : m_handle(handle) {}
    ~Win32Line() override { CloseHandle(m_handle); }

    SerialTimeouts GetTimeouts() override {
        COMMTIMEOUTS native{};
        if (!GetCommTimeouts(m_handle, &native))
            RaiseLast();
        SerialTimeouts t;
        t.ReadIntervalTimeout = native.ReadIntervalTimeout;
        t.ReadTotalTimeoutMultiplier = native.ReadTotalTimeoutMultiplier;
        t.ReadTotalTimeoutConstant = native.ReadTotalTimeoutConstant;
        t.WriteTotalTimeoutMultiplier = native.WriteTotalTimeoutMultiplier;
        t.WriteTotalTimeoutConstant = native.WriteTotalTimeoutConstant;
        return t;
    }

    void SetTimeouts(const SerialTimeouts& t) override {
        COMMTIMEOUTS native{};
        native.ReadIntervalTimeout = t.ReadIntervalTimeout;
        native.ReadTotalTimeoutMultiplier = t.ReadTotalTimeoutMultiplier;
        native.ReadTotalTimeoutConstant = t.ReadTotalTimeoutConstant;
        native.WriteTotalTimeoutMultiplier = t.WriteTotalTimeoutMultiplier;
        native.WriteTotalTimeoutConstant = t.WriteTotalTimeoutConstant;
        if (!SetCommTimeouts(m_handle, &native))
            RaiseLast();
    }

    void Purge(unsigned flags) override {
        // Two requests, output first, so that a reply to what was still going out cannot slip in.
        if ((flags & kPurgeTxClear) && !PurgeComm(m_handle, PURGE_TXCLEAR))
            RaiseLast();
        if ((flags & kPurgeRxClear) && !PurgeComm(m_handle, PURGE_RXCLEAR))
            RaiseLast();
    }

    unsigned Write(const void* data, unsigned count) override {
        // A synchronous write moves every byte unless the write time-outs run out first.
        DWORD moved = 0;
        if (count != 0 && !WriteFile(m_handle, data, count, &moved, nullptr))
            RaiseLast();
        return moved;
    }

    unsigned Read(void* data, unsigned count) override {
        if (count == 0)
            return 0;
        DWORD got = 0;
        if (!ReadFile(m_handle, data, count, &got, nullptr))
            RaiseLast();
        return got;
    }

private:
    HANDLE m_handle;
};

} // namespace

std::string SerialLines::NameOfCom(int portNumber) {
    return PortMap::DeviceFor(portNumber);
}

std::unique_ptr<SerialLine> SerialLines::OpenDevice(const std::string& device) {
    std::wstring path;
    if (!ComPath(device, path))
        Raise(ERROR_INVALID_NAME);
    return std::make_unique<Win32Line>(OpenPort(path));
}

void SerialLines::RaiseNotOpen() {
    Raise(ERROR_INVALID_HANDLE);
}
