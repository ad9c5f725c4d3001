// SPDX-License-Identifier: MIT
// Waiting out what the chip still sends for an exchange that was cut, before an answer on the line
// is trusted.
//
// A program killed in the middle of a byte transfer, or an exchange that timed out, leaves the
// chip sending: up to a whole chunk (255 bytes, about 270 ms at 9600 baud) after its frame. The
// next exchange's purge runs before those bytes arrive, so its read would take them as the answer.
// Every front end settles the line once after opening it, and the window again after an exchange
// failed: the bytes still coming are read and dropped until the line has been quiet for a few
// character times, never longer than the chip can still owe. The exchanges' own calls on the line
// stay as they are.
#pragma once

#include "SerialPort.h"

#include <cstdint>

namespace ChipLink {

// How long a device line must be quiet. A chip that is sending keeps the line busy every 1.04 ms,
// but a USB adapter hands the host what it received in packets, when its latency timer runs out
// (16 ms by default on the most common ones), so three character times would end the wait between
// two packets of the chunk still coming.
constexpr uint32_t kQuietMs = 20;
// Across a network server the line is quiet only when the server has had time to speak: ser2net
// sends what its device received in bursts, when its character delay (20 ms) runs out or its
// buffer of 64 bytes is full, 67 ms of a chip sending; on a loaded host the gaps grow further.
constexpr uint32_t kNetworkQuietMs = 150;
// The most the chip can still owe: a 255-byte chunk, its length byte and a completion byte, with
// room to spare.
constexpr uint32_t kSettleBoundMs = 300;
// Across a network server the chunk comes later by as much as the server holds it back.
constexpr uint32_t kNetworkSettleBoundMs = kSettleBoundMs + kNetworkQuietMs;

// Reads and drops bytes until the line has been quiet for the quiet time (kNetworkQuietMs on a
// network line), or kSettleBoundMs (kNetworkSettleBoundMs) have passed (a line that never goes
// quiet is left as it is). The port's time-outs are restored. Returns the count of bytes dropped. A
// failing port raises CSerialException.
unsigned SettleLine(CSerialPort& port);

} // namespace ChipLink
