// SPDX-License-Identifier: MIT
// Parsing of the simulator's options.
#include "SimOptions.h"

#include "ComNumber.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace xq520sim {

namespace {

bool ParseNumber(const std::string& text, long low, long high, long& value) {
    if (text.empty() || text[0] == '-' || text[0] == '+' || text[0] == ' ')
        return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high)
        return false;
    value = v;
    return true;
}

} // namespace

bool ParseListenAddress(const std::string& text, std::string& host, std::string& port) {
    host = "127.0.0.1";
    port = text;
    if (!text.empty() && text[0] == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':')
            return false;
        host = text.substr(1, close - 1);
        port = text.substr(close + 2);
    } else if (text.find(':') != std::string::npos) {
        const std::size_t colon = text.rfind(':');
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
        if (host.find(':') != std::string::npos)
            return false; // an IPv6 address needs its brackets
    }
    if (host.empty() || port.empty() || port.size() > 5 ||
        port.find_first_not_of("0123456789") != std::string::npos || std::stol(port) > 65535)
        return false;
    port = std::to_string(std::stol(port));
    return true;
}

bool ParseOptions(int argc, const char* const* argv, SimOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool hasValue = false;
        const std::size_t eq = arg.find('=');
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.erase(eq);
            hasValue = true;
        }
        const auto takeValue = [&]() {
            if (!hasValue) {
                if (i + 1 >= argc) {
                    error = arg + " needs a value";
                    return false;
                }
                value = argv[++i];
                hasValue = true;
            }
            return true;
        };
        const auto number = [&](long low, long high, long& out) {
            if (!takeValue())
                return false;
            if (!ParseNumber(value, low, high, out)) {
                error = arg + ": \"" + value + "\" is not a number from " + std::to_string(low) +
                        " to " + std::to_string(high);
                return false;
            }
            return true;
        };
        long n = 0;
        bool flag = true; // options without a value must not be given one
        if (arg == "--com") {
            flag = false;
            if (!takeValue())
                return false;
            const std::optional<int> com = ComNumber::Parse(value);
            if (!com) {
                error = arg + ": \"" + value + "\" is not a COM number from " +
                        std::to_string(ComRange::kFirst) + " to " + std::to_string(ComRange::kLast);
                return false;
            }
            options.com = *com;
            options.comGiven = true;
        } else if (arg == "--rfc2217") {
            flag = false;
            if (!takeValue())
                return false;
            if (!ParseListenAddress(value, options.listenHost, options.listenPort)) {
                error = "--rfc2217: \"" + value +
                        "\" is not [HOST:]PORT (PORT 0 to 65535, 0 for a free one; an IPv6 "
                        "host in brackets)";
                return false;
            }
            options.rfc2217 = true;
        } else if (arg == "--idle-limit") {
            flag = false;
            if (!number(0, 86400000, n))
                return false;
            options.idleLimitMs = n;
        } else if (arg == "--with") {
            flag = false;
            if (!takeValue())
                return false;
            if (value.empty()) {
                error = "--with needs a program";
                return false;
            }
            options.with = value;
        } else if (arg == "--watch") {
            flag = false;
            long pid = 0;
            if (!takeValue() || !ParseNumber(value, 1, 0x7fffffffL, pid)) {
                error = "--watch needs a process id";
                return false;
            }
            options.watch = static_cast<unsigned long>(pid);
        } else if (arg == "--disk") {
            flag = false;
            if (!takeValue())
                return false;
            if (value.empty()) {
                error = "--disk needs a folder";
                return false;
            }
            options.disk = value;
        } else if (arg == "--chunk") {
            flag = false;
            if (!number(1, 255, n))
                return false;
            options.chunk = static_cast<unsigned>(n);
        } else if (arg == "--stall-after") {
            flag = false;
            if (!number(0, 1000000000, n))
                return false;
            options.stallAfter = n;
        } else if (arg == "--gap") {
            flag = false;
            if (!number(0, 60000, n))
                return false;
            options.gapMs = static_cast<unsigned>(n);
        } else if (arg == "--keep-disk") {
            options.keepDisk = true;
        } else if (arg == "--fast") {
            options.fast = true;
        } else if (arg == "--no-disk") {
            options.noDisk = true;
        } else if (arg == "--silent") {
            options.silent = true;
        } else if (arg == "--oversize") {
            options.oversize = true;
        } else if (arg == "--noise") {
            options.noise = true;
        } else if (arg == "--trace") {
            options.trace = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--version" || arg == "-V") {
            options.version = true;
        } else {
            error = "unknown option " + std::string(argv[i]);
            return false;
        }
        if (flag && hasValue) {
            error = arg + " takes no value";
            return false;
        }
    }
    return true;
}

} // namespace xq520sim
