// SPDX-License-Identifier: MIT
// The name of a serial line over the network, rfc2217://HOST:PORT (an IPv6 address in brackets):
// the one place that recognises it, splits it and builds it. The scheme is taken in any case, as
// URL schemes are, so "RFC2217://bench:2000" is a network name wherever a port name is read (the
// port map, the serial layer, the programs), never a path relative to some folder.
#pragma once

#include <string>

namespace SerialLines {

// Whether name is a network port name (it starts with rfc2217://, in any case).
bool IsNetworkName(const std::string& name);

// Splits rfc2217://HOST:PORT; false for anything else (no host, no port, a port outside 1 to
// 65535, anything after the port). host comes without brackets; port without leading zeros.
bool ParseNetworkName(const std::string& name, std::string& host, std::string& port);

// rfc2217:// before hostAndPort ("127.0.0.1:4000", "[::1]:4000").
std::string NetworkName(const std::string& hostAndPort);

} // namespace SerialLines
