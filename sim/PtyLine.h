// SPDX-License-Identifier: MIT
// The pseudo-terminal as the simulator's line.
#pragma once

#include "SimLine.h"

#include <chrono>

namespace xq520sim {

class PtyLine final : public SimLine {
public:
    explicit PtyLine(int master) : m_master(master) {}

    void AddPollFds(std::vector<pollfd>& fds) override;
    void Service(const pollfd* fds, std::vector<uint8_t>& data) override;
    std::size_t Send(const uint8_t* bytes, std::size_t count) override;
    std::chrono::steady_clock::time_point WakeBy() const override;

private:
    int m_master;
    // After a hang-up report, the master is not polled for a while (it would report it again at
    // once while no slave is open).
    std::chrono::steady_clock::time_point m_quietUntil{};
};

} // namespace xq520sim
