// SPDX-License-Identifier: MIT
// The simulator's end of the line: a pseudo-terminal, and its COM link in the ports folder.
#pragma once

#include <string>

namespace xq520sim {

// A pseudo-terminal in raw mode. The master is non-blocking. The simulator keeps one slave
// descriptor open all along: without it the master reports a hang-up each time the program on
// the other side closes the port, until it opens it again.
class PseudoTerminal {
public:
    PseudoTerminal(); // throws std::system_error
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    int Master() const { return m_master; }
    const std::string& SlavePath() const { return m_slavePath; }

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_slavePath;
};

// The link COMn -> device in the ports folder, replacing whatever was there. Removed on
// destruction only while it still names device, so a newer simulator's link survives.
class ComLink {
public:
    ComLink(int portNumber, const std::string& device); // throws std::system_error
    ~ComLink();
    ComLink(const ComLink&) = delete;
    ComLink& operator=(const ComLink&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    std::string m_device;
};

} // namespace xq520sim
