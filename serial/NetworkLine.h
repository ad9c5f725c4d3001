// SPDX-License-Identifier: MIT
// The network line: a serial port on another host, reached with RFC 2217 over TCP
// (rfc2217://HOST:PORT, an IPv6 address in brackets).
#pragma once

#include "SerialLine.h"

#include <memory>
#include <string>

namespace SerialLines {

// Whether name is a network port name (it starts with rfc2217://, in any case).
bool IsNetworkName(const std::string& name);

// Splits rfc2217://HOST:PORT; false for anything else (no host, no port, a port outside 1 to
// 65535, anything after the port).
bool ParseNetworkName(const std::string& name, std::string& host, std::string& port);

// Connects (within kConnectMs), sets the remote line to 9600 8N1 without flow control and checks
// the server's answers (within kNegotiateMs), and purges both of its buffers. Raises
// CSerialException naming the host and port, and the setting the server refused.
std::unique_ptr<SerialLine> OpenNetwork(const std::string& name);

constexpr int kConnectMs = 5000;
constexpr int kNegotiateMs = 5000;

} // namespace SerialLines
