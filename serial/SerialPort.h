// SPDX-License-Identifier: MIT
// The serial port the chip is wired to, and the exception every failing port call raises.
//
// A port is named by its COM number. On Linux, COMn is the device that the link
// $XDG_CONFIG_HOME/xq520dbg/ports/COMn names (default ~/.config/xq520dbg/ports/COMn), and
// /dev/ttyS<n-1> where there is no such link (see PortMap.h). On Windows it is the device \\.\COMn,
// every code is GetLastError()'s, and an open failure carries the system's text alone.
//
// Read time-outs keep their Windows meaning, because the chip protocol is written against it:
// a Read of k bytes returns when all k have come; or with fewer when more than
// ReadIntervalTimeout ms pass between two bytes (counted from the first byte; 0 = unused); or when
// ReadTotalTimeoutConstant + k * ReadTotalTimeoutMultiplier ms have passed in all (both 0 = no
// total limit). An interval of kMaxTimeout with both totals 0 returns at once with what is waiting.
// Coming back short is not an error; the caller compares the count.
#pragma once

#include "LineRecord.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

// The five time-out fields of the Windows communications API, in milliseconds, with their Windows
// meaning. Named our own way so that a file may include <windows.h> beside this header.
struct SerialTimeouts {
    uint32_t ReadIntervalTimeout = 0;
    uint32_t ReadTotalTimeoutMultiplier = 0;
    uint32_t ReadTotalTimeoutConstant = 0;
    uint32_t WriteTotalTimeoutMultiplier = 0;
    uint32_t WriteTotalTimeoutConstant = 0;
};

// The largest time-out value; the special cases above use it.
constexpr uint32_t kMaxTimeout = 0xFFFFFFFFu;

// Purge flags, with the system's values; combine with |. Output is always dropped before input.
constexpr unsigned kPurgeTxClear = 0x0004;
constexpr unsigned kPurgeRxClear = 0x0008;

#ifndef _WIN32
// The Windows names, for tools written against them; on Windows <windows.h> has them.
using COMMTIMEOUTS = SerialTimeouts;
constexpr uint32_t MAXDWORD = kMaxTimeout;
constexpr unsigned PURGE_TXCLEAR = kPurgeTxClear;
constexpr unsigned PURGE_RXCLEAR = kPurgeRxClear;
#endif

class SerialLine;

class CSerialException : public std::exception {
public:
    // message: the system's text for errorCode (cut to 4096 characters).
    explicit CSerialException(int errorCode, std::wstring message);
    int GetErrorCode() const;                   // errno on Linux, GetLastError() on Windows
    std::wstring GetErrorMessage() const;       // the system's text, at most 4096 characters
    const char* what() const noexcept override; // the same text in UTF-8

    static constexpr std::size_t kMaxMessage = 4096;

private:
    int m_errorCode;
    std::wstring m_message;
    std::string m_what;
};

// One serial line. Not copyable; closed when constructed and when destroyed.
// What carries the bytes is chosen at open from the name (SerialLine.h): a device, or a network
// line (rfc2217://HOST:PORT).
// Every member but IsOpen and Close raises CSerialException on failure, and on a closed port.
// Tests script a chip with a SerialLine of their own, given to OpenLine; Open and OpenDevice are
// virtual so that a test's port can choose that line when the code under test opens a COM number.
class CSerialPort {
public:
    CSerialPort();
    virtual ~CSerialPort();
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    // Opens COM portNumber: 9600 baud, 8 data bits, no parity, one stop bit, raw, RTS/CTS and
    // XON/XOFF off, DTR and RTS left as they were, exclusive (a port held elsewhere fails with
    // EBUSY). Time-outs start all zero. The COM number is looked up in the port map first (it may
    // name a device or a network line). On Linux a failure's message is the system's text, ": "
    // and the device path that was tried.
    virtual void Open(int portNumber);
    // Opens a line by name with the same settings, exclusivity and errors as Open(int): a device
    // path on Linux (/dev/ttyUSB0, /dev/serial/by-id/...), "COMn" or "\\.\COMn" on Windows, and
    // rfc2217://HOST:PORT on both.
    virtual void OpenDevice(const std::string& device);
    // Opens with a line made elsewhere (a test's scripted chip, a line wrapped to watch it) under
    // name, which DevicePath then gives; the port owns the line from here. Public because the port
    // only forwards to its line and keeps nothing a foreign line could break.
    void OpenLine(std::unique_ptr<SerialLine> line, const std::string& name);
    bool IsOpen() const;
    void Close(); // never throws

    void GetTimeouts(SerialTimeouts& t);
    void SetTimeouts(const SerialTimeouts& t);

    // Drops bytes not yet sent (kPurgeTxClear) and bytes received but not yet read
    // (kPurgeRxClear).
    void Purge(unsigned flags);

    // Writes every byte, looping over partial writes, and returns the count written: all of
    // them, unless write time-outs are set and run out first. A line that went away raises.
    unsigned Write(const void* data, unsigned count);

    // Reads up to count bytes under the read time-outs above; returns the count read.
    // A line that went away (hang-up) raises CSerialException with EIO.
    unsigned Read(void* data, unsigned count);

    // The name that the last Open tried (empty before the first): for a COM number the device
    // path or network name it maps to.
    const std::string& DevicePath() const { return m_devicePath; }

    // Every Write and Read that reached the line, for whoever attaches to it; kept across opens.
    LineRecord& Record() { return m_record; }

private:
    SerialLine& Line() const;
    void Note(LineEntry::Kind kind, const void* bytes, unsigned count, unsigned asked,
              unsigned done, bool failed) const;

    std::unique_ptr<SerialLine> m_line;
    std::string m_devicePath;
    LineRecord m_record;
};
