// SPDX-License-Identifier: MIT
// The RFC 2217 server's sockets: listening, the one client, non-blocking sends.
#include "Rfc2217Server.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <stdexcept>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

namespace xq520sim {

namespace {

std::string AddressText(const sockaddr_storage& a, bool withBrackets, std::string& port) {
    char host[INET6_ADDRSTRLEN] = {};
    if (a.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(a);
        inet_ntop(AF_INET6, &v6.sin6_addr, host, sizeof host);
        port = std::to_string(ntohs(v6.sin6_port));
        return withBrackets ? "[" + std::string(host) + "]" : host;
    }
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(a);
    inet_ntop(AF_INET, &v4.sin_addr, host, sizeof host);
    port = std::to_string(ntohs(v4.sin_port));
    return host;
}

} // namespace

Rfc2217Server::Rfc2217Server(const std::string& host, const std::string& port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* list = nullptr;
    const int rc = getaddrinfo(host.c_str(), port.c_str(), &hints, &list);
    if (rc != 0)
        throw std::runtime_error("cannot resolve " + host + ": " + gai_strerror(rc));
    int error = 0;
    for (const addrinfo* a = list; a != nullptr && m_listener < 0; a = a->ai_next) {
        const int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const int one = 1;
        if (fd >= 0)
            setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (fd >= 0 && bind(fd, a->ai_addr, a->ai_addrlen) == 0 && listen(fd, 4) == 0) {
            m_listener = fd;
        } else {
            error = errno;
            if (fd >= 0)
                close(fd);
        }
    }
    freeaddrinfo(list);
    if (m_listener < 0)
        throw std::system_error(error, std::generic_category(),
                                "cannot listen on " + host + " port " + port);
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    getsockname(m_listener, reinterpret_cast<sockaddr*>(&bound), &length);
    std::string boundPort;
    const std::string boundHost = AddressText(bound, true, boundPort);
    m_name = "rfc2217://" + boundHost + ":" + boundPort;
}

Rfc2217Server::~Rfc2217Server() {
    if (m_client >= 0)
        close(m_client);
    close(m_listener);
}

void Rfc2217Server::AddPollFds(std::vector<pollfd>& fds) {
    fds.push_back({m_listener, POLLIN, 0});
    const short events = static_cast<short>(POLLIN | (m_pending.empty() ? 0 : POLLOUT));
    fds.push_back({m_client, events, 0});
}

void Rfc2217Server::Service(const pollfd* fds, std::vector<uint8_t>& data) {
    if (fds[0].revents & POLLIN)
        Accept();
    if (m_client < 0 || fds[1].fd != m_client)
        return;
    if (fds[1].revents & POLLOUT)
        Flush();
    if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
        uint8_t buffer[4096];
        const ssize_t n = recv(m_client, buffer, sizeof buffer, 0);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
            Drop("disconnected");
            return;
        }
        if (n > 0) {
            m_session->Receive(buffer, static_cast<std::size_t>(n), data);
            Flush();
        }
    }
}

void Rfc2217Server::Accept() {
    sockaddr_storage from{};
    socklen_t length = sizeof from;
    const int fd = accept4(m_listener, reinterpret_cast<sockaddr*>(&from), &length,
                           SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
        return;
    std::string port;
    const std::string peer = AddressText(from, true, port) + ":" + port;
    if (m_client >= 0) {
        // One line, one user: as a port another program holds, the second one is turned away.
        close(fd);
        std::printf("xq520sim: refused %s: %s is connected\n", peer.c_str(), m_peer.c_str());
        std::fflush(stdout);
        return;
    }
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    m_client = fd;
    m_peer = peer;
    m_session = std::make_unique<Rfc2217Session>();
    m_pending.clear();
    std::printf("xq520sim: client %s connected\n", m_peer.c_str());
    std::fflush(stdout);
    Flush();
}

void Rfc2217Server::Drop(const char* why) {
    close(m_client);
    m_client = -1;
    m_session.reset();
    m_pending.clear();
    std::printf("xq520sim: client %s %s\n", m_peer.c_str(), why);
    std::fflush(stdout);
}

void Rfc2217Server::Flush() {
    if (m_client < 0)
        return;
    std::vector<uint8_t>& out = m_session->Outgoing();
    m_pending.insert(m_pending.end(), out.begin(), out.end());
    out.clear();
    std::size_t done = 0;
    while (done < m_pending.size()) {
        const ssize_t n =
            send(m_client, m_pending.data() + done, m_pending.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        m_pending.clear();
        Drop("lost");
        return;
    }
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<long>(done));
}

std::size_t Rfc2217Server::Send(const uint8_t* bytes, std::size_t count) {
    if (m_client < 0 || !m_session->SettingsMatch())
        return 0;
    m_session->SendData(bytes, count);
    Flush();
    return count;
}

bool Rfc2217Server::TakeTransmitPurge() {
    return m_session != nullptr && m_session->TakeTransmitPurge();
}

} // namespace xq520sim
