// SPDX-License-Identifier: MIT
// NetConnection on POSIX sockets: non-blocking throughout, poll for every wait.
#include "NetFailureCodes.h"
#include "NetSocket.h"
#include "PollWait.h"
#include "SerialPort.h"
#include "TextConvert.h"
#include "Texts.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <cwchar>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Raises one exception with both halves of a failure: the code, which NetFailureOf can turn back
// into a kind, and the text for the user. The code is a parameter rather than read from errno
// here, so callers can pass one they saved earlier or took from the table.
[[noreturn]] void Raise(int error, const std::string& detail) {
    // The system's words in the locale's set; ours in UTF-8.
    throw CSerialException(error, NarrowToWide(ErrnoText(error)) + L": " + Utf8ToWide(detail));
}

// Polls one descriptor and starts again after a signal, so callers see ready (above 0), time-out
// (0) or failure (-1 with errno), but not EINTR. A negative timeoutMs waits without limit.
int PollOne(int fd, short events, int timeoutMs, short& revents) {
    pollfd p{fd, events, 0};
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const int rc = ::poll(&p, 1, timeoutMs);
        if (rc >= 0 || errno != EINTR) {
            revents = p.revents;
            return rc;
        }
        // Without this a signal would restart the full wait: of 100 ms interrupted after 30, about
        // 70 remain. A negative value stays as it is, since the deadline computed from it means
        // nothing.
        if (timeoutMs >= 0)
            timeoutMs = SerialPoll::MillisecondsUntil(deadline);
    }
}

// One address within the time left; the descriptor, or -1 with errno set.
int ConnectOne(const addrinfo& a, Clock::time_point deadline) {
    // Non-blocking from the start, so connect returns at once and the wait for it can end at the
    // deadline. Close-on-exec keeps the socket out of programs this process starts.
    const int fd =
        ::socket(a.ai_family, a.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a.ai_protocol);
    if (fd < 0)
        return -1;
    int error = 0;
    if (::connect(fd, a.ai_addr, a.ai_addrlen) != 0) {
        error = errno;
        if (error == EINPROGRESS) {
            short revents = 0;
            const int rc = PollOne(fd, POLLOUT, SerialPoll::MillisecondsUntil(deadline), revents);
            socklen_t length = sizeof error;
            // A ready poll says only that the attempt has ended, not how. SO_ERROR then replaces
            // EINPROGRESS in error with the outcome: 0 when connected, or a code such as
            // ECONNREFUSED.
            if (rc == 0)
                error = ETIMEDOUT;
            else if (rc < 0)
                error = errno;
            else if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                error = errno;
        }
    }
    if (error != 0) {
        ::close(fd);
        // Set after the close, which may change errno itself; the constructor reads it from here.
        errno = error;
        return -1;
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

// After a send or receive failed with errno: 0 when the socket has no room or nothing now,
// else the connection is gone.
std::size_t NoneNowOrLost(const std::string& where) {
    // POSIX lets these two codes differ, so both are asked for.
    if (errno == EAGAIN || errno == EWOULDBLOCK)
        return 0;
    // Whatever errno was, the code raised is Lost's EIO; the cause survives only in the words. An
    // ETIMEDOUT on an established connection is thus a lost connection, not a TimedOut.
    RaiseNetFailure(NetFailure::Lost, TextWith(TextId::kNetConnectionLost, where) + " (" +
                                          WideToUtf8(NarrowToWide(ErrnoText(errno))) + ")");
}

// Lost first: a kind without a row of its own would raise as a hang-up.
constexpr NetFailureCode kFailureCodes[] = {
    {NetFailure::Lost, EIO},        {NetFailure::BadName, EINVAL},
    {NetFailure::Protocol, EPROTO}, {NetFailure::TimedOut, ETIMEDOUT},
    {NetFailure::Busy, EBUSY},      {NetFailure::Refused, ECONNREFUSED},
    {NetFailure::Lost, ECONNRESET}, {NetFailure::Lost, EPIPE},
};

} // namespace

void RaiseNetFailure(NetFailure kind, const std::string& detail) {
    Raise(RaisedCode(kFailureCodes, kind), detail);
}

// Takes the later rows into account too: ECONNRESET and EPIPE both come back as Lost, though Lost
// itself raises EIO.
bool NetFailureOf(int error, NetFailure& kind) {
    return FailureOfCode(kFailureCodes, error, kind);
}

NetConnection::NetConnection(const std::string& host, const std::string& port, int timeoutMs)
    : m_socket(-1), m_where(TextWith(TextId::kNetWhere, host, port)) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // The port must be a number, so no service name is looked up; address families this machine
    // has no address for are left out.
    hints.ai_flags = AI_NUMERICSERV | AI_ADDRCONFIG;
    addrinfo* list = nullptr;
    const int rc = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &list);
    if (rc != 0) {
        // The resolver's codes are not errno values, except that EAI_SYSTEM leaves the real one in
        // errno. The others share EHOSTUNREACH, and gai_strerror supplies the words, which is why
        // Raise is not used here.
        const int error = rc == EAI_SYSTEM ? errno : EHOSTUNREACH;
        throw CSerialException(error, Utf8ToWide(TextWith(TextId::kNetCannotResolve, host)) +
                                          L" (" + NarrowToWide(::gai_strerror(rc)) + L")");
    }
    // One deadline for all addresses: of 5000 ms, a first address that fails after 3000 leaves the
    // second 2000.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // Stands only if the list holds no address; otherwise the last address tried sets it.
    int error = ECONNREFUSED;
    for (const addrinfo* a = list; a != nullptr; a = a->ai_next) {
        const int fd = ConnectOne(*a, deadline);
        if (fd >= 0) {
            m_socket = fd;
            break;
        }
        error = errno;
        if (Clock::now() >= deadline)
            break;
    }
    ::freeaddrinfo(list);
    // The destructor does not run when a constructor throws, but nothing is left to release:
    // ConnectOne closed each failed socket and the list is already freed.
    if (m_socket < 0) {
        if (error == ETIMEDOUT)
            Raise(error, TextWith(TextId::kNetNoConnectionWithin, m_where, timeoutMs / 1000));
        Raise(error, m_where);
    }
}

NetConnection::~NetConnection() {
    ::close(static_cast<int>(m_socket));
}

bool NetConnection::WaitReadable(int timeoutMs) {
    // Renewed before each wait because the kernel drops the setting by itself; what arrives during
    // the wait is then acknowledged promptly.
    const int one = 1;
    ::setsockopt(static_cast<int>(m_socket), IPPROTO_TCP, TCP_QUICKACK, &one, sizeof one);
    short revents = 0;
    const int rc = PollOne(static_cast<int>(m_socket), POLLIN, timeoutMs, revents);
    if (rc < 0)
        Raise(errno, m_where);
    // Errors and hang-ups count as readable too, since poll reports them unasked; Receive then
    // raises them.
    return rc > 0;
}

bool NetConnection::WaitWritable(int timeoutMs) {
    short revents = 0;
    const int rc = PollOne(static_cast<int>(m_socket), POLLOUT, timeoutMs, revents);
    if (rc < 0)
        Raise(errno, m_where);
    // poll reports these without being asked. Unchecked, a dead connection would pass for one with
    // room to send.
    if (rc > 0 && (revents & (POLLERR | POLLHUP | POLLNVAL)))
        RaiseNetFailure(NetFailure::Lost, TextWith(TextId::kNetConnectionLost, m_where));
    return rc > 0;
}

std::size_t NetConnection::Send(const uint8_t* data, std::size_t count) {
    for (;;) {
        // Without MSG_NOSIGNAL, sending to a closed peer would raise SIGPIPE, which ends the
        // process by default; this way it is EPIPE and becomes Lost.
        const ssize_t n = ::send(static_cast<int>(m_socket), data, count, MSG_NOSIGNAL);
        // May be less than count when the send buffer is nearly full; the caller has to send the
        // rest.
        if (n >= 0)
            return static_cast<std::size_t>(n);
        if (errno == EINTR)
            continue;
        return NoneNowOrLost(m_where);
    }
}

std::size_t NetConnection::Receive(uint8_t* data, std::size_t count) {
    for (;;) {
        // count must be above 0: a receive of no bytes returns 0, which is taken below for the
        // peer's close.
        const ssize_t n = ::recv(static_cast<int>(m_socket), data, count, 0);
        if (n > 0) {
            // Acknowledged at once, every time (the kernel falls back to delaying): a server that
            // leaves Nagle on holds a reply behind its purge answer until that is acknowledged,
            // and a delayed acknowledgement would add up to 40 ms to the exchange.
            const int one = 1;
            ::setsockopt(static_cast<int>(m_socket), IPPROTO_TCP, TCP_QUICKACK, &one, sizeof one);
            return static_cast<std::size_t>(n);
        }
        if (n == 0)
            RaiseNetFailure(NetFailure::Lost, TextWith(TextId::kNetConnectionClosed, m_where));
        if (errno == EINTR)
            continue;
        return NoneNowOrLost(m_where);
    }
}

void NetConnection::RaiseIfClosed() {
    short revents = 0;
    // Nothing pending, not even an end of stream, so the connection counts as open.
    if (PollOne(static_cast<int>(m_socket), POLLIN, 0, revents) <= 0)
        return;
    uint8_t byte = 0;
    // Peeking leaves the byte for the next Receive. A byte here means unread data, so nothing is
    // raised even if the peer has closed behind it; 0 means the end of the stream has been
    // reached.
    const ssize_t n = ::recv(static_cast<int>(m_socket), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
        RaiseNetFailure(NetFailure::Lost, TextWith(TextId::kNetConnectionClosed, m_where));
}
