// SPDX-License-Identifier: MIT
// COM numbers to device paths through the ports folder.
#include "PortMap.h"

#include "NetworkLine.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace PortMap {

std::string PortsFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (xdg != nullptr && *xdg == '/') {
        base = xdg;
    } else {
        // The XDG rules ignore a relative XDG_CONFIG_HOME.
        const char* home = std::getenv("HOME");
        if (home == nullptr || *home == '\0') {
            const passwd* pw = getpwuid(getuid());
            home = pw != nullptr ? pw->pw_dir : "/";
        }
        base = std::string(home) + "/.config";
    }
    return base + "/xq520dbg/ports";
}

std::string LinkPath(int portNumber) {
    return PortsFolder() + "/COM" + std::to_string(portNumber);
}

std::string DeviceFor(int portNumber) {
    const std::string link = LinkPath(portNumber);
    std::vector<char> target(4096);
    const ssize_t n = readlink(link.c_str(), target.data(), target.size());
    if (n > 0 && static_cast<std::size_t>(n) < target.size()) {
        std::string path(target.data(), static_cast<std::size_t>(n));
        // A network name (rfc2217://HOST:PORT) is a link's text too, and is not a path.
        if (path[0] != '/' && !SerialLines::IsNetworkName(path))
            path = PortsFolder() + "/" + path;
        return path;
    }
    return "/dev/ttyS" + std::to_string(portNumber - 1);
}

} // namespace PortMap
