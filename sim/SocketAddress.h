// SPDX-License-Identifier: MIT
// A socket address as the simulator prints it: HOST:PORT, an IPv6 host in brackets.
#pragma once

#include <string>

struct sockaddr_storage;

namespace xq520sim::net {

std::string AddressText(const sockaddr_storage& address);

} // namespace xq520sim::net
