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
    m_chip.Expire(now);
    SendDue(now);
    NoiseIfDue(now);
    return NextWake();
}

void Simulator::ServiceLine(const pollfd* fds) {
    std::vector<uint8_t> input;
    m_line.Service(fds, input);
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
    std::vector<uint8_t> reply;
    // Each byte goes to the chip at once, stamped with the time it will have crossed the line;
    // its reply is scheduled from that time, so nothing reaches the program any earlier than
    // on a real line, and there is one wake-up less for each frame.
    for (const uint8_t byte : bytes) {
        const Clock::time_point arrival = m_rx.Next(seen);
        m_chip.Receive(byte, arrival, reply);
        m_lastActivity = arrival;
        if (!reply.empty()) {
            QueueReply(reply, arrival);
            reply.clear();
        }
    }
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
    if (!m_outgoing.empty())
        wake = std::min(wake, m_outgoing.front().due);
    if (m_options.noise && m_outgoing.empty() && wake == Clock::time_point::max())
        wake = m_lastActivity + kNoiseQuiet;
    wake = std::min(wake, m_line.WakeBy());
    return wake;
}

} // namespace xq520sim
