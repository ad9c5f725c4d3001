// SPDX-License-Identifier: MIT
// The simulator's line discipline: input, replies on their schedule, faults. The loop that
// waits for them is per OS (SimulatorRunPosix.cpp, SimulatorRunWindows.cpp).
#include "Simulator.h"

#include "Trace.h"

namespace xq520sim {

Simulator::Simulator(const SimOptions& options, ChipModel& chip, SimLine& line, Trace* trace)
    : m_options(options), m_chip(chip), m_line(line), m_trace(trace), m_rx(!options.fast),
      m_tx(!options.fast), m_lastActivity(Clock::now()) {}

Clock::time_point Simulator::Step() {
    const Clock::time_point now = Clock::now();
    ForgetIfClientGone(); // a send may have found the client gone
    FeedDue(now);
    m_chip.Expire(now);
    SendDue(now);
    NoiseIfDue(now);
    return NextWake();
}

void Simulator::ServiceLine(const pollfd* fds) {
    std::vector<uint8_t> input;
    m_line.Service(fds, input);
    // A client goes before a newcomer is taken, so all input of this round is the departed one's.
    if (ForgetIfClientGone())
        input.clear();
    if (m_line.TakeTransmitPurge()) {
        if (m_trace != nullptr && !m_outgoing.empty())
            m_trace->Line("purge", {}, "replies not yet sent dropped");
        m_outgoing.clear();
    }
    if (!input.empty())
        TakeInput(input);
}

void Simulator::TakeInput(const std::vector<uint8_t>& bytes) {
    const Clock::time_point seen = Clock::now();
    for (const uint8_t byte : bytes) {
        m_incoming.push_back({byte, m_rx.Next(seen)});
        m_lastActivity = m_incoming.back().due;
    }
    FeedDue(seen);
}

void Simulator::FeedDue(Clock::time_point now) {
    // A byte reaches the chip only once it has crossed the line, so that a client leaving takes
    // back what is still on its way. Each is stamped with its own crossing time and its reply
    // scheduled from then: a late feed delays no reply on the line.
    std::vector<uint8_t> reply;
    while (!m_incoming.empty() && m_incoming.front().due <= now) {
        const Timed in = m_incoming.front();
        m_incoming.pop_front();
        m_chip.Receive(in.byte, in.due, reply);
        if (!reply.empty()) {
            QueueReply(reply, in.due);
            reply.clear();
        }
    }
}

bool Simulator::ForgetIfClientGone() {
    if (!m_line.TakeClientGone())
        return false;
    if (m_trace != nullptr) {
        std::vector<uint8_t> in;
        for (const Timed& t : m_incoming)
            in.push_back(t.byte);
        std::vector<uint8_t> out;
        for (const Timed& t : m_outgoing)
            out.push_back(t.byte);
        if (!in.empty())
            m_trace->Line("drop", in, "client gone before these reached the chip");
        if (!out.empty())
            m_trace->Line("drop", out, "replies for a client that has gone");
    }
    m_incoming.clear();
    m_outgoing.clear();
    m_rx.Clear();
    m_tx.Clear();
    m_chip.Abandon();
    return true;
}

void Simulator::QueueReply(const std::vector<uint8_t>& reply, Clock::time_point ready) {
    const bool mute =
        m_options.silent || (m_options.stallAfter >= 0 && m_replies >= m_options.stallAfter);
    if (mute) {
        if (m_trace != nullptr)
            m_trace->Line("mute", reply, "not sent");
        return;
    }
    ++m_replies;
    if (m_trace != nullptr)
        m_trace->Line("out", reply);
    const Clock::duration gap = std::chrono::milliseconds(m_options.gapMs);
    for (std::size_t i = 0; i < reply.size(); ++i) {
        const Clock::time_point due = m_tx.Next(ready, i > 0 ? gap : Clock::duration{});
        m_outgoing.push_back({reply[i], due});
        m_lastActivity = due;
    }
}

void Simulator::SendDue(Clock::time_point now) {
    uint8_t buffer[4096] = {};
    std::size_t count = 0;
    while (!m_outgoing.empty() && m_outgoing.front().due <= now && count < sizeof buffer) {
        buffer[count++] = m_outgoing.front().byte;
        m_outgoing.pop_front();
    }
    if (count == 0)
        return;
    const std::size_t done = m_line.Send(buffer, count);
    // A full terminal buffer, or no client, means nobody reads the line: the bytes are gone, as
    // on a wire.
    if (done < count && m_trace != nullptr)
        m_trace->Line("lost", std::vector<uint8_t>(buffer + done, buffer + count),
                      "nobody reading");
}

void Simulator::NoiseIfDue(Clock::time_point now) {
    if (!m_options.noise || !m_outgoing.empty() || m_chip.Deadline() != Clock::time_point::max() ||
        now < m_lastActivity + kNoiseQuiet)
        return;
    const auto byte = static_cast<uint8_t>(m_noise());
    if (m_trace != nullptr)
        m_trace->Line("noise", {byte});
    m_outgoing.push_back({byte, m_tx.Next(now)});
    m_lastActivity = m_outgoing.back().due;
}

Clock::time_point Simulator::NextWake() const {
    Clock::time_point wake = m_chip.Deadline();
    // Input is fed when the last byte that came with it has crossed the line: one wake-up for
    // each write of the host, not one for each byte.
    if (!m_incoming.empty())
        wake = std::min(wake, m_incoming.back().due);
    if (!m_outgoing.empty())
        wake = std::min(wake, m_outgoing.front().due);
    if (m_options.noise && m_outgoing.empty() && wake == Clock::time_point::max())
        wake = m_lastActivity + kNoiseQuiet;
    wake = std::min(wake, m_line.WakeBy());
    return wake;
}

} // namespace xq520sim
