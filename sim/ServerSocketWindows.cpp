// SPDX-License-Identifier: MIT
// The server's sockets on Winsock.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "NetworkName.h"
#include "ServerSocket.h"
#include "SocketAddress.h"

#include <climits>
#include <stdexcept>

namespace xq520sim::net {

namespace {

// Send and Receive depend on this mode: without it they would wait inside Winsock and not return
// kWouldBlock.
void NonBlocking(SOCKET s) {
    u_long on = 1;
    ioctlsocket(s, FIONBIO, &on);
}

} // namespace

Socket Listen(const std::string& host, const std::string& port, std::string& name) {
    WSADATA wsa{};
    // Winsock must be started before any other call to it, getaddrinfo included, so this stands
    // first. Listen is the natural place, since Accept needs the socket it returns.
    if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0)
        throw std::runtime_error("Winsock does not start");
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* list = nullptr;
    const int rc = getaddrinfo(host.c_str(), port.c_str(), &hints, &list);
    // Here getaddrinfo returns the error code itself, so WSAGetLastError is not consulted.
    if (rc != 0)
        throw std::runtime_error("cannot resolve " + host + " (error " + std::to_string(rc) + ")");
    int error = 0;
    Socket listener = kNoSocket;
    // Addresses are tried in the resolver's order until one can be bound and listened on. A family
    // the machine cannot open a socket for is skipped, and error keeps the latest failure for the
    // message.
    for (const addrinfo* a = list; a != nullptr && listener == kNoSocket; a = a->ai_next) {
        const SOCKET s = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (s == INVALID_SOCKET) {
            error = WSAGetLastError();
            continue;
        }
        // Not SO_REUSEADDR: on Windows it would let another program take the same port.
        const BOOL exclusive = TRUE;
        // The option must be set before bind to have an effect on it.
        setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&exclusive),
                   sizeof exclusive);
        if (bind(s, a->ai_addr, static_cast<int>(a->ai_addrlen)) == 0 && listen(s, 4) == 0) {
            // Makes accept return at once when nobody is waiting, for instance when a connection
            // was reset between the poll and the call.
            NonBlocking(s);
            listener = s;
        } else {
            // Read before closesocket, which can replace the thread's last error.
            error = WSAGetLastError();
            closesocket(s);
        }
    }
    freeaddrinfo(list);
    if (listener == kNoSocket)
        throw std::runtime_error("cannot listen on " + host + " port " + port + " (error " +
                                 std::to_string(error) + ")");
    sockaddr_storage bound{};
    int length = sizeof bound;
    // With port 0 the real number exists only after bind, so the name is built from the bound
    // address and not from the arguments.
    getsockname(listener, reinterpret_cast<sockaddr*>(&bound), &length);
    name = SerialLines::NetworkName(AddressText(bound));
    return listener;
}

Socket Accept(Socket listener, std::string& peer) {
    sockaddr_storage from{};
    int length = sizeof from;
    const SOCKET s = accept(listener, reinterpret_cast<sockaddr*>(&from), &length);
    if (s == INVALID_SOCKET)
        return kNoSocket;
    NonBlocking(s);
    const BOOL one = TRUE;
    // Switches off Nagle's algorithm, which could otherwise delay a short reply until earlier
    // bytes are acknowledged.
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
    peer = AddressText(from);
    return s;
}

void Close(Socket s) {
    closesocket(s);
}

long Send(Socket s, const uint8_t* data, std::size_t count) {
    // Winsock takes its lengths as int, so a larger count is cut to INT_MAX instead of turning
    // negative in the cast. The caller sees a short count, as after any partial send, and goes on
    // from there.
    const int n = send(s, reinterpret_cast<const char*>(data),
                       static_cast<int>(count > INT_MAX ? INT_MAX : count), 0);
    if (n >= 0)
        return n;
    // Anything but a full send buffer counts as a lost peer. WSAGetLastError has to be asked
    // straight after the failed call.
    return WSAGetLastError() == WSAEWOULDBLOCK ? kWouldBlock : kFailed;
}

long Receive(Socket s, uint8_t* data, std::size_t count) {
    // The same limit as in Send; a shorter read loses nothing, as the remaining bytes stay in the
    // socket. A result of 0 means that the peer closed its side.
    const int n = recv(s, reinterpret_cast<char*>(data),
                       static_cast<int>(count > INT_MAX ? INT_MAX : count), 0);
    if (n >= 0)
        return n;
    return WSAGetLastError() == WSAEWOULDBLOCK ? kWouldBlock : kFailed;
}

} // namespace xq520sim::net
