// SPDX-License-Identifier: MIT
// The simulator's event loop on POSIX: ppoll over the line and a signalfd.
#include "Simulator.h"

#include "Trace.h"

#include <cerrno>
#include <sys/signalfd.h>
#include <unistd.h>

namespace xq520sim {

namespace {

timespec ToTimespec(Clock::duration d) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
    return timespec{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
}

} // namespace

int Simulator::Run(int signalFd) {
    for (;;) {
        // Every due time comes from the absolute schedule, so a late wake-up delays one byte
        // and is never carried into the next.
        const Clock::time_point wake = Step();
        timespec timeout{};
        const timespec* timeoutArg = nullptr;
        if (wake != Clock::time_point::max()) {
            const Clock::time_point after = Clock::now();
            timeout = ToTimespec(wake > after ? wake - after : Clock::duration{});
            timeoutArg = &timeout;
        }
        std::vector<pollfd> fds{{signalFd, POLLIN, 0}};
        m_line.AddPollFds(fds);
        const int rc = ppoll(fds.data(), fds.size(), timeoutArg, nullptr);
        if (rc < 0 && errno != EINTR)
            return 0;
        if (rc <= 0)
            continue;
        if (fds[0].revents & POLLIN) {
            signalfd_siginfo info{};
            if (read(signalFd, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
                return static_cast<int>(info.ssi_signo);
        }
        ServiceLine(fds.data() + 1);
    }
}

} // namespace xq520sim
