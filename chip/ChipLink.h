// SPDX-License-Identifier: MIT
// The XQ520 command layer: one free operation per exchange with the chip over an open port.
//
// Line: 9600 8N1, no flow control. Every command starts with the frame 57 AB <code>, then its
// parameters; numbers travel least significant byte first. A command with no parameter or a
// one-byte parameter goes out in one write; a longer parameter (name, offset, count) goes out in a
// second write after the 3 frame bytes. Commands that end with a completion byte (its value is
// ignored) are followed by the status step: QueryIntStatus (57 AB 22, no purge, its written count
// never compared), whose reply byte is the operation's status. "purge" below means: drop pending
// output, then pending input, as two requests.
//
// Every operation returns true when its exchange ran to its end; its out-values are written only
// then. It returns false at once, sending nothing further, when a read brings fewer bytes than
// asked (the chip was silent past the port's read time-outs) or, where noted, a write moves fewer
// bytes than asked. A failing system call raises CSerialException, which passes through unchanged.
// The layer keeps no state, never opens, closes or reconfigures the port, and never retries.
// The exchanges themselves are the portable C core's (xq520_core.h), run over the port one call
// for one call; this header gives them their C++ shape.
#pragma once

#include "ChipProtocol.h"
#include "SerialPort.h"

#include <cstdint>
#include <functional>
#include <string>

namespace ChipLink {

// Read time-outs the port must have (set by the window when it opens the port).
constexpr uint32_t kReadIntervalTimeout = XQ520_READ_INTERVAL_MS;
constexpr uint32_t kReadTotalTimeoutMultiplier = XQ520_READ_TOTAL_PER_BYTE_MS;
constexpr uint32_t kReadTotalTimeoutConstant = XQ520_READ_TOTAL_CONSTANT_MS;

// Gives an open port the read time-outs above, the write time-outs left as they are. Every front
// end calls it right after opening, so a silent chip reads the same everywhere.
void SetChipTimeouts(CSerialPort& port);

// purge; 57 AB 01; read 1 = version.
bool QueryVersion(CSerialPort& port, uint8_t& version);

// purge; 57 AB 06 value (one write); read 1 = reply (a working chip answers ~value; not checked).
bool RunTestCommand(CSerialPort& port, uint8_t value, uint8_t& reply);

// purge; 57 AB 15 mode (one write); read 1 = reply. For modes 0x05 and 0x15 the chip then sends a
// completion byte: read 1 more (a short read here is not a failure), then the status step into a
// scratch byte. reply is the first byte for every mode.
bool SetChipMode(CSerialPort& port, uint8_t mode, uint8_t& reply);

// No purge (a byte already waiting is taken as the status); 57 AB 22; read 1 = status.
bool QueryIntStatus(CSerialPort& port, uint8_t& status);

// purge; 57 AB 30; read 1 (completion); status step.
bool QueryDiskConnection(CSerialPort& port, uint8_t& status);

// purge; 57 AB 31; read 1 (completion); status step.
bool QueryDiskReady(CSerialPort& port, uint8_t& status);

// No purge; 57 AB 27 (written count compared); read 1 = length N; read N = the identification
// block. text = vendor (bytes 8-15), " ", product (16-31), " ", revision (32-35): each field ends
// at its last byte or first zero byte, spaces kept, bytes converted from the locale's character set
// (LC_CTYPE; a byte invalid there becomes U+FFFD). A block shorter than 36 bytes gives the part of
// each field that came (a field that did not come is empty); fewer bytes than announced is false.
bool ReadDiskInfo(CSerialPort& port, std::wstring& text);

// purge; 57 AB 2F; name bytes + one zero byte (one write); 57 AB 34; read 1 (completion); status
// step. Written counts compared. name holds no terminator of its own.
bool CreateChipFile(CSerialPort& port, const std::string& name, uint8_t& status);

// As CreateChipFile, with 57 AB 32 (FileOpen) in place of 57 AB 34.
bool OpenChipFile(CSerialPort& port, const std::string& name, uint8_t& status);

// purge; 57 AB 39; offset as 4 bytes; read 1 (completion); status step. Written counts compared.
bool SetFileOffset(CSerialPort& port, uint32_t offset, uint8_t& status);

// purge; 57 AB 36 01 (one write); read 1 (completion); status step. Written count compared.
bool CloseChipFile(CSerialPort& port, uint8_t& status);

// Byte-mode read of count bytes from the chip's open file at its offset into buffer (room for the
// count given). purge; 57 AB 3A; count (2 bytes); read 1 (completion); then while the status
// step gives 0x1D: 57 AB 27; read 1 = chunk length N; read N into the buffer; 57 AB 3B; read 1
// (completion). On entry count is the request; from the moment it has been sent it is the total of
// the chunks received whole. On true status is the final status (never 0x1D). A chunk longer than
// the room left keeps what fits and takes the surplus off the line; a chunk of 0 moves nothing and
// the loop goes on. A count above 65535 cannot be told to the chip: false before anything is sent,
// count unchanged. Every write's count compared, except in the status step.
bool ReadFileBytes(CSerialPort& port, uint8_t* buffer, uint32_t& count, uint8_t& status);

// Byte-mode write of count bytes of data to the chip's open file at its offset. purge; 57 AB 3C;
// count (2 bytes); read 1 (completion); then while the status step gives 0x1E: 57 AB 2D; read 1
// = how many bytes M the chip takes; write M bytes; 57 AB 3D; read 1 (completion). On true status
// is the final status (never 0x1E). A request for more than the data left ends with false before
// any byte of it is sent; a request of 0 sends no data and the loop goes on. A count above 65535:
// false before anything is sent. Every write's count compared, except in the status step.
bool WriteFileBytes(CSerialPort& port, const uint8_t* data, uint32_t count, uint8_t& status);

// While one lives, the byte transfers of its thread tell it how much file data each chunk moved:
// a read chunk once it has come in whole (the bytes kept), a write chunk once the chip has
// acknowledged it. For progress shown during a long transfer; they nest, the newest listening.
class TransferObserver {
public:
    explicit TransferObserver(std::function<void(uint32_t bytes)> onChunk);
    ~TransferObserver();
    TransferObserver(const TransferObserver&) = delete;
    TransferObserver& operator=(const TransferObserver&) = delete;

    // The newest observer of this thread tells of a chunk (nothing when there is none).
    static void Tell(uint32_t bytes);

private:
    std::function<void(uint32_t)> m_onChunk;
    TransferObserver* m_outer;
};

} // namespace ChipLink
