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

} // namespace xq520sim
