// SPDX-License-Identifier: MIT
// Serial device discovery from directory listings, links and sysfs attributes.
#include "SerialDevices.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <tuple>

namespace fs = std::filesystem;

namespace Ports {
namespace {

// In listing order: adapters are what a user plugs in and looks for.
const char* const kPrefixes[] = {"ttyUSB", "ttyACM", "ttyS"};

// The kind's rank and the number for a name like "ttyUSB12"; rank -1 when it is no serial name.
std::pair<int, long> Classify(const std::string& name) {
    for (int rank = 0; rank < 3; ++rank) {
        const std::string prefix = kPrefixes[rank];
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string digits = name.substr(prefix.size());
        if (digits.size() > 6 || !std::all_of(digits.begin(), digits.end(),
                                              [](unsigned char c) { return std::isdigit(c); }))
            return {-1, 0};
        return {rank, std::stol(digits)};
    }
    return {-1, 0};
}

// The first line of a sysfs attribute without trailing white space; "" when unreadable.
std::string ReadAttribute(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    if (!in || !std::getline(in, line))
        return {};
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
        line.pop_back();
    return line;
}

// Serial core registers every ttyS slot the driver allows; only those with a driver bound and a
// known UART type (type 0 is "unknown") are ports that exist.
bool IsRealBuiltInPort(const fs::path& ttyDir) {
    std::error_code ec;
    if (!fs::exists(ttyDir / "device" / "driver", ec))
        return false;
    const std::string type = ReadAttribute(ttyDir / "type");
    return type != "0";
}

bool IsWithin(const fs::path& path, const fs::path& root) {
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p)
        if (p == path.end() || *p != *r)
            return false;
    return true;
}

// The driver that serves dir, unless it is the serial core's generic port and controller
// drivers (newer kernels put those between a port and its real driver).
std::string DriverOf(const fs::path& dir) {
    std::error_code ec;
    const fs::path driver = fs::read_symlink(dir / "driver", ec);
    if (ec || driver.parent_path().parent_path().filename() == "serial-base")
        return {};
    return driver.filename().string();
}

void ReadDescription(const fs::path& ttyDir, const fs::path& sysRoot, SerialDevice& device) {
    std::error_code ec;
    const fs::path root = fs::canonical(sysRoot, ec);
    if (ec)
        return;
    fs::path dir = fs::canonical(ttyDir / "device", ec);
    if (ec)
        return;
    // The tty hangs below a USB interface (and, for usb-serial, a port); the USB device with
    // its descriptors is the first ancestor that has idVendor.
    for (; dir != root && IsWithin(dir, root) && dir.has_relative_path(); dir = dir.parent_path()) {
        if (device.driver.empty())
            device.driver = DriverOf(dir);
        if (!fs::exists(dir / "idVendor", ec))
            continue;
        device.vendorId = ReadAttribute(dir / "idVendor");
        device.productId = ReadAttribute(dir / "idProduct");
        device.manufacturer = ReadAttribute(dir / "manufacturer");
        device.product = ReadAttribute(dir / "product");
        device.serial = ReadAttribute(dir / "serial");
        return;
    }
}

} // namespace

bool IsTerminalDevice(const std::string& path, const std::string& sysRoot) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    const unsigned int kind = major(st.st_rdev);
    // Pseudo-terminals (a simulator's, a network bridge's) have no sysfs entry of their own.
    if (kind >= 136 && kind <= 143)
        return true;
    std::error_code ec;
    const fs::path subsystem = fs::canonical(
        fs::path(sysRoot) / "dev" / "char" /
            (std::to_string(kind) + ":" + std::to_string(minor(st.st_rdev))) / "subsystem",
        ec);
    return !ec && subsystem.filename() == "tty";
}

std::vector<std::string> ByIdNamesFor(const std::string& path, const std::string& devRoot) {
    std::vector<std::string> names;
    std::error_code ec;
    const fs::path target = fs::canonical(path, ec);
    if (ec)
        return names;
    for (fs::directory_iterator it(fs::path(devRoot) / "serial" / "by-id", ec), end;
         !ec && it != end; it.increment(ec)) {
        std::error_code linkEc;
        if (fs::canonical(it->path(), linkEc) == target && !linkEc)
            names.push_back(it->path().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<SerialDevice> FindSerialDevices(const std::string& devRoot,
                                            const std::string& sysRoot) {
    std::vector<std::tuple<int, long, std::string>> found;
    std::error_code ec;
    for (fs::directory_iterator it(devRoot, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const auto [rank, number] = Classify(name);
        if (rank < 0)
            continue;
        if (rank == 2 && !IsRealBuiltInPort(fs::path(sysRoot) / "class" / "tty" / name))
            continue;
        found.emplace_back(rank, number, name);
    }
    std::sort(found.begin(), found.end());

    std::vector<SerialDevice> devices;
    for (const auto& [rank, number, name] : found) {
        SerialDevice device;
        device.name = name;
        device.path = (fs::path(devRoot) / name).string();
        device.byIdNames = ByIdNamesFor(device.path, devRoot);
        ReadDescription(fs::path(sysRoot) / "class" / "tty" / name, sysRoot, device);
        devices.push_back(std::move(device));
    }
    return devices;
}

} // namespace Ports
