// SPDX-License-Identifier: MIT
// The Windows time-outs for lines whose OS has none of its own (a termios device, a socket): kept
// here once, reads over a small source of time, waits and bytes that each such line provides.
#pragma once

#include "SerialLine.h"

#include <chrono>
#include <cstdint>

// What the read time-outs stand on. A line gives its own waits and bytes over the steady clock;
// a test gives a clock of its own, so that the rules run without a device and without sleeping.
class PolledSource {
public:
    using Clock = std::chrono::steady_clock;

    virtual Clock::time_point Now() const { return Clock::now(); }
    // Waits until about `wanted` bytes are waiting, the line has hung up, or deadline has come
    // (Clock::time_point::max(): no limit). A source may wake sooner, with fewer; the caller
    // reads what there is.
    virtual void WaitReadableUntil(Clock::time_point deadline, unsigned wanted) = 0;
    // Takes up to count bytes already received, without waiting; 0 when none has come.
    // Raises CSerialException with EIO once the line has hung up and nothing is left to read.
    virtual unsigned ReadWaiting(uint8_t* data, unsigned count) = 0;

protected:
    ~PolledSource() = default;
};

// A read of count bytes under t (SerialPort.h): returns when all have come, after more than the
// interval between two bytes, or when the total has passed. The source need not wake per byte: it
// is asked to wait for all the bytes still wanted, and looked at every quarter of the interval,
// so that the interval is kept to within that much: a read never ends before the interval has
// passed, and may end up to a quarter of it later.
unsigned ReadUnderTimeouts(PolledSource& source, const SerialTimeouts& t, uint8_t* data,
                           unsigned count);

class PolledLine : public SerialLine, protected PolledSource {
public:
    SerialTimeouts GetTimeouts() override { return m_timeouts; }
    void SetTimeouts(const SerialTimeouts& t) override { m_timeouts = t; }

    unsigned Read(void* data, unsigned count) final {
        return ReadUnderTimeouts(*this, m_timeouts, static_cast<uint8_t*>(data), count);
    }

protected:
    // When a write of count bytes must end under the write time-outs, in deadline; false when
    // they set no limit.
    bool WriteDeadline(unsigned count, Clock::time_point& deadline) const;

    void WaitReadableUntil(Clock::time_point deadline, unsigned wanted) final;
    // The line's wait: up to timeoutMs (-1: no limit), as WaitReadableUntil.
    virtual void WaitReadable(int timeoutMs, unsigned wanted) = 0;

private:
    SerialTimeouts m_timeouts;
};
