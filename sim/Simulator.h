// SPDX-License-Identifier: MIT
// The simulator's line: moves bytes between the pseudo-terminal and the chip model, paced as on a
// 9600-baud line, with the line faults of the command line.
#pragma once

#include "ChipModel.h"
#include "LineSpeed.h"
#include "SimLine.h"
#include "SimOptions.h"

#include <atomic>
#include <deque>
#include <random>

namespace xq520sim {

class Trace;

// One direction of the line: when each byte has fully crossed it. Paced, a byte takes its time on
// the line (LineSpeed.h), and waits for the one before it; unpaced, it is there when it is ready.
class LineSchedule {
public:
    static constexpr Clock::duration kByteTime = LineSpeed::kByteTime;

    explicit LineSchedule(bool paced) : m_paced(paced) {}
    // Nothing is on the line any more.
    void Clear() { m_free = {}; }
    // When a byte ready at ready, after extra more, has crossed the line.
    Clock::time_point Next(Clock::time_point ready, Clock::duration extra = {}) {
        m_free = std::max(m_free, ready) + extra + (m_paced ? kByteTime : Clock::duration{});
        return m_free;
    }

private:
    bool m_paced;
    Clock::time_point m_free{};
};

class Simulator {
public:
    // line: the pseudo-terminal or the RFC 2217 server; trace may be nullptr.
    Simulator(const SimOptions& options, ChipModel& chip, SimLine& line, Trace* trace);

#ifdef _WIN32
    // Serves the line until stop holds a signal's number (set by a console control handler);
    // returns it.
    int Run(const std::atomic<int>& stop);
#else
    // Serves the line until a signal arrives on signalFd (a signalfd); returns its number.
    int Run(int signalFd);
#endif

    static constexpr Clock::duration kNoiseQuiet = std::chrono::milliseconds(250);

private:
    // A byte on the line, either way, and when it will have crossed it.
    struct Timed {
        uint8_t byte;
        Clock::time_point due;
    };

    // Does what is due at this moment; returns when the loop must look again (max: on input).
    Clock::time_point Step();
    // After a wait, with the descriptors of the line's AddPollFds and their revents.
    void ServiceLine(const pollfd* fds);
    void TakeInput(const std::vector<uint8_t>& bytes);
    void FeedDue(Clock::time_point now);
    // Drops what a departed client sent and was owed; true when one has gone.
    bool ForgetIfClientGone();
    void QueueReply(const std::vector<uint8_t>& reply, Clock::time_point ready);
    void SendDue(Clock::time_point now);
    void NoiseIfDue(Clock::time_point now);
    Clock::time_point NextWake() const;

    const SimOptions& m_options;
    ChipModel& m_chip;
    SimLine& m_line;
    Trace* m_trace;

    LineSchedule m_rx;
    LineSchedule m_tx;
    std::deque<Timed> m_incoming;
    std::deque<Timed> m_outgoing;
    long m_replies = 0;
    Clock::time_point m_lastActivity;
    std::minstd_rand m_noise{520};
};

} // namespace xq520sim
