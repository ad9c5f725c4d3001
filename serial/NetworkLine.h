// SPDX-License-Identifier: MIT
// The network line: a serial port on another host, reached with RFC 2217 over TCP
// (rfc2217://HOST:PORT, an IPv6 address in brackets).
#pragma once

#include "NetworkName.h"
#include "SerialLine.h"

#include <memory>
#include <string>

namespace SerialLines {

// Connects (within kConnectMs), sets the remote line to 9600 8N1 without flow control and checks
// the server's answers (within kNegotiateMs), and purges both of its buffers. Raises
// CSerialException naming the host and port, and the setting the server refused.
std::unique_ptr<SerialLine> OpenNetwork(const std::string& name);

constexpr int kConnectMs = 5000;
constexpr int kNegotiateMs = 5000;

} // namespace SerialLines
