// SPDX-License-Identifier: MIT
// The port xq520ctl talks through: the serial layer's port, whose record of the line it reads to
// trace every byte on request and to know whether the chip may still be owed a chunk.
// (The file data a transfer moves is counted by the chip layer: ChipLink::TransferObserver.)
#pragma once

#include "SerialPort.h"

#include <chrono>
#include <cstdint>
#include <cstdio>

class LinePort : public CSerialPort, private LineRecord::Reader {
public:
    using Clock = std::chrono::steady_clock;

    LinePort() { Record().Attach(*this); }
    ~LinePort() override { Record().Detach(*this); }
    LinePort(const LinePort&) = delete;
    LinePort& operator=(const LinePort&) = delete;

    // Trace lines go to out ("  12.481 > 57 AB 01  QueryVersion"), times counted from start.
    void TraceTo(std::FILE* out, Clock::time_point start);

    // The ChipLink operation about to run: its name marks its first frame in the trace.
    void BeginOperation(const char* name);

    // Whether the chip was asked for a chunk of write data (RequestWriteData sent) and has not
    // acknowledged one (ByteWriteNext unanswered): a chip short of some of the chunk takes
    // the next bytes on the line as that data, commands too, until the chunk is full. A chunk
    // written whole may still have been lost on the way, across a network server that went away.
    bool ChunkOwed() const { return m_chunkOwed; }

private:
    // Which write is no frame although it may start with 57 AB: a parameter sent apart from its
    // frame, or a chunk of write data.
    enum class Expect { Nothing, Parameter, WriteLength, WriteChunk, ChunkAcknowledged };

    void OnLine(const LineEntry& entry) override;
    void Wrote(const LineEntry& entry);
    void ReadBack(const LineEntry& entry);
    void TraceBytes(Clock::time_point at, char direction, const uint8_t* bytes, unsigned count,
                    const char* note);

    std::FILE* m_trace = nullptr;
    Clock::time_point m_start;
    const char* m_operation = nullptr;
    Expect m_expect = Expect::Nothing;
    bool m_chunkOwed = false;
};
