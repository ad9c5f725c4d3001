// SPDX-License-Identifier: MIT
// The simulator's event loop on Windows: WSAPoll over the server's sockets, looking at the stop
// flag at least every few milliseconds.
#include "Simulator.h"

#include "Trace.h"

#include <algorithm>

namespace xq520sim {

namespace {

// How long a wait may last before the stop flag is looked at again.
constexpr int kStopCheckMs = 50;

} // namespace

int Simulator::Run(const std::atomic<int>& stop) {
    for (;;) {
        if (stop.load() != 0)
            return stop.load();

        const Clock::time_point wake = Step();
        int timeoutMs = kStopCheckMs;
        if (wake != Clock::time_point::max()) {
            const auto left =
                std::chrono::duration_cast<std::chrono::microseconds>(wake - Clock::now()).count();
            // Rounded up: waking before a byte is due would only spin.
            timeoutMs = std::clamp(static_cast<int>((left + 999) / 1000), 0, kStopCheckMs);
        }
        std::vector<pollfd> fds;
        m_line.AddPollFds(fds);
        // WSAPoll takes only real sockets: the empty places are left out and put back after.
        std::vector<pollfd> live;
        for (const pollfd& p : fds)
            if (p.fd != static_cast<decltype(p.fd)>(-1))
                live.push_back(p);
        const int rc = live.empty()
                           ? (Sleep(static_cast<DWORD>(timeoutMs)), 0)
                           : WSAPoll(live.data(), static_cast<ULONG>(live.size()), timeoutMs);
        if (rc <= 0)
            continue;
        std::size_t at = 0;
        for (pollfd& p : fds)
            if (p.fd != static_cast<decltype(p.fd)>(-1))
                p.revents = live[at++].revents;
        ServiceLine(fds.data());
    }
}

} // namespace xq520sim
