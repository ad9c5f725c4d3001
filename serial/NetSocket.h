// SPDX-License-Identifier: MIT
// A TCP connection for the network line, over the OS's sockets (one implementation file per OS),
// and the failures a network line raises as CSerialException with the OS's codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What can go wrong on a network line beyond a system call's own error.
enum class NetFailure {
    BadName,  // not rfc2217://HOST:PORT (EINVAL; ERROR_INVALID_NAME)
    Protocol, // the server does not speak RFC 2217 or refuses a setting (EPROTO;
              // ERROR_NOT_SUPPORTED)
    TimedOut, // no answer in time (ETIMEDOUT; WSAETIMEDOUT)
    Lost,     // the connection went away: a hang-up (EIO; WSAECONNRESET)
    Busy,     // the server's port is in use by another client (EBUSY; ERROR_BUSY)
    Refused,  // nothing serves there, or the server turned us away (ECONNREFUSED; WSAECONNREFUSED)
};

// Raises CSerialException with the code for kind and the text "<system text>: <detail>".
[[noreturn]] void RaiseNetFailure(NetFailure kind, const std::string& detail);
// The kind a network line's error code stands for; false for a code no network failure has.
bool NetFailureOf(int error, NetFailure& kind);

class NetConnection {
public:
    // Connects to host (a name, an IPv4 address, or an IPv6 address without brackets) and port
    // within timeoutMs, trying each address the name has. Raises with the system's text and
    // "HOST port PORT" when the name does not resolve, the connection is refused, or the time
    // runs out. The connection sends small writes at once (no Nagle delay).
    NetConnection(const std::string& host, const std::string& port, int timeoutMs);
    ~NetConnection();
    NetConnection(const NetConnection&) = delete;
    NetConnection& operator=(const NetConnection&) = delete;

    // Waits up to timeoutMs (-1: no limit); true when there is something to receive, or the
    // connection has closed (the next Receive says so).
    bool WaitReadable(int timeoutMs);
    // Waits up to timeoutMs (-1: no limit) for room to send; raises Lost if the peer is gone.
    bool WaitWritable(int timeoutMs);
    // Without waiting: the bytes taken, 0 when none fit now. Raises Lost when the peer is gone.
    std::size_t Send(const uint8_t* data, std::size_t count);
    // Without waiting: the bytes received, 0 when none has come. Raises Lost on a closed or
    // reset connection.
    std::size_t Receive(uint8_t* data, std::size_t count);

    // Raises Lost when the peer has closed the connection and nothing it sent is left unread.
    // A send to a closed peer succeeds at first, so writes ask this beforehand.
    void RaiseIfClosed();

    // "127.0.0.1 port 3401", for messages.
    const std::string& Where() const { return m_where; }

private:
    std::intptr_t m_socket;
    std::string m_where;
};
