// SPDX-License-Identifier: MIT
// The RFC 2217 server: listening, the one client, sends that never block the chip.
#include "Rfc2217Server.h"

#include <cstdio>
#include <string>

namespace xq520sim {

Rfc2217Server::Rfc2217Server(const std::string& host, const std::string& port,
                             std::chrono::milliseconds idleLimit)
    : m_idleLimit(idleLimit) {
    m_listener = net::Listen(host, port, m_name);
}

Rfc2217Server::~Rfc2217Server() {
    if (m_client != net::kNoSocket)
        net::Close(m_client);
    net::Close(m_listener);
}

void Rfc2217Server::AddPollFds(std::vector<pollfd>& fds) {
    pollfd listener{};
    listener.fd = m_listener;
    listener.events = POLLIN;
    fds.push_back(listener);
    // With no client, an entry the poll ignores keeps the positions fixed.
    pollfd client{};
    client.fd = m_client;
    client.events = static_cast<short>(POLLIN | (m_pending.empty() ? 0 : POLLOUT));
    fds.push_back(client);
}

void Rfc2217Server::Service(const pollfd* fds, std::vector<uint8_t>& data) {
    // The client first: one that has just gone makes room for the one knocking.
    if (m_client != net::kNoSocket && fds[1].fd == m_client) {
        if (fds[1].revents & POLLOUT)
            Flush();
        if (m_client != net::kNoSocket && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
            uint8_t buffer[4096];
            const long n = net::Receive(m_client, buffer, sizeof buffer);
            if (n == 0 || n == net::kFailed) {
                Drop("disconnected");
            } else if (n > 0) {
                m_lastTraffic = std::chrono::steady_clock::now();
                m_session->Receive(buffer, static_cast<std::size_t>(n), data);
                Flush();
            }
        }
    }
    if (fds[0].revents & POLLIN)
        Accept();
}

void Rfc2217Server::Accept() {
    std::string peer;
    const net::Socket s = net::Accept(m_listener, peer);
    if (s == net::kNoSocket)
        return;
    if (m_client != net::kNoSocket) {
        // One line, one user: as a port another program holds, the second one is turned away.
        const auto idle = std::chrono::steady_clock::now() - m_lastTraffic;
        if (idle < m_idleLimit) {
            Refuse(s, peer);
            return;
        }
        Drop("idle for " +
             std::to_string(std::chrono::duration_cast<std::chrono::seconds>(idle).count()) +
             " s: dropped for " + peer);
    }
    m_client = s;
    m_peer = peer;
    m_lastTraffic = std::chrono::steady_clock::now();
    m_session = std::make_unique<Rfc2217Session>();
    m_pending.clear();
    std::printf("xq520sim: client %s connected\n", m_peer.c_str());
    std::fflush(stdout);
    Flush();
}

void Rfc2217Server::Refuse(net::Socket s, const std::string& peer) {
    net::Send(s, reinterpret_cast<const uint8_t*>(kInUseText), sizeof kInUseText - 1);
    // Read what the newcomer has sent already (its Telnet offers): closing with unread bytes
    // resets the connection, and a reset may overtake the text.
    uint8_t buffer[512];
    for (int i = 0; i < 16 && net::Receive(s, buffer, sizeof buffer) > 0; ++i) {
    }
    net::Close(s);
    std::printf("xq520sim: refused %s: %s is connected\n", peer.c_str(), m_peer.c_str());
    std::fflush(stdout);
}

void Rfc2217Server::Drop(const std::string& why) {
    net::Close(m_client);
    m_client = net::kNoSocket;
    m_session.reset();
    m_pending.clear();
    m_gone = true;
    std::printf("xq520sim: client %s %s\n", m_peer.c_str(), why.c_str());
    std::fflush(stdout);
}

void Rfc2217Server::Flush() {
    if (m_client == net::kNoSocket)
        return;
    std::vector<uint8_t>& out = m_session->Outgoing();
    m_pending.insert(m_pending.end(), out.begin(), out.end());
    out.clear();
    std::size_t done = 0;
    while (done < m_pending.size()) {
        const long n = net::Send(m_client, m_pending.data() + done, m_pending.size() - done);
        if (n == net::kWouldBlock)
            break; // the rest when the socket has room again (POLLOUT)
        if (n <= 0) {
            Drop("lost");
            return;
        }
        done += static_cast<std::size_t>(n);
        m_lastTraffic = std::chrono::steady_clock::now();
    }
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<long>(done));
}

std::size_t Rfc2217Server::Send(const uint8_t* bytes, std::size_t count) {
    if (m_client == net::kNoSocket || !m_session->SettingsMatch())
        return 0;
    m_session->SendData(bytes, count);
    Flush();
    return count;
}

bool Rfc2217Server::TakeClientGone() {
    const bool gone = m_gone;
    m_gone = false;
    return gone;
}

bool Rfc2217Server::TakeTransmitPurge() {
    return m_session != nullptr && m_session->TakeTransmitPurge();
}

} // namespace xq520sim
