// SPDX-License-Identifier: MIT
// The simulator's event loop: input, replies on their schedule, faults, signals.
#include "Simulator.h"

#include "Trace.h"

#include <cerrno>
#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace xq520sim {

namespace {

timespec ToTimespec(Clock::duration d) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
    return timespec{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
}

} // namespace

Simulator::Simulator(const SimOptions& options, ChipModel& chip, int master, Trace* trace)
    : m_options(options), m_chip(chip), m_master(master), m_trace(trace), m_rx(!options.fast),
      m_tx(!options.fast), m_lastActivity(Clock::now()) {}

int Simulator::Run(int signalFd) {
    for (;;) {
        const Clock::time_point now = Clock::now();
        m_chip.Expire(now);
        SendDue(now);
        NoiseIfDue(now);

        // Every due time comes from the absolute schedule, so a late wake-up delays one byte
        // and is never carried into the next.
        const Clock::time_point wake = NextWake();
        timespec timeout{};
        const timespec* timeoutArg = nullptr;
        if (wake != Clock::time_point::max()) {
            const Clock::time_point after = Clock::now();
            timeout = ToTimespec(wake > after ? wake - after : Clock::duration{});
            timeoutArg = &timeout;
        }
        pollfd fds[2] = {{m_master, POLLIN, 0}, {signalFd, POLLIN, 0}};
        if (now < m_masterQuietUntil)
            fds[0].fd = -1;
        const int rc = ppoll(fds, 2, timeoutArg, nullptr);
        if (rc < 0 && errno != EINTR)
            return 0;
        if (rc <= 0)
            continue;
        if (fds[1].revents & POLLIN) {
            signalfd_siginfo info{};
            if (read(signalFd, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
                return static_cast<int>(info.ssi_signo);
        }
        if (fds[0].revents & POLLIN) {
            TakeInput();
        } else if (fds[0].revents & (POLLHUP | POLLERR)) {
            // Only when no slave is open; we hold one, so this is brief if it happens at all.
            m_masterQuietUntil = Clock::now() + std::chrono::milliseconds(20);
        }
    }
}

void Simulator::TakeInput() {
    uint8_t buffer[4096];
    // Bounded, so that a program flooding the line cannot hold replies and signals off.
    for (int reads = 0; reads < 16; ++reads) {
        const ssize_t n = read(m_master, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        const Clock::time_point seen = Clock::now();
        std::vector<uint8_t> reply;
        // Each byte goes to the chip at once, stamped with the time it will have crossed the line;
        // its reply is scheduled from that time, so nothing reaches the program any earlier than
        // on a real line, and there is one wake-up less for each frame.
        for (ssize_t i = 0; i < n; ++i) {
            const Clock::time_point arrival = m_rx.Next(seen);
            m_chip.Receive(buffer[i], arrival, reply);
            m_lastActivity = arrival;
            if (!reply.empty()) {
                QueueReply(reply, arrival);
                reply.clear();
            }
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
    uint8_t buffer[4096];
    std::size_t count = 0;
    while (!m_outgoing.empty() && m_outgoing.front().due <= now && count < sizeof buffer) {
        buffer[count++] = m_outgoing.front().byte;
        m_outgoing.pop_front();
    }
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = write(m_master, buffer + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    // A full terminal buffer means nobody reads the line: the bytes are gone, as on a wire.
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
    if (m_masterQuietUntil > Clock::now())
        wake = std::min(wake, m_masterQuietUntil);
    return wake;
}

} // namespace xq520sim
