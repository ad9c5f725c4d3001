// SPDX-License-Identifier: MIT
// Reading and writing the pseudo-terminal's master.
#include "PtyLine.h"

#include <cerrno>
#include <unistd.h>

namespace xq520sim {

void PtyLine::AddPollFds(std::vector<pollfd>& fds) {
    const bool quiet = std::chrono::steady_clock::now() < m_quietUntil;
    fds.push_back({quiet ? -1 : m_master, POLLIN, 0});
}

void PtyLine::Service(const pollfd* fds, std::vector<uint8_t>& data) {
    if (fds[0].revents & POLLIN) {
        uint8_t buffer[4096];
        // Bounded, so that a program flooding the line cannot hold replies and signals off.
        for (int reads = 0; reads < 16; ++reads) {
            const ssize_t n = read(m_master, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return;
            data.insert(data.end(), buffer, buffer + n);
        }
    } else if (fds[0].revents & (POLLHUP | POLLERR)) {
        // Only when no slave is open; we hold one, so this is brief if it happens at all.
        m_quietUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
    }
}

std::chrono::steady_clock::time_point PtyLine::WakeBy() const {
    return m_quietUntil > std::chrono::steady_clock::now()
               ? m_quietUntil
               : std::chrono::steady_clock::time_point::max();
}

std::size_t PtyLine::Send(const uint8_t* bytes, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = write(m_master, bytes + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

} // namespace xq520sim
