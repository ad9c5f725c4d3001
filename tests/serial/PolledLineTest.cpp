// SPDX-License-Identifier: MIT
// The read time-outs of PolledLine against a line of scripted byte arrivals on a clock of the
// test's own: each Windows rule as one row, with no terminal and no sleeping.
#include "PolledLine.h"
#include "ReadTimeouts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

using Clock = PolledSource::Clock;
using std::chrono::milliseconds;

// Bytes that come at given times after the read starts; time moves only when the read waits,
// to the deadline asked or to the next arrival, whichever is first.
class ScriptedArrivals final : public PolledSource {
public:
    // at: when each byte arrives, in ms from the start.
    explicit ScriptedArrivals(std::vector<int> at) : m_at(std::move(at)) {}

    Clock::time_point Now() const override { return m_now; }

    void WaitReadableUntil(Clock::time_point deadline, unsigned /*wanted*/) override {
        ASSERT_GE(deadline, m_now) << "a wait for a deadline already past";
        Clock::time_point next = deadline;
        if (m_next < m_at.size())
            next = std::min(next, kStart + milliseconds(m_at[m_next]));
        if (next == Clock::time_point::max()) {
            waitedForever = true; // nothing more will come: the read would never end
            next = kStart + std::chrono::hours(24);
        }
        m_now = std::max(m_now, next);
    }

    unsigned ReadWaiting(uint8_t* data, unsigned count) override {
        unsigned n = 0;
        while (n < count && m_next < m_at.size() && kStart + milliseconds(m_at[m_next]) <= m_now)
            data[n++] = static_cast<uint8_t>(m_next++);
        return n;
    }

    long long ElapsedMs() const {
        return std::chrono::duration_cast<milliseconds>(m_now - kStart).count();
    }

    bool waitedForever = false;

private:
    static constexpr Clock::time_point kStart = Clock::time_point{} + std::chrono::hours(1);
    std::vector<int> m_at;
    std::size_t m_next = 0;
    Clock::time_point m_now = kStart;
};

constexpr uint32_t M = kMaxTimeout;

struct Case {
    const char* name;
    SerialTimeouts timeouts;
    unsigned count;      // bytes asked
    std::vector<int> at; // arrival of each byte, ms after the read starts
    unsigned got;        // bytes the read returns
    long long endsAfter; // ms after the start
};

TEST(PolledLineTimeouts, EachWindowsRule) {
    const Case cases[] = {
        {"all bytes come: the read ends at the last",
         ReadTimeouts(100, 20, 2000),
         3,
         {5, 6, 7},
         3,
         7},
        {"silent: the total is the constant plus the multiplier per byte",
         ReadTimeouts(100, 20, 2000),
         4,
         {},
         0,
         2080},
        {"the total cuts a slow reply", ReadTimeouts(0, 10, 100), 4, {0, 50, 300}, 2, 140},
        {"the total counts from the start, not from a byte",
         ReadTimeouts(0, 0, 100),
         3,
         {90, 99},
         2,
         100},
        {"the interval waits for the first byte as long as it takes",
         ReadTimeouts(100, 0, 0),
         3,
         {1000},
         1,
         1100},
        {"the interval counts from the last byte",
         ReadTimeouts(100, 0, 0),
         4,
         {0, 90, 180, 400},
         3,
         280},
        {"a gap just under the interval is kept", ReadTimeouts(100, 0, 0), 3, {0, 99, 198}, 3, 198},
        {"the interval ends the read before the total",
         ReadTimeouts(100, 20, 5000),
         10,
         {0, 1},
         2,
         101},
        {"the total ends the read before the interval",
         ReadTimeouts(500, 0, 200),
         10,
         {0, 150},
         2,
         200},
        {"no limits: the read waits for every byte",
         ReadTimeouts(0, 0, 0),
         3,
         {10000, 500000, 3600000},
         3,
         3600000},
        {"interval kMaxTimeout without totals: what is waiting, at once",
         ReadTimeouts(M, 0, 0),
         4,
         {0, 0, 5},
         2,
         0},
        {"interval kMaxTimeout without totals, nothing waiting",
         ReadTimeouts(M, 0, 0),
         4,
         {1},
         0,
         0},
        {"interval and multiplier kMaxTimeout: the first byte, within the constant",
         ReadTimeouts(M, M, 300),
         4,
         {40, 41},
         1,
         40},
        {"interval and multiplier kMaxTimeout, silent: the constant",
         ReadTimeouts(M, M, 300),
         4,
         {},
         0,
         300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedArrivals line(c.at);
        std::vector<uint8_t> in(c.count, 0xEE);
        const unsigned got = ReadUnderTimeouts(line, c.timeouts, in.data(), c.count);
        EXPECT_FALSE(line.waitedForever);
        EXPECT_EQ(got, c.got);
        EXPECT_EQ(line.ElapsedMs(), c.endsAfter);
        for (unsigned i = 0; i < got; ++i)
            EXPECT_EQ(in[i], i) << "byte " << i;
    }
}

} // namespace
