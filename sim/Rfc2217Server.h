// SPDX-License-Identifier: MIT
// The simulator's line as an RFC 2217 server on a TCP port: one client at a time, each with its
// own session. A newcomer is turned away with ser2net's words while the client is active, and takes
// the line from one that has been idle for the idle limit (a client that died without closing
// would otherwise hold it until the simulator ends).
#pragma once

#include "Rfc2217Session.h"
#include "ServerSocket.h"
#include "SimLine.h"

#include <chrono>
#include <memory>
#include <string>

namespace xq520sim {

class Rfc2217Server final : public SimLine {
public:
    // What a turned-away client reads before the close: ser2net's text, so that a client knows
    // both servers by one rule.
    static constexpr char kInUseText[] = "Port already in use\r\n";

    // Listens on host (an address or a name; an IPv6 address without brackets) and port (0: a
    // free one); a client quiet for idleLimit gives way to a newcomer. Throws std::system_error
    // or std::runtime_error with the reason.
    Rfc2217Server(const std::string& host, const std::string& port,
                  std::chrono::milliseconds idleLimit);
    ~Rfc2217Server() override;
    Rfc2217Server(const Rfc2217Server&) = delete;
    Rfc2217Server& operator=(const Rfc2217Server&) = delete;

    // rfc2217://HOST:PORT as a client reaches it (the port picked when 0 was asked).
    const std::string& Name() const { return m_name; }

    void AddPollFds(std::vector<pollfd>& fds) override;
    void Service(const pollfd* fds, std::vector<uint8_t>& data) override;
    std::size_t Send(const uint8_t* bytes, std::size_t count) override;
    bool TakeTransmitPurge() override;
    bool TakeClientGone() override;

private:
    void Accept();
    void Refuse(net::Socket s, const std::string& peer);
    void Drop(const std::string& why);
    void Flush();

    net::Socket m_listener = net::kNoSocket;
    net::Socket m_client = net::kNoSocket;
    std::string m_name;
    std::string m_peer;
    std::unique_ptr<Rfc2217Session> m_session;
    std::vector<uint8_t> m_pending; // taken, not yet sent: the socket was full
    std::chrono::milliseconds m_idleLimit;
    std::chrono::steady_clock::time_point m_lastTraffic; // the client's last byte either way
    bool m_gone = false;
};

} // namespace xq520sim
