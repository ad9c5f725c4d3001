// SPDX-License-Identifier: MIT
// Debian's ser2net 4 as a child process, serving one device over RFC 2217 on the loopback, as a
// lab's bench host does. Also: a free loopback port, for servers the tests start.
#pragma once

#include "TempDir.h"

#include <string>
#include <sys/types.h>

// A TCP port on 127.0.0.1 that nothing listens on at the moment of asking.
int FreeLoopbackPort();

class Ser2netProcess {
public:
    // Serves device at 9600 8N1 on a free loopback port, without chardelay unless asked; returns
    // once the port takes connections (10 s at most). Throws std::runtime_error otherwise.
    // With a port, on that one: the same bench host started again.
    explicit Ser2netProcess(const std::string& device, bool chardelay = false, int port = 0);
    ~Ser2netProcess(); // kills it if it still runs
    Ser2netProcess(const Ser2netProcess&) = delete;
    Ser2netProcess& operator=(const Ser2netProcess&) = delete;

    // rfc2217://127.0.0.1:PORT
    std::string Name() const { return "rfc2217://127.0.0.1:" + std::to_string(m_port); }
    int Port() const { return m_port; }
    // SIGKILL, reaped at once: the bench host going away mid-exchange.
    void Kill();

private:
    TempDir m_dir;
    int m_port = 0;
    pid_t m_pid = -1;
};
