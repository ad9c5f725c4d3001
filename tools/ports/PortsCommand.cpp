// SPDX-License-Identifier: MIT
// Argument handling and the plain-text reports of xq520dbg-ports.
#include "PortsCommand.h"

#include "ComMappings.h"
#include "DeviceAccess.h"
#include "NetworkLine.h"
#include "PortMap.h"
#include "PortName.h"
#include "SerialDevices.h"
#include "xq520_version.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Ports {
namespace {

const char* const kProgram = "xq520dbg-ports";

struct Roots {
    std::string dev;
    std::string sys;
};

std::string EnvironmentOr(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : fallback;
}

Roots RootsFromEnvironment() {
    return {EnvironmentOr("XQ520_DEV_ROOT", "/dev"), EnvironmentOr("XQ520_SYS_ROOT", "/sys")};
}

std::ostream& Error(std::ostream& err) {
    return err << kProgram << ": ";
}

void PrintUsage(std::ostream& out) {
    out << "Usage: " << kProgram << " [list]\n"
        << "       " << kProgram << " map N DEVICE\n"
        << "       " << kProgram << " map N rfc2217://HOST:PORT\n"
        << "       " << kProgram << " unmap N\n"
        << "\n"
        << "Lists the serial devices present and the COM numbers mapped for xq520dbg;\n"
        << "maps COM N (" << kFirstCom << " to " << kLastCom
        << ") to a device or to a serial line over the network (RFC 2217,\n"
        << "as ser2net serves it; an IPv6 address in brackets), or removes that mapping.\n"
        << "Mappings are links in " << PortMap::PortsFolder() << ";\n"
        << "an unmapped COM N opens /dev/ttyS<N-1>.\n"
        << "\n"
        << "  -h, --help     print this text\n"
        << "  -V, --version  print the version\n";
}

int UsageError(std::ostream& err, const std::string& problem) {
    Error(err) << problem << "\n";
    PrintUsage(err);
    return kUsage;
}

int BadComNumber(std::ostream& err, const std::string& text) {
    Error(err) << "COM number must be a whole number from " << kFirstCom << " to " << kLastCom
               << ", not '" << text << "'\n";
    return kUsage;
}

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

std::string Pad(const std::string& text, std::size_t width) {
    return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

void PrintDevices(const std::vector<SerialDevice>& devices, const MayOpen& mayOpen,
                  std::ostream& out) {
    if (devices.empty()) {
        out << "No serial devices found (/dev/ttyUSB*, /dev/ttyACM*, /dev/ttyS*).\n";
        return;
    }
    std::size_t width = 0;
    for (const SerialDevice& d : devices)
        width = std::max(width, d.path.size());
    out << "Serial devices:\n";
    for (const SerialDevice& d : devices) {
        std::string line = "  " + Pad(d.path, width) + "  " + Describe(d);
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        out << line << "\n";
        for (const std::string& byId : d.byIdNames)
            out << "  " << Pad("", width) << "  " << byId << "\n";
        if (!mayOpen(d.path)) {
            const std::string hint = DeviceAccess::AccessHint(d.path);
            out << "  " << Pad("", width) << "  you may not open it" << (hint.empty() ? "" : ": ")
                << hint << "\n";
        }
    }
}

void PrintMappings(const std::vector<ComMapping>& mappings, std::ostream& out) {
    const std::string folder = PortMap::PortsFolder();
    if (mappings.empty()) {
        out << "No COM number is mapped (mappings are links in " << folder << ").\n";
    } else {
        out << "COM numbers mapped in " << folder << ":\n";
        for (const ComMapping& m : mappings) {
            const std::string com = Pad("COM" + std::to_string(m.number), 5);
            if (!m.isLink) {
                out << "  " << com << "  (not a link, so ignored: COM" << m.number << " opens "
                    << PortMap::DeviceFor(m.number) << ")\n";
                continue;
            }
            out << "  " << com << "  -> " << m.target;
            std::error_code ec;
            if (SerialLines::IsNetworkName(m.target)) {
                out << "  (over the network)";
            } else if (!m.present) {
                out << "  (missing)";
            } else {
                // Say which device a by-id (or any other) link stands for today.
                const fs::path real = fs::canonical(m.device, ec);
                if (!ec && real != fs::path(m.device))
                    out << "  (" << real.string() << ")";
            }
            out << "\n";
        }
    }
    out << "Any other COM N opens /dev/ttyS<N-1>.\n";
}

void PrintHint(const std::vector<SerialDevice>& devices, const std::vector<ComMapping>& mappings,
               const MayOpen& mayOpen, std::ostream& out) {
    // The example takes the first free number, so pasting it replaces nothing.
    int number = kFirstCom;
    while (number < kLastCom &&
           std::any_of(mappings.begin(), mappings.end(),
                       [&](const ComMapping& m) { return m.number == number; }))
        ++number;
    // Only a device the user may open makes an example worth pasting.
    std::string example = "DEVICE";
    const auto usable = std::find_if(devices.begin(), devices.end(),
                                     [&](const SerialDevice& d) { return mayOpen(d.path); });
    if (usable != devices.end())
        example = usable->byIdNames.empty() ? usable->path : usable->byIdNames.front();
    out << "\nMap a COM number to a device (a /dev/serial/by-id name survives replugging):\n"
        << "  " << kProgram << " map " << number << " " << example << "\n"
        << "Remove a mapping:\n"
        << "  " << kProgram << " unmap N\n";
}

int List(const Roots& roots, bool withHint, const MayOpen& mayOpen, std::ostream& out) {
    const std::vector<SerialDevice> devices = FindSerialDevices(roots.dev, roots.sys);
    const std::vector<ComMapping> mappings = ReadComMappings();
    PrintDevices(devices, mayOpen, out);
    out << "\n";
    PrintMappings(mappings, out);
    if (withHint)
        PrintHint(devices, mappings, mayOpen, out);
    return kSuccess;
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

// A network name is stored as given; whether its server answers is the open's business, since a
// bench host may well be down while its mapping is made.
int MapNetwork(int number, const std::string& name, std::ostream& out, std::ostream& err) {
    std::string host, port;
    if (!SerialLines::ParseNetworkName(name, host, port))
        return UsageError(err, "a network port is rfc2217://HOST:PORT (an IPv6 address in "
                               "brackets), not '" +
                                   name + "'");
    const std::string old = LinkCom(number, name);
    out << "COM" << number << " -> " << name;
    if (!old.empty() && old != name)
        out << "  (was " << old << ")";
    out << "\nRFC 2217 has no authentication: use it on the loopback, a lab network or a tunnel.\n";
    return kSuccess;
}

int Map(const std::vector<std::string>& args, const Roots& roots, const MayOpen& mayOpen,
        std::ostream& out, std::ostream& err) {
    if (args.size() != 3)
        return UsageError(err, "map needs a COM number and a device");
    const std::optional<int> number = ParseComNumber(args[1]);
    if (!number)
        return BadComNumber(err, args[1]);
    if (SerialLines::IsNetworkName(args[2]))
        return MapNetwork(*number, args[2], out, err);
    if (HasUrlScheme(args[2]))
        return UsageError(err, "DEVICE must be a device path or rfc2217://HOST:PORT, not '" +
                                   args[2] + "'");
    // A relative link would be read against the ports folder, not where the user stood.
    const std::string device =
        fs::path(args[2]).is_absolute() ? args[2] : fs::absolute(args[2]).string();

    struct stat st {};
    if (::stat(device.c_str(), &st) != 0) {
        const int error = errno;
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
    if (!IsTerminalDevice(device, roots.sys)) {
        Error(err) << "not a serial device (not a terminal device): " << device << " (see '"
                   << kProgram << " list')\n";
        return kFailure;
    }

    const std::string com = "COM" + std::to_string(*number);
    const std::string old = LinkCom(*number, device);
    out << com << " -> " << device;
    if (!old.empty() && old != device)
        out << "  (was " << old << ")";
    out << "\n";

    std::error_code ec;
    if (!fs::is_symlink(device, ec)) {
        const std::vector<std::string> stable = ByIdNamesFor(device, roots.dev);
        if (!stable.empty())
            out << "Tip: " << device << " may get another number when adapters are replugged; "
                << "its stable name is\n  " << stable.front() << "\nMap that instead with\n  "
                << kProgram << " map " << *number << " " << stable.front() << "\n";
    }
    WarnIfNotAccessible(device, mayOpen, out);
    return kSuccess;
}

int Unmap(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 2)
        return UsageError(err, "unmap needs a COM number");
    const std::optional<int> number = ParseComNumber(args[1]);
    if (!number)
        return BadComNumber(err, args[1]);
    const std::string com = "COM" + std::to_string(*number);
    const fs::path link = PortMap::LinkPath(*number);
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(link, ec);
    if (!fs::exists(status)) {
        Error(err) << com << " is not mapped (nothing at " << link.string() << ")\n";
        return kFailure;
    }
    if (!fs::is_symlink(status)) {
        Error(err) << link.string() << " is not a link; left as it is\n";
        return kFailure;
    }
    const std::string old = fs::read_symlink(link).string();
    fs::remove(link);
    out << com << " unmapped (was " << old << "); it now opens " << PortMap::DeviceFor(*number)
        << "\n";
    return kSuccess;
}

} // namespace

int RunPortsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    return RunPortsCommand(args, out, err, [](const std::string& device) {
        return ::access(device.c_str(), R_OK | W_OK) == 0 || errno != EACCES;
    });
}

int RunPortsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    const MayOpen& mayOpen) {
    const Roots roots = RootsFromEnvironment();
    try {
        if (args.empty())
            return List(roots, true, mayOpen, out);
        const std::string& command = args[0];
        if (command == "--help" || command == "-h" || command == "help") {
            PrintUsage(out);
            return kSuccess;
        }
        if (command == "--version" || command == "-V") {
            out << kProgram << " " << XQ520_VERSION << "\n";
            return kSuccess;
        }
        if (command == "list")
            return args.size() == 1 ? List(roots, false, mayOpen, out)
                                    : UsageError(err, "list takes no arguments");
        if (command == "map")
            return Map(args, roots, mayOpen, out, err);
        if (command == "unmap")
            return Unmap(args, out, err);
        if (command.size() > 1 && command[0] == '-')
            return UsageError(err, "unknown option " + command);
        return UsageError(err, "unknown command '" + command + "'");
    } catch (const fs::filesystem_error& e) {
        Error(err) << e.code().message() << ": " << e.path1().string() << "\n";
    } catch (const std::exception& e) {
        Error(err) << e.what() << "\n";
    }
    return kFailure;
}

} // namespace Ports
