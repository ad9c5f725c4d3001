// SPDX-License-Identifier: MIT
// A pseudo-terminal whose master end a test holds, standing in for the chip's side of the line.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

class Pty {
public:
    Pty();  // opens a master in raw mode; throws std::runtime_error on failure
    ~Pty(); // closes the master (a hang-up for the other side)
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    int MasterFd() const { return m_master; }
    const std::string& SlavePath() const { return m_slavePath; }

    // Sends bytes to the program's side.
    void Send(const std::vector<uint8_t>& bytes) const;
    // Collects what the program's side sent until count bytes have come or timeout has passed.
    std::vector<uint8_t> Receive(std::size_t count, std::chrono::milliseconds timeout) const;
    // Everything that arrives until the line has been quiet for quiet.
    std::vector<uint8_t> Drain(std::chrono::milliseconds quiet) const;
    // Hangs up: closes the master now.
    void HangUp();

private:
    int m_master = -1;
    std::string m_slavePath;
};
