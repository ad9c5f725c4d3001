// SPDX-License-Identifier: MIT
// The simulator's end of the line, as its event loop sees it: descriptors to wait on, data bytes
// for the chip, and the chip's bytes going out. A pseudo-terminal, or an RFC 2217 server.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#ifdef _WIN32
#include <winsock2.h> // pollfd, for WSAPoll
#else
#include <poll.h>
#endif
#include <vector>

namespace xq520sim {

class SimLine {
public:
    virtual ~SimLine() = default;

    // Appends the descriptors to wait on now.
    virtual void AddPollFds(std::vector<pollfd>& fds) = 0;
    // Called after a wait with the entries AddPollFds added (same order, their revents set):
    // appends the data bytes that came for the chip.
    virtual void Service(const pollfd* fds, std::vector<uint8_t>& data) = 0;
    // The chip's bytes onto the line; the count taken. Bytes nobody can read are gone, as on a
    // wire: the count says how many.
    virtual std::size_t Send(const uint8_t* bytes, std::size_t count) = 0;
    // When the loop must look again at the latest, whatever happens.
    virtual std::chrono::steady_clock::time_point WakeBy() const {
        return std::chrono::steady_clock::time_point::max();
    }
    // True once, after the far end asked to drop what the chip has not sent yet.
    virtual bool TakeTransmitPurge() { return false; }
    // True once, after the far end went away: what it sent that has not reached the chip, and
    // what the chip still owes it, belong to nobody now.
    virtual bool TakeClientGone() { return false; }
};

} // namespace xq520sim
