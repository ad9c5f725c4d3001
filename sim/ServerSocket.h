// SPDX-License-Identifier: MIT
// The few socket calls the simulator's RFC 2217 server makes, over the OS's sockets (one
// implementation file per OS). Every socket is non-blocking.
#pragma once

#include "SimLine.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace xq520sim::net {

using Socket = decltype(pollfd{}.fd);
constexpr Socket kNoSocket = static_cast<Socket>(-1);

// Listens on host and port (0: a free one); name receives rfc2217://HOST:PORT as bound (an IPv6
// host in brackets). Throws std::runtime_error naming the address and the reason.
Socket Listen(const std::string& host, const std::string& port, std::string& name);
// A waiting connection, its peer's address in peer; kNoSocket when none. Small writes go at once.
Socket Accept(Socket listener, std::string& peer);
void Close(Socket s);

constexpr long kWouldBlock = -1;
constexpr long kFailed = -2;
// Bytes sent, kWouldBlock, or kFailed (the peer is gone).
long Send(Socket s, const uint8_t* data, std::size_t count);
// Bytes received, 0 when the peer closed, kWouldBlock, or kFailed.
long Receive(Socket s, uint8_t* data, std::size_t count);

} // namespace xq520sim::net
