// SPDX-License-Identifier: MIT
// Recognising, splitting and building rfc2217://HOST:PORT.
#include "NetworkName.h"

#include <cstddef>

namespace {

constexpr char kScheme[] = "rfc2217://";
// sizeof counts the terminating NUL too, hence the minus one, which leaves 10.
constexpr std::size_t kSchemeLength = sizeof kScheme - 1;

} // namespace

bool SerialLines::IsNetworkName(const std::string& name) {
    if (name.size() < kSchemeLength)
        return false;
    for (std::size_t i = 0; i < kSchemeLength; ++i) {
        char c = name[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != kScheme[i])
            return false;
    }
    return true;
}

std::string SerialLines::NetworkName(const std::string& hostAndPort) {
    return kScheme + hostAndPort;
}

bool SerialLines::ParseNetworkName(const std::string& name, std::string& host, std::string& port) {
    if (!IsNetworkName(name))
        return false;
    const std::string rest = name.substr(kSchemeLength);
    std::size_t colon = 0;
    if (!rest.empty() && rest[0] == '[') {
        const std::size_t close = rest.find(']');
        if (close == std::string::npos || close + 1 >= rest.size() || rest[close + 1] != ':')
            return false;
        // For "[::1]:4000" close is 4, so host becomes "::1" and colon 5.
        host = rest.substr(1, close - 1);
        colon = close + 1;
    } else {
        colon = rest.rfind(':');
        if (colon == std::string::npos)
            return false;
        host = rest.substr(0, colon);
        // An IPv6 address needs its brackets, or its last group would read as the port.
        if (host.find(':') != std::string::npos)
            return false;
    }
    port = rest.substr(colon + 1);
    if (host.empty() || port.empty() || port.size() > 5 ||
        port.find_first_not_of("0123456789") != std::string::npos)
        return false;
    // At most five digits get this far, so stol can neither throw nor overflow.
    const long number = std::stol(port);
    if (number < 1 || number > 65535)
        return false;
    // Going through the number drops leading zeros: "02000" becomes "2000".
    port = std::to_string(number);
    // On false, host and port may already have been overwritten.
    return host.find_first_of("/?#@ ") == std::string::npos;
}
