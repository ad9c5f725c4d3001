// SPDX-License-Identifier: MIT
// The port xq520ctl talks through: the serial layer's port, with every byte traced on request and
// the file data that crosses it counted for the progress bar and the acknowledged count.
#pragma once

#include "SerialPort.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>

class LinePort : public CSerialPort {
public:
    using Clock = std::chrono::steady_clock;

    // Trace lines go to out ("  12.481 > 57 AB 01  QueryVersion"), times counted from start.
    void TraceTo(std::FILE* out, Clock::time_point start);

    // The ChipLink operation about to run: its name marks its first frame in the trace.
    void BeginOperation(const char* name);

    // Called with the count of file data bytes each time a chunk of a byte-mode read has come in,
    // or a chunk of a byte-mode write has been acknowledged (its completion byte read).
    std::function<void(uint32_t)> onData;

    unsigned Write(const void* data, unsigned count) override;
    unsigned Read(void* data, unsigned count) override;

private:
    // Where a byte-mode transfer stands, followed from the frames of ChipLink.h.
    enum class Expect {
        Nothing,
        Parameter,
        ReadLength,
        ReadChunk,
        WriteLength,
        WriteChunk,
        WriteAck
    };

    void TraceBytes(char direction, const uint8_t* bytes, unsigned count, const char* note);

    std::FILE* m_trace = nullptr;
    Clock::time_point m_start;
    const char* m_operation = nullptr;
    Expect m_expect = Expect::Nothing;
    uint32_t m_chunk = 0;
};
