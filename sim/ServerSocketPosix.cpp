// SPDX-License-Identifier: MIT
// The server's sockets on POSIX.
#include "NetworkName.h"
#include "ServerSocket.h"
#include "SocketAddress.h"

#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace xq520sim::net {

Socket Listen(const std::string& host, const std::string& port, std::string& name) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // AI_NUMERICSERV makes the lookup accept digits only and spares a search for service names.
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* list = nullptr;
    const int rc = getaddrinfo(host.c_str(), port.c_str(), &hints, &list);
    if (rc != 0)
        throw std::runtime_error("cannot resolve " + host + ": " + gai_strerror(rc));
    int error = 0;
    Socket listener = kNoSocket;
    // A host may resolve to several addresses, IPv4 and IPv6 alike. They are tried in the
    // resolver's order and the first that can be bound and listened on ends the loop; the rest are
    // not opened.
    for (const addrinfo* a = list; a != nullptr && listener == kNoSocket; a = a->ai_next) {
        const int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const int one = 1;
        // Lets a restarted simulator bind its port again while connections of the previous run
        // linger in TIME_WAIT. It has to be set before bind.
        if (fd >= 0)
            setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (fd >= 0 && bind(fd, a->ai_addr, a->ai_addrlen) == 0 && listen(fd, 4) == 0) {
            listener = fd;
        } else {
            // Saved before close, which may overwrite errno. After several failures the message
            // names the last one.
            error = errno;
            if (fd >= 0)
                close(fd);
        }
    }
    freeaddrinfo(list);
    if (listener == kNoSocket)
        throw std::runtime_error("cannot listen on " + host + " port " + port + ": " +
                                 std::strerror(error));
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    // Asked of the socket and not taken from the arguments: for port 0 the system chose the number
    // at bind.
    getsockname(listener, reinterpret_cast<sockaddr*>(&bound), &length);
    name = SerialLines::NetworkName(AddressText(bound));
    return listener;
}

Socket Accept(Socket listener, std::string& peer) {
    sockaddr_storage from{};
    socklen_t length = sizeof from;
    // The flags are given here because on Linux an accepted socket does not inherit O_NONBLOCK
    // from the listener. Every failure, an empty queue included, comes back as kNoSocket.
    const int fd = accept4(listener, reinterpret_cast<sockaddr*>(&from), &length,
                           SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
        return kNoSocket;
    const int one = 1;
    // Without this, Nagle's algorithm could hold a short reply back until earlier bytes are
    // acknowledged.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    peer = AddressText(from);
    return fd;
}

void Close(Socket s) {
    close(s);
}

long Send(Socket s, const uint8_t* data, std::size_t count) {
    for (;;) {
        // MSG_NOSIGNAL turns a write to a closed connection into an EPIPE error, hence kFailed;
        // otherwise SIGPIPE would by default end the process. The count returned may be less than
        // asked.
        const ssize_t n = send(s, data, count, MSG_NOSIGNAL);
        if (n >= 0)
            return static_cast<long>(n);
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? kWouldBlock : kFailed;
    }
}

long Receive(Socket s, uint8_t* data, std::size_t count) {
    for (;;) {
        const ssize_t n = recv(s, data, count, 0);
        // Zero passes through as it is: on a stream socket, with room in the buffer, it means the
        // peer has closed its side.
        if (n >= 0)
            return static_cast<long>(n);
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? kWouldBlock : kFailed;
    }
}

} // namespace xq520sim::net
