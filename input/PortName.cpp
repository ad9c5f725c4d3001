// SPDX-License-Identifier: MIT
// The URL form of a port name.
#include "PortName.h"

#include <cctype>

bool HasUrlScheme(const std::string& name) {
    const std::size_t end = name.find("://");
    if (end == std::string::npos || end == 0 || !std::isalpha(static_cast<unsigned char>(name[0])))
        return false;
    for (std::size_t i = 1; i < end; ++i) {
        // The cast is needed because isalnum, like isalpha above, is undefined for negative
        // values, which bytes over 0x7F become where char is signed.
        const auto c = static_cast<unsigned char>(name[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}
