// SPDX-License-Identifier: MIT
// Pseudo-terminal and ports-folder link of the simulator.
#include "PseudoTerminal.h"

#include "PortMap.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <termios.h>
#include <unistd.h>

namespace xq520sim {

namespace {

[[noreturn]] void Fail(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

} // namespace

PseudoTerminal::PseudoTerminal() {
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (m_master < 0)
        Fail("posix_openpt");
    char name[128];
    if (grantpt(m_master) != 0 || unlockpt(m_master) != 0 ||
        ptsname_r(m_master, name, sizeof name) != 0) {
        close(m_master);
        Fail("pseudo-terminal setup");
    }
    m_slavePath = name;
    // No TIOCEXCL and no lock here: the program on the other side takes both when it opens.
    m_slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (m_slave < 0) {
        close(m_master);
        Fail(m_slavePath);
    }
    termios t{};
    if (tcgetattr(m_slave, &t) == 0) {
        cfmakeraw(&t);
        cfsetispeed(&t, B9600);
        cfsetospeed(&t, B9600);
        tcsetattr(m_slave, TCSANOW, &t);
    }
}

PseudoTerminal::~PseudoTerminal() {
    close(m_slave);
    close(m_master);
}

ComLink::ComLink(int portNumber, const std::string& device)
    : m_path(PortMap::LinkPath(portNumber)), m_device(device) {
    std::error_code ec;
    std::filesystem::create_directories(PortMap::PortsFolder(), ec);
    if (ec)
        throw std::system_error(ec, PortMap::PortsFolder());
    // A new link renamed over the old one, so the name never goes missing in between.
    const std::string temporary = m_path + ".xq520sim." + std::to_string(getpid());
    unlink(temporary.c_str());
    if (symlink(device.c_str(), temporary.c_str()) != 0)
        Fail(temporary);
    if (rename(temporary.c_str(), m_path.c_str()) != 0) {
        const int e = errno;
        unlink(temporary.c_str());
        errno = e;
        Fail(m_path);
    }
}

ComLink::~ComLink() {
    char target[4096];
    const ssize_t n = readlink(m_path.c_str(), target, sizeof target);
    if (n > 0 && std::string(target, static_cast<std::size_t>(n)) == m_device)
        unlink(m_path.c_str());
}

} // namespace xq520sim
