// SPDX-License-Identifier: MIT
// NetConnection on Winsock: non-blocking throughout, WSAPoll for every wait.
#include <windows.h>
#include <winsock2.h>
#include <ws2tcpip.h>

#include "NetFailureCodes.h"
#include "NetSocket.h"
#include "PollWait.h"
#include "SerialPort.h"
#include "TextConvert.h"
#include "Texts.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <mutex>

namespace {

using Clock = std::chrono::steady_clock;

// SIO_TCP_SET_ACK_FREQUENCY, which mingw-w64's headers lack.
constexpr DWORD kSetAckFrequency = _WSAIOW(IOC_VENDOR, 23);

// Joins the system's words for error and our UTF-8 detail in one exception. Winsock's codes and
// the general Windows ones both pass through here, as the failure table mixes them.
[[noreturn]] void Raise(DWORD error, const std::string& detail) {
    throw CSerialException(static_cast<int>(error),
                           SystemErrorLead(error) + L": " + Utf8ToWide(detail));
}

// Must run before the first socket call or name lookup, as Winsock refuses both until started. The
// start happens once per process, even with several threads connecting; its result is kept, so
// after a failed start each later connection raises the same error instead of trying again.
void StartWinsock() {
    static std::once_flag once;
    static int result = 0;
    std::call_once(once, [] {
        WSADATA data{};
        result = WSAStartup(MAKEWORD(2, 2), &data);
    });
    if (result != 0)
        Raise(static_cast<DWORD>(result), TextWith(TextId::kNetWinsock));
}

// Returns above 0 when ready, 0 on a time-out, and SOCKET_ERROR (-1) on failure, with the code
// left in WSAGetLastError. A negative timeoutMs waits without limit.
int PollOne(SOCKET s, short events, int timeoutMs, short& revents) {
    WSAPOLLFD p{};
    p.fd = s;
    p.events = events;
    const int rc = WSAPoll(&p, 1, timeoutMs);
    revents = p.revents;
    return rc;
}

// One address within the time left; the socket, or INVALID_SOCKET with error set.
SOCKET ConnectOne(const addrinfo& a, Clock::time_point deadline, DWORD& error) {
    const SOCKET s = socket(a.ai_family, a.ai_socktype, a.ai_protocol);
    if (s == INVALID_SOCKET) {
        error = static_cast<DWORD>(WSAGetLastError());
        return s;
    }
    // Set before connect, which would otherwise block for the system's own time-out and ignore the
    // deadline. Later sends and receives rely on it as well.
    u_long nonBlocking = 1;
    ioctlsocket(s, FIONBIO, &nonBlocking);
    error = 0;
    if (connect(s, a.ai_addr, static_cast<int>(a.ai_addrlen)) != 0) {
        error = static_cast<DWORD>(WSAGetLastError());
        // For a non-blocking connect this code means the attempt is under way; any other is final.
        if (error == WSAEWOULDBLOCK) {
            short revents = 0;
            const int rc = PollOne(s, POLLOUT, SerialPoll::MillisecondsUntil(deadline), revents);
            int soError = 0;
            int length = sizeof soError;
            // A ready poll says only that the attempt has ended, so SO_ERROR is asked for the
            // outcome, 0 meaning connected. It goes through soError because the option is an int
            // and error a DWORD.
            if (rc == 0)
                error = WSAETIMEDOUT;
            else if (rc < 0)
                error = static_cast<DWORD>(WSAGetLastError());
            else if (getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&soError),
                                &length) != 0)
                error = static_cast<DWORD>(WSAGetLastError());
            else
                error = static_cast<DWORD>(soError);
            // A refused connection may show as POLLERR/POLLHUP without SO_ERROR set.
            if (error == 0 && rc > 0 && (revents & (POLLERR | POLLHUP)) && !(revents & POLLOUT))
                error = WSAECONNREFUSED;
        }
    }
    // The reason is already in error, so closesocket cannot overwrite it the way it could the
    // thread's last error.
    if (error != 0) {
        closesocket(s);
        return INVALID_SOCKET;
    }
    const BOOL one = TRUE;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
    // Every segment acknowledged at once (Windows 8 and later; refused elsewhere, harmlessly): a
    // server with Nagle on holds a reply behind its purge answer until that is acknowledged, and
    // Windows' delayed acknowledgement would add up to 200 ms to the exchange.
    const DWORD ackFrequency = 1;
    // WSAIoctl insists on a place for the byte count when the call is not overlapped; the value is
    // not used.
    DWORD returned = 0;
    WSAIoctl(s, kSetAckFrequency, const_cast<DWORD*>(&ackFrequency), sizeof ackFrequency, nullptr,
             0, &returned, nullptr, nullptr);
    return s;
}

// The header keeps the socket as an intptr_t, so that it needs no Winsock types. INVALID_SOCKET,
// all bits set, survives the trip there and back, which the constructor's check depends on.
SOCKET Of(std::intptr_t handle) {
    return static_cast<SOCKET>(handle);
}

// After a send or receive failed: 0 when the socket has no room or nothing now, else the
// connection is gone.
std::size_t NoneNowOrLost(const std::string& where) {
    // Read before anything else, as the calls that build the text could change the last error.
    const int error = WSAGetLastError();
    if (error == WSAEWOULDBLOCK)
        return 0;
    // The code raised is Lost's WSAECONNRESET whatever the error was. An aborted connection,
    // WSAECONNABORTED, keeps its own words in the parentheses but not its number.
    RaiseNetFailure(NetFailure::Lost,
                    TextWith(TextId::kNetConnectionLost, where) + " (" +
                        WideToUtf8(SystemErrorLead(static_cast<unsigned long>(error))) + ")");
}

// Lost first: a kind without a row of its own would raise as a hang-up.
constexpr NetFailureCode kFailureCodes[] = {
    {NetFailure::Lost, WSAECONNRESET},
    {NetFailure::BadName, ERROR_INVALID_NAME},
    {NetFailure::Protocol, ERROR_NOT_SUPPORTED},
    {NetFailure::TimedOut, WSAETIMEDOUT},
    {NetFailure::Busy, ERROR_BUSY},
    {NetFailure::Refused, WSAECONNREFUSED},
    {NetFailure::Lost, WSAECONNABORTED},
};

} // namespace

void RaiseNetFailure(NetFailure kind, const std::string& detail) {
    Raise(static_cast<DWORD>(RaisedCode(kFailureCodes, kind)), detail);
}

// Recognises later rows too: WSAECONNABORTED comes back as Lost although Lost raises
// WSAECONNRESET.
bool NetFailureOf(int error, NetFailure& kind) {
    return FailureOfCode(kFailureCodes, error, kind);
}

NetConnection::NetConnection(const std::string& host, const std::string& port, int timeoutMs)
    : m_socket(static_cast<std::intptr_t>(INVALID_SOCKET)),
      m_where(TextWith(TextId::kNetWhere, host, port)) {
    StartWinsock();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    // The port must be a number; no service name is looked up.
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* list = nullptr;
    const int rc = getaddrinfo(host.c_str(), port.c_str(), &hints, &list);
    // On Windows getaddrinfo returns Winsock error codes, so rc can be raised as it is, with the
    // system's own text.
    if (rc != 0)
        Raise(static_cast<DWORD>(rc), TextWith(TextId::kNetCannotResolve, host));
    // All addresses share this deadline: of 5000 ms, a first address that fails after 3000 leaves
    // the second 2000.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // Remains only if the list is empty; each ConnectOne overwrites it, so the last address tried
    // decides what is raised.
    DWORD error = WSAECONNREFUSED;
    for (const addrinfo* a = list; a != nullptr; a = a->ai_next) {
        const SOCKET s = ConnectOne(*a, deadline, error);
        if (s != INVALID_SOCKET) {
            m_socket = static_cast<std::intptr_t>(s);
            break;
        }
        if (Clock::now() >= deadline)
            break;
    }
    // Freed before the raise below. A throwing constructor runs no destructor, and ConnectOne has
    // closed every socket that failed, so nothing is left open.
    freeaddrinfo(list);
    if (Of(m_socket) == INVALID_SOCKET) {
        // The time-out is told in whole seconds, rounded down: 2500 ms reads as 2.
        if (error == WSAETIMEDOUT)
            Raise(error, TextWith(TextId::kNetNoConnectionWithin, m_where, timeoutMs / 1000));
        Raise(error, m_where);
    }
}

NetConnection::~NetConnection() {
    closesocket(Of(m_socket));
}

bool NetConnection::WaitReadable(int timeoutMs) {
    short revents = 0;
    const int rc = PollOne(Of(m_socket), POLLIN, timeoutMs, revents);
    if (rc < 0)
        Raise(static_cast<DWORD>(WSAGetLastError()), m_where);
    // Also true for an error or a hang-up, which WSAPoll reports unasked; the Receive that follows
    // raises it.
    return rc > 0;
}

bool NetConnection::WaitWritable(int timeoutMs) {
    short revents = 0;
    const int rc = PollOne(Of(m_socket), POLLOUT, timeoutMs, revents);
    if (rc < 0)
        Raise(static_cast<DWORD>(WSAGetLastError()), m_where);
    // Checked apart from rc because a dead connection also makes the poll return above 0 and would
    // pass for room to send.
    if (rc > 0 && (revents & (POLLERR | POLLHUP | POLLNVAL)))
        RaiseNetFailure(NetFailure::Lost, TextWith(TextId::kNetConnectionLost, m_where));
    return rc > 0;
}

std::size_t NetConnection::Send(const uint8_t* data, std::size_t count) {
    // Winsock counts in int, so a larger count is cut to INT_MAX rather than turning negative.
    // Fewer bytes than asked may go in any case; the caller sends the rest.
    const int n = send(Of(m_socket), reinterpret_cast<const char*>(data),
                       static_cast<int>(std::min<std::size_t>(count, INT_MAX)), 0);
    if (n >= 0)
        return static_cast<std::size_t>(n);
    return NoneNowOrLost(m_where);
}

std::size_t NetConnection::Receive(uint8_t* data, std::size_t count) {
    const int n = recv(Of(m_socket), reinterpret_cast<char*>(data),
                       static_cast<int>(std::min<std::size_t>(count, INT_MAX)), 0);
    if (n > 0)
        return static_cast<std::size_t>(n);
    // The peer closed in good order: 0 is the end of the stream, whereas a socket with nothing to
    // read yet fails with WSAEWOULDBLOCK and gives 0 through NoneNowOrLost.
    if (n == 0)
        RaiseNetFailure(NetFailure::Lost, TextWith(TextId::kNetConnectionClosed, m_where));
    return NoneNowOrLost(m_where);
}

void NetConnection::RaiseIfClosed() {
    short revents = 0;
    // Nothing pending, neither data nor an end of stream, so the connection counts as open.
    if (PollOne(Of(m_socket), POLLIN, 0, revents) <= 0)
        return;
    char byte = 0;
    // Peeks, so the byte stays for the next Receive, and cannot block, as the socket is
    // non-blocking. Unread data gives 1 and raises nothing, even when the peer's close is queued
    // behind it.
    const int n = recv(Of(m_socket), &byte, 1, MSG_PEEK);
    if (n == 0 || (n < 0 && WSAGetLastError() != WSAEWOULDBLOCK))
        RaiseNetFailure(NetFailure::Lost, TextWith(TextId::kNetConnectionClosed, m_where));
}
