// SPDX-License-Identifier: MIT
// Starting ser2net with a configuration of one connection, and stopping it.
#include "Ser2netProcess.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <netinet/in.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

sockaddr_in Loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// Whether something listens on the loopback port, read from the kernel's table rather than by
// connecting: ser2net opens its device for every connection and is busy until it has closed it
// again, so a probe could turn the test's own first connection away as "Port already in use".
bool Listens(int port) {
    std::ifstream table("/proc/net/tcp");
    char wanted[16];
    std::snprintf(wanted, sizeof wanted, ":%04X", static_cast<unsigned>(port));
    std::string line;
    std::getline(table, line); // the heading
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        if (state == "0A" && local.size() > 5 && local.compare(local.size() - 5, 5, wanted) == 0)
            return true;
    }
    return false;
}

} // namespace

int FreeLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = Loopback(0);
    socklen_t length = sizeof a;
    if (bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) != 0) {
        close(fd);
        throw std::runtime_error("no free loopback port");
    }
    close(fd);
    return ntohs(a.sin_port);
}

Ser2netProcess::Ser2netProcess(const std::string& device, bool chardelay, int port) {
    m_port = port != 0 ? port : FreeLoopbackPort();
    const std::string config = m_dir.Path() + "/ser2net.yaml";
    {
        std::ofstream out(config);
        out << "connection: &bench\n"
            << "    accepter: telnet(rfc2217),tcp,127.0.0.1," << m_port << "\n"
            << "    connector: serialdev," << device << ",9600n81,local\n"
            << "    options:\n"
            << "      chardelay: " << (chardelay ? "true" : "false") << "\n";
    }
    std::string args[] = {"/usr/sbin/ser2net",          "-n", "-c", config, "-P",
                          m_dir.Path() + "/ser2net.pid"};
    char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(),
                    args[4].data(), args[5].data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // It says "Unable to start mdns" at each start: harmless, and not the tests' output.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        m_pid = -1;
        throw std::runtime_error("cannot start ser2net (Debian's ser2net package)");
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Listens(m_port)) {
        if (std::chrono::steady_clock::now() > deadline || waitpid(m_pid, nullptr, WNOHANG) != 0) {
            Kill();
            throw std::runtime_error("ser2net does not serve port " + std::to_string(m_port));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

Ser2netProcess::~Ser2netProcess() {
    Kill();
}

void Ser2netProcess::Kill() {
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}
