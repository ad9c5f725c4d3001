// SPDX-License-Identifier: MIT
// Steps that every chip exchange is built from: purge, frame writes, single-byte reads.
#pragma once

#include "ChipLink.h"

#include <cstdint>

namespace ChipLink::Frame {

// Output first, so that nothing of an abandoned exchange still goes out after the input is clean.
inline void Purge(CSerialPort& port) {
    port.Purge(kPurgeTxClear);
    port.Purge(kPurgeRxClear);
}

// One write call; true when every byte went out.
inline bool Send(CSerialPort& port, const uint8_t* data, unsigned count) {
    return port.Write(data, count) == count;
}

inline bool SendCommand(CSerialPort& port, Command code) {
    const uint8_t frame[] = {kSync1, kSync2, code};
    return Send(port, frame, sizeof frame);
}

// A one-byte parameter travels in the same write as the frame.
inline bool SendCommand(CSerialPort& port, Command code, uint8_t parameter) {
    const uint8_t frame[] = {kSync1, kSync2, code, parameter};
    return Send(port, frame, sizeof frame);
}

// byte is written only when the byte came.
inline bool ReadByte(CSerialPort& port, uint8_t& byte) {
    uint8_t got = 0;
    if (port.Read(&got, 1) != 1)
        return false;
    byte = got;
    return true;
}

// The end of most exchanges: the completion byte (its value means nothing), then GetIntStatus.
inline bool CompleteWithStatus(CSerialPort& port, uint8_t& status) {
    uint8_t completion = 0;
    return ReadByte(port, completion) && QueryIntStatus(port, status);
}

} // namespace ChipLink::Frame
