// SPDX-License-Identifier: MIT
// xq520dbg-ports on Linux: the devices in /dev and /sys, and device paths checked before they
// are mapped.
#include "PortsPlatform.h"

#include "ComRange.h"
#include "DeviceAccess.h"
#include "PortName.h"
#include "SerialDevices.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Ports::Platform {

namespace {

// Finds the serial devices on Linux, describes them from sysfs and lets a path into the map only
// after checking it. PrintDevices and PrintHint each scan afresh through FindSerialDevices, below
// roots the environment can replace; an empty variable counts as unset. MapDevice refuses first
// and stores later: scheme, absolute path, CheckDevice, then MapAndReport. The tip and the
// permission note come after the link is stored and leave the exit status alone.
std::string EnvironmentOr(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : fallback;
}

// Looked up on every call, so a changed variable takes effect at the next listing. CheckDevice
// does not use this root: it looks at the path as given.
std::string DevRoot() {
    return EnvironmentOr("XQ520_DEV_ROOT", "/dev");
}

std::string SysRoot() {
    return EnvironmentOr("XQ520_SYS_ROOT", "/sys");
}

// Joins whatever is known with commas. Maker "ABC" with product "ABC Bridge" gives "ABC Bridge",
// with product "UART" it gives "ABC UART"; an empty maker is a prefix of any product, so the
// product stands alone. With a serial and a driver: "ABC UART, serial 42, USB 1a2b:3c4d, driver
// xyz".
std::string Describe(const SerialDevice& d) {
    std::vector<std::string> parts;
    std::string name = d.manufacturer;
    // Many adapters repeat the maker in the product string.
    if (!d.product.empty() && d.product.compare(0, name.size(), name) == 0)
        name = d.product;
    else if (!d.product.empty())
        name += (name.empty() ? "" : " ") + d.product;
    if (!name.empty())
        parts.push_back(name);
    if (!d.serial.empty())
        parts.push_back("serial " + d.serial);
    if (!d.vendorId.empty())
        parts.push_back("USB " + d.vendorId + ":" + d.productId);
    else if (d.name.compare(0, 4, "ttyS") == 0)
        parts.push_back("built-in port");
    if (!d.driver.empty())
        parts.push_back("driver " + d.driver);
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : ", ") + part;
    return text;
}

// Permission to open is the usual stumbling block with a new adapter; say so before the program
// fails on it. Root passes every check, so this only ever speaks to ordinary users.
void WarnIfNotAccessible(const std::string& device, const MayOpen& mayOpen, std::ostream& out) {
    if (mayOpen(device))
        return;
    out << "Note: you may not open " << device << " yet";
    const std::string hint = DeviceAccess::AccessHint(device);
    out << (hint.empty() ? "" : ": " + hint) << ".\n";
}

// The failure status after reporting why device cannot be a port; kSuccess when it can.
int CheckDevice(const std::string& device, std::ostream& err) {
    struct stat st {};
    // stat follows links, so a by-id name is judged by the device it leads to.
    if (::stat(device.c_str(), &st) != 0) {
        // Saved at once, since writing to the stream may change errno before strerror reads it.
        const int error = errno;
        // ENOTDIR means that a parent in the path is no folder, as in /dev/null/x, so nothing can
        // exist there either.
        if (error == ENOENT || error == ENOTDIR)
            Error(err) << "no such device: " << device << " (see '" << kProgram << " list')\n";
        else
            Error(err) << std::strerror(error) << ": " << device << "\n";
        return kFailure;
    }
    if (!S_ISCHR(st.st_mode)) {
        Error(err) << "not a serial device (not a character device): " << device << "\n";
        return kFailure;
    }
    // /dev/null is a character device and passes the test above, but its sysfs subsystem is not
    // tty, so it stops here.
    if (!IsTerminalDevice(device, SysRoot())) {
        Error(err) << "not a serial device (not a terminal device): " << device << " (see '"
                   << kProgram << " list')\n";
        return kFailure;
    }
    return kSuccess;
}

} // namespace

const std::vector<std::string> kMapForms = {"DEVICE", "rfc2217://HOST:PORT"};
const char* const kMapTarget = "a device";
const char* const kHelpText = "print this text";
const char* const kEntriesIn = "links in";
// By this rule COM 3 opens /dev/ttyS2. PrintAbout states it too, so the two texts must change
// together.
const char* const kOtherNumbers = "Any other COM N opens /dev/ttyS<N-1>.";

void PrintAbout(std::ostream& out) {
    out << "Lists the serial devices present and the COM numbers mapped for xq520dbg;\n"
        << "maps COM N (" << ComRange::kFirst << " to " << ComRange::kLast
        << ") to a device or to a serial line over the network (RFC 2217,\n"
        << "as ser2net serves it; an IPv6 address in brackets), or removes that mapping.\n"
        << "Mappings are links in " << PortMap::Location() << ";\n"
        << "an unmapped COM N opens /dev/ttyS<N-1>.\n";
}

bool MayOpenDevice(const std::string& device) {
    // Only EACCES counts as a no. A device that is missing or fails otherwise is not reported as a
    // permission problem. errno is read only after access has failed and set it.
    return ::access(device.c_str(), R_OK | W_OK) == 0 || errno != EACCES;
}

void PrintDevices(const MayOpen& mayOpen, std::ostream& out) {
    const std::vector<SerialDevice> devices = FindSerialDevices(DevRoot(), SysRoot());
    if (devices.empty()) {
        out << "No serial devices found (/dev/ttyUSB*, /dev/ttyACM*, /dev/ttyS*).\n";
        return;
    }
    std::size_t width = 0;
    // The longest path sets the column: beside /dev/ttyUSB0 (12 characters), /dev/ttyS0 (10) gets
    // two spaces.
    for (const SerialDevice& d : devices)
        width = std::max(width, d.path.size());
    out << "Serial devices:\n";
    for (const SerialDevice& d : devices) {
        std::string line = "  " + Pad(d.path, width) + "  " + Describe(d);
        // A device with no description would otherwise end in the column's padding.
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        out << line << "\n";
        // An empty cell of the same width puts these rows under the description.
        for (const std::string& byId : d.byIdNames)
            out << "  " << Pad("", width) << "  " << byId << "\n";
        if (!mayOpen(d.path)) {
            const std::string hint = DeviceAccess::AccessHint(d.path);
            out << "  " << Pad("", width) << "  you may not open it" << (hint.empty() ? "" : ": ")
                << hint << "\n";
        }
    }
}

// The target is ignored: DeviceFor gives the path that the number really opens.
std::string DeviceNote(const std::string&, int number) {
    const std::string device = PortMap::DeviceFor(number);
    std::error_code ec;
    if (!fs::exists(device, ec))
        return "  (missing)";
    // Say which device a by-id (or any other) link stands for today.
    const fs::path real = fs::canonical(device, ec);
    // A link into /dev/serial/by-id shows the device behind it, while a plain /dev/ttyUSB0
    // resolves to itself and gets no note.
    return !ec && real != fs::path(device) ? "  (" + real.string() + ")" : "";
}

void PrintHint(const std::vector<PortMap::Mapping>& mappings, const MayOpen& mayOpen,
               std::ostream& out) {
    // The example takes the first free number, so pasting it replaces nothing.
    int number = ComRange::kFirst;
    // Entries that are not links count as taken too. The bound keeps number in range even when
    // every number is mapped.
    while (number < ComRange::kLast &&
           std::any_of(mappings.begin(), mappings.end(),
                       [&](const PortMap::Mapping& m) { return m.number == number; }))
        ++number;
    // Only a device the user may open makes an example worth pasting.
    const std::vector<SerialDevice> devices = FindSerialDevices(DevRoot(), SysRoot());
    std::string example = "DEVICE";
    // Takes the first match in listing order, so a USB adapter is preferred to a built-in port.
    // With no match the example keeps the word DEVICE.
    const auto usable = std::find_if(devices.begin(), devices.end(),
                                     [&](const SerialDevice& d) { return mayOpen(d.path); });
    if (usable != devices.end())
        example = usable->byIdNames.empty() ? usable->path : usable->byIdNames.front();
    out << "\nMap a COM number to a device (a /dev/serial/by-id name survives replugging):\n"
        << "  " << kProgram << " map " << number << " " << example << "\n"
        << "Remove a mapping:\n"
        << "  " << kProgram << " unmap N\n";
}

int MapDevice(int number, const std::string& given, const MayOpen& mayOpen, std::ostream& out,
              std::ostream& err) {
    if (HasUrlScheme(given))
        return UsageError(err, "DEVICE must be a device path or rfc2217://HOST:PORT, not '" +
                                   given + "'");
    // A relative link would be read against the ports folder, not where the user stood.
    const std::string device = fs::path(given).is_absolute() ? given : fs::absolute(given).string();
    // The absolute path is what gets checked and stored. fs::absolute does not follow links, so a
    // by-id name stays itself and keeps its value after replugging.
    if (const int status = CheckDevice(device, err); status != kSuccess)
        return status;

    if (!MapAndReport(number, device, out, err))
        return kFailure;

    std::error_code ec;
    // A path that is itself a link gets no tip; only a direct name such as /dev/ttyUSB0 does. The
    // names come sorted, so the same one is suggested each time.
    if (!fs::is_symlink(device, ec)) {
        const std::vector<std::string> stable = ByIdNamesFor(device, DevRoot());
        if (!stable.empty())
            out << "Tip: " << device << " may get another number when adapters are replugged; "
                << "its stable name is\n  " << stable.front() << "\nMap that instead with\n  "
                << kProgram << " map " << number << " " << stable.front() << "\n";
    }
    WarnIfNotAccessible(device, mayOpen, out);
    return kSuccess;
}

} // namespace Ports::Platform
