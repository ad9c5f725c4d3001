// SPDX-License-Identifier: MIT
// The read time-out rules of PolledLine.
#include "PolledLine.h"

#include <algorithm>
#include <chrono>
#include <climits>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Rounded up, so that a wake-up never comes before the deadline.
int MillisecondsUntil(Clock::time_point deadline, Clock::time_point now) {
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - now).count();
    if (left <= 0)
        return 0;
    return static_cast<int>(std::min<long long>((left + 999) / 1000, INT_MAX));
}

} // namespace

bool PolledLine::WriteDeadline(unsigned count, Clock::time_point& deadline) const {
    const uint64_t total = uint64_t{m_timeouts.WriteTotalTimeoutConstant} +
                           uint64_t{count} * m_timeouts.WriteTotalTimeoutMultiplier;
    deadline = Clock::now() + milliseconds(total);
    return total != 0;
}

unsigned PolledLine::Read(void* data, unsigned count) {
    if (count == 0)
        return 0;
    auto* bytes = static_cast<uint8_t*>(data);
    const SerialTimeouts& t = m_timeouts;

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
    const int lookEvery =
        std::max<int>(1, static_cast<int>(std::min<uint32_t>(t.ReadIntervalTimeout / 4, INT_MAX)));
    const Clock::time_point start = Clock::now();
    const Clock::time_point totalDeadline = start + milliseconds(totalMs);
    Clock::time_point lastByte = start;

    unsigned got = 0;
    for (;;) {
        const unsigned n = ReadWaiting(bytes + got, count - got);
        const Clock::time_point now = Clock::now();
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

        int wait = -1;
        auto until = [&](int ms) { wait = wait < 0 ? ms : std::min(wait, ms); };
        if (hasTotal)
            until(MillisecondsUntil(totalDeadline, now));
        if (hasInterval) {
            if (got > 0)
                until(MillisecondsUntil(lastByte + interval, now));
            until(lookEvery);
        }
        WaitReadable(wait, count - got);
    }
    return got;
}
