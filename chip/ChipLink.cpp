// SPDX-License-Identifier: MIT
// The single-step chip operations and the disk identification text.
#include "ChipLink.h"

#include "Frame.h"
#include "TextConvert.h"

#include <algorithm>
#include <array>
#include <string>

namespace ChipLink {

using namespace Frame;

namespace {

// Positions of the text fields in the disk identification block.
struct Field {
    std::size_t begin;
    std::size_t size;
};
constexpr Field kVendor{8, 8};
constexpr Field kProduct{16, 16};
constexpr Field kRevision{32, 4};

// A field ends at its last byte, at its first zero byte, or where the block ends: a block shorter
// than 36 bytes gives the part of the field that came.
std::wstring FieldText(const uint8_t* block, std::size_t length, Field field) {
    if (field.begin >= length)
        return {};
    const uint8_t* first = block + field.begin;
    const uint8_t* last = first + std::min(field.size, length - field.begin);
    return NarrowToWide(first, static_cast<std::size_t>(std::find(first, last, 0) - first));
}

// SetFileName with name, then the command that uses the name; nothing is read in between.
bool NameThenCommand(CSerialPort& port, const std::string& name, Command code, uint8_t& status) {
    Purge(port);
    if (!SendCommand(port, kSetFileName))
        return false;
    std::string withZero = name;
    withZero.push_back('\0');
    if (!Send(port, reinterpret_cast<const uint8_t*>(withZero.data()),
              static_cast<unsigned>(withZero.size())))
        return false;
    if (!SendCommand(port, code))
        return false;
    return CompleteWithStatus(port, status);
}

} // namespace

void SetChipTimeouts(CSerialPort& port) {
    SerialTimeouts timeouts;
    port.GetTimeouts(timeouts);
    timeouts.ReadIntervalTimeout = kReadIntervalTimeout;
    timeouts.ReadTotalTimeoutMultiplier = kReadTotalTimeoutMultiplier;
    timeouts.ReadTotalTimeoutConstant = kReadTotalTimeoutConstant;
    port.SetTimeouts(timeouts);
}

// The chip's short answers are read whatever the written count, so the operations up to
// QueryDiskReady leave it uncompared: a frame that did not go out shows as a read time-out.

bool QueryVersion(CSerialPort& port, uint8_t& version) {
    Purge(port);
    SendCommand(port, kGetVersion);
    return ReadByte(port, version);
}

bool RunTestCommand(CSerialPort& port, uint8_t value, uint8_t& reply) {
    Purge(port);
    SendCommand(port, kTestCommand, value);
    return ReadByte(port, reply);
}

bool SetChipMode(CSerialPort& port, uint8_t mode, uint8_t& reply) {
    Purge(port);
    SendCommand(port, kSetMode, mode);
    uint8_t first = 0;
    if (!ReadByte(port, first))
        return false;
    if (mode == 0x05 || mode == 0x15) {
        // These modes end with a completion byte; if it never comes the time-out has passed, and
        // the status query still runs.
        uint8_t completion = 0;
        port.Read(&completion, 1);
        uint8_t ignored = 0;
        if (!QueryIntStatus(port, ignored))
            return false;
    }
    reply = first;
    return true;
}

bool QueryIntStatus(CSerialPort& port, uint8_t& status) {
    SendCommand(port, kGetIntStatus);
    return ReadByte(port, status);
}

bool QueryDiskConnection(CSerialPort& port, uint8_t& status) {
    Purge(port);
    SendCommand(port, kCheckDiskConnection);
    return CompleteWithStatus(port, status);
}

bool QueryDiskReady(CSerialPort& port, uint8_t& status) {
    Purge(port);
    SendCommand(port, kCheckDiskReady);
    return CompleteWithStatus(port, status);
}

bool ReadDiskInfo(CSerialPort& port, std::wstring& text) {
    // No purge: the block is what the chip prepared during QueryDiskReady.
    if (!SendCommand(port, kReadData))
        return false;
    uint8_t length = 0;
    if (!ReadByte(port, length))
        return false;
    std::array<uint8_t, 255> block{};
    if (length > 0 && port.Read(block.data(), length) != length)
        return false;
    text = FieldText(block.data(), length, kVendor) + L' ' +
           FieldText(block.data(), length, kProduct) + L' ' +
           FieldText(block.data(), length, kRevision);
    return true;
}

bool CreateChipFile(CSerialPort& port, const std::string& name, uint8_t& status) {
    return NameThenCommand(port, name, kFileCreate, status);
}

bool OpenChipFile(CSerialPort& port, const std::string& name, uint8_t& status) {
    return NameThenCommand(port, name, kFileOpen, status);
}

bool SetFileOffset(CSerialPort& port, uint32_t offset, uint8_t& status) {
    Purge(port);
    if (!SendCommand(port, kSetOffset))
        return false;
    const uint8_t bytes[] = {static_cast<uint8_t>(offset), static_cast<uint8_t>(offset >> 8),
                             static_cast<uint8_t>(offset >> 16),
                             static_cast<uint8_t>(offset >> 24)};
    if (!Send(port, bytes, sizeof bytes))
        return false;
    return CompleteWithStatus(port, status);
}

bool CloseChipFile(CSerialPort& port, uint8_t& status) {
    Purge(port);
    if (!SendCommand(port, kFileClose, 0x01))
        return false;
    return CompleteWithStatus(port, status);
}

} // namespace ChipLink
