// SPDX-License-Identifier: MIT
// The COM-number map on Linux: links in the ports folder.
#include "PortMap.h"

#include "ComNumber.h"
#include "NetworkName.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace PortMap {

namespace {

// The link's text; empty when path is no link.
std::string ReadLink(const std::string& path) {
    std::vector<char> target(4096);
    const ssize_t n = readlink(path.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= target.size())
        return {};
    return std::string(target.data(), static_cast<std::size_t>(n));
}

std::string SystemText(const std::error_code& ec, const std::string& path) {
    return ec.message() + ": " + path;
}

} // namespace

std::string Location() {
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

std::string EntryLocation(int portNumber) {
    return Location() + "/" + ComNumber::Name(portNumber);
}

std::string MappedTo(int portNumber) {
    return ReadLink(EntryLocation(portNumber));
}

std::string DeviceFor(int portNumber) {
    std::string path = MappedTo(portNumber);
    if (path.empty())
        return "/dev/ttyS" + std::to_string(portNumber - 1);
    // A network name is a link's text too, and is no path.
    if (path[0] != '/' && !SerialLines::IsNetworkName(path))
        path = Location() + "/" + path;
    return path;
}

bool Map(int portNumber, const std::string& target, std::string& old, std::string& error) {
    const std::string link = EntryLocation(portNumber);
    std::error_code ec;
    fs::create_directories(Location(), ec);
    if (ec) {
        error = SystemText(ec, Location());
        return false;
    }
    old = ReadLink(link);
    // A new link renamed over the old one: the simulator or the program never see COMn missing.
    const std::string fresh =
        Location() + "/." + ComNumber::Name(portNumber) + ".new." + std::to_string(getpid());
    ::unlink(fresh.c_str());
    fs::create_symlink(target, fresh, ec);
    if (!ec)
        fs::rename(fresh, link, ec);
    if (ec) {
        ::unlink(fresh.c_str());
        error = SystemText(ec, link);
        return false;
    }
    return true;
}

bool Unmap(int portNumber, std::string& old, std::string& error) {
    const std::string link = EntryLocation(portNumber);
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(link, ec);
    if (!fs::exists(status)) {
        error = ComNumber::Name(portNumber) + " is not mapped (nothing at " + link + ")";
        return false;
    }
    if (!fs::is_symlink(status)) {
        error = link + " is not a link; left as it is";
        return false;
    }
    old = ReadLink(link);
    if (::unlink(link.c_str()) != 0) {
        error = std::string(std::strerror(errno)) + ": " + link;
        return false;
    }
    return true;
}

bool MarkSimulated(int, const std::string&) {
    return true; // nothing to keep: the link names the simulator's terminal, gone with it
}

bool IsSimulated(int, const std::string&) {
    return false;
}

std::vector<Mapping> List() {
    std::vector<Mapping> mappings;
    std::error_code ec;
    for (fs::directory_iterator it(Location(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::optional<int> number = ComNumber::Parse(name);
        // Only the name the map reads: "COM03" or "com3" is not COM3's link.
        if (!number || name != ComNumber::Name(*number))
            continue;
        std::error_code linkEc;
        mappings.push_back({*number, it->is_symlink(linkEc) ? ReadLink(it->path()) : ""});
    }
    std::sort(mappings.begin(), mappings.end(),
              [](const Mapping& a, const Mapping& b) { return a.number < b.number; });
    return mappings;
}

} // namespace PortMap
