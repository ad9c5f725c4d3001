// SPDX-License-Identifier: MIT
// The read time-out rules of PolledLine.
#include "PolledLine.h"

#include "PollWait.h"

#include <algorithm>
#include <chrono>

namespace {
using Clock = PolledSource::Clock;
using std::chrono::milliseconds;
} // namespace

bool PolledLine::WriteDeadline(unsigned count, Clock::time_point& deadline) const {
    const uint64_t total = uint64_t{m_timeouts.WriteTotalTimeoutConstant} +
                           uint64_t{count} * m_timeouts.WriteTotalTimeoutMultiplier;
    deadline = Now() + milliseconds(total);
    return total != 0;
}

void PolledLine::WaitReadableUntil(Clock::time_point deadline, unsigned wanted) {
    WaitReadable(
        deadline == Clock::time_point::max() ? -1 : SerialPoll::MillisecondsUntil(deadline, Now()),
        wanted);
}

unsigned ReadUnderTimeouts(PolledSource& source, const SerialTimeouts& t, uint8_t* bytes,
                           unsigned count) {
    if (count == 0)
        return 0;

    // Windows' special cases: an interval of kMaxTimeout with no totals returns at once with what
    // is waiting; with a multiplier of kMaxTimeout as well, it waits up to the constant for a
    // first byte.
    const bool returnAtOnce = t.ReadIntervalTimeout == kMaxTimeout &&
                              t.ReadTotalTimeoutMultiplier == 0 && t.ReadTotalTimeoutConstant == 0;
    const bool firstByteOnly =
        t.ReadIntervalTimeout == kMaxTimeout && t.ReadTotalTimeoutMultiplier == kMaxTimeout &&
        t.ReadTotalTimeoutConstant != 0 && t.ReadTotalTimeoutConstant != kMaxTimeout;

    const uint64_t totalMs = uint64_t{t.ReadTotalTimeoutConstant} +
                             (firstByteOnly ? 0 : uint64_t{count} * t.ReadTotalTimeoutMultiplier);
    const bool hasTotal = totalMs != 0;
    const bool hasInterval = t.ReadIntervalTimeout != 0 && t.ReadIntervalTimeout != kMaxTimeout;
    const milliseconds interval(hasInterval ? t.ReadIntervalTimeout : 0);
    // How often a line that is sending more slowly than asked is looked at.
    const milliseconds lookEvery(std::max<uint32_t>(1, t.ReadIntervalTimeout / 4));
    const Clock::time_point start = source.Now();
    const Clock::time_point totalDeadline = start + milliseconds(totalMs);
    Clock::time_point lastByte = start;

    unsigned got = 0;
    for (;;) {
        const unsigned n = source.ReadWaiting(bytes + got, count - got);
        const Clock::time_point now = source.Now();
        if (n > 0) {
            got += n;
            lastByte = now;
            if (got == count)
                break;
        }
        if (returnAtOnce || (firstByteOnly && got > 0))
            break;
        if (hasTotal && now >= totalDeadline)
            break;
        if (hasInterval && got > 0 && n == 0 && now >= lastByte + interval)
            break;

        Clock::time_point until = Clock::time_point::max();
        if (hasTotal)
            until = totalDeadline;
        if (hasInterval) {
            if (got > 0)
                until = std::min(until, lastByte + interval);
            until = std::min(until, now + lookEvery);
        }
        source.WaitReadableUntil(until, count - got);
    }
    return got;
}
