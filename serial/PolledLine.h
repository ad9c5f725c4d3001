// SPDX-License-Identifier: MIT
// The Windows time-outs for lines whose OS has none of its own (a termios device, a socket): kept
// here once, reads over two small primitives that each such line provides.
#pragma once

#include "SerialLine.h"

#include <chrono>
#include <cstdint>

class PolledLine : public SerialLine {
public:
    SerialTimeouts GetTimeouts() override { return m_timeouts; }
    void SetTimeouts(const SerialTimeouts& t) override { m_timeouts = t; }

    // A read of k bytes returns when all k have come, after more than the interval between two
    // bytes, or when the total has passed (SerialPort.h). The line need not wake per byte: it is
    // asked to wait for all the bytes still wanted, and looked at every quarter of the interval,
    // so that the interval is kept to within that much: a read never ends before the interval
    // has passed, and may end up to a quarter of it later.
    unsigned Read(void* data, unsigned count) final;

protected:
    // When a write of count bytes must end under the write time-outs, in deadline; false when
    // they set no limit.
    bool WriteDeadline(unsigned count, std::chrono::steady_clock::time_point& deadline) const;

    // Waits up to timeoutMs (-1: no limit) until about `wanted` bytes are waiting, or the line
    // has hung up; a line may wake sooner, with fewer. The caller reads what there is.
    virtual void WaitReadable(int timeoutMs, unsigned wanted) = 0;
    // Takes up to count bytes already received, without waiting; 0 when none has come.
    // Raises CSerialException with EIO once the line has hung up and nothing is left to read.
    virtual unsigned ReadWaiting(uint8_t* data, unsigned count) = 0;

private:
    SerialTimeouts m_timeouts;
};
