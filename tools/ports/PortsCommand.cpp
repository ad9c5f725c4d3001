// SPDX-License-Identifier: MIT
// The commands and options of xq520dbg-ports and its reports on the map, the same on every OS.
#include "PortsCommand.h"

#include "ComNumber.h"
#include "NetworkName.h"
#include "PortMap.h"
#include "PortsPlatform.h"
#include "xq520_version.h"

#include <algorithm>
#include <filesystem>

namespace Ports {

std::ostream& Error(std::ostream& err) {
    return err << kProgram << ": ";
}

namespace {

std::string Pad(const std::string& text, std::size_t width) {
    return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

void PrintUsage(std::ostream& out) {
    out << "Usage: " << kProgram << " [list]\n";
    for (const std::string& form : Platform::kMapForms)
        out << "       " << kProgram << " map N " << form << "\n";
    out << "       " << kProgram << " unmap N\n\n";
    Platform::PrintAbout(out);
    const std::string help = Platform::kHelpSwitches, version = "-V, --version";
    const std::size_t width = std::max(help.size(), version.size()) + 2;
    out << "\n"
        << "  " << Pad(help, width) << "print this text\n"
        << "  " << Pad(version, width) << "print the version\n";
}

int BadComNumber(std::ostream& err, const std::string& text) {
    Error(err) << "COM number must be a whole number from " << ComRange::kFirst << " to "
               << ComRange::kLast << ", not '" << text << "'\n";
    return kUsage;
}

void PrintMappings(const std::vector<PortMap::Mapping>& mappings, std::ostream& out) {
    const std::string where = PortMap::Location();
    if (mappings.empty()) {
        out << "No COM number is mapped (mappings are " << Platform::kEntriesIn << " " << where
            << ").\n";
    } else {
        out << "COM numbers mapped in " << where << ":\n";
        for (const PortMap::Mapping& m : mappings) {
            const std::string com = ComNumber::Name(m.number);
            if (m.target.empty()) {
                out << "  " << Pad(com, 5) << "  (not a link, so ignored: " << com << " opens "
                    << PortMap::DeviceFor(m.number) << ")\n";
                continue;
            }
            out << "  " << Pad(com, 5) << "  -> " << m.target
                << (SerialLines::IsNetworkName(m.target) ? "  (over the network)"
                                                         : Platform::DeviceNote(m.target, m.number))
                << "\n";
        }
    }
    out << Platform::kOtherNumbers << "\n";
}

int List(bool withHint, const MayOpen& mayOpen, std::ostream& out) {
    Platform::PrintDevices(mayOpen, out);
    out << "\n";
    const std::vector<PortMap::Mapping> mappings = PortMap::List();
    PrintMappings(mappings, out);
    if (withHint)
        Platform::PrintHint(mappings, mayOpen, out);
    return kSuccess;
}

// A network name is stored as given; whether its server answers is the open's business, since a
// bench host may well be down while its mapping is made.
int MapNetwork(int number, const std::string& name, std::ostream& out, std::ostream& err) {
    std::string host, port;
    if (!SerialLines::ParseNetworkName(name, host, port))
        return UsageError(err, "a network port is rfc2217://HOST:PORT (an IPv6 address in "
                               "brackets), not '" +
                                   name + "'");
    if (!MapAndReport(number, name, out, err))
        return kFailure;
    out << "RFC 2217 has no authentication: use it on the loopback, a lab network or a tunnel.\n";
    return kSuccess;
}

int Map(const std::vector<std::string>& args, const MayOpen& mayOpen, std::ostream& out,
        std::ostream& err) {
    if (args.size() != 3)
        return UsageError(err, std::string("map needs a COM number and ") + Platform::kMapTarget);
    const std::optional<int> number = ComNumber::Parse(args[1]);
    if (!number)
        return BadComNumber(err, args[1]);
    if (SerialLines::IsNetworkName(args[2]))
        return MapNetwork(*number, args[2], out, err);
    return Platform::MapDevice(*number, args[2], mayOpen, out, err);
}

int Unmap(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 2)
        return UsageError(err, "unmap needs a COM number");
    const std::optional<int> number = ComNumber::Parse(args[1]);
    if (!number)
        return BadComNumber(err, args[1]);
    std::string old, error;
    if (!PortMap::Unmap(*number, old, error)) {
        Error(err) << error << "\n";
        return kFailure;
    }
    out << ComNumber::Name(*number) << " unmapped (was " << old << "); it now opens "
        << PortMap::DeviceFor(*number) << "\n";
    return kSuccess;
}

} // namespace

bool MapAndReport(int number, const std::string& target, std::ostream& out, std::ostream& err) {
    std::string old, error;
    if (!PortMap::Map(number, target, old, error)) {
        Error(err) << error << "\n";
        return false;
    }
    out << ComNumber::Name(number) << " -> " << target;
    if (!old.empty() && old != target)
        out << "  (was " << old << ")";
    out << "\n";
    return true;
}

int UsageError(std::ostream& err, const std::string& problem) {
    Error(err) << problem << "\n";
    PrintUsage(err);
    return kUsage;
}

int RunPortsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    return RunPortsCommand(args, out, err, Platform::MayOpenDevice);
}

int RunPortsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    const MayOpen& mayOpen) {
    try {
        if (args.empty())
            return List(true, mayOpen, out);
        const std::string& command = args[0];
        if (command == "--help" || command == "-h" || command == "help" ||
            Platform::IsHelpWord(command)) {
            PrintUsage(out);
            return kSuccess;
        }
        if (command == "--version" || command == "-V") {
            out << kProgram << " " << XQ520_VERSION << "\n";
            return kSuccess;
        }
        if (command == "list")
            return args.size() == 1 ? List(false, mayOpen, out)
                                    : UsageError(err, "list takes no arguments");
        if (command == "map")
            return Map(args, mayOpen, out, err);
        if (command == "unmap")
            return Unmap(args, out, err);
        if (command.size() > 1 && command[0] == '-')
            return UsageError(err, "unknown option " + command);
        return UsageError(err, "unknown command '" + command + "'");
    } catch (const std::filesystem::filesystem_error& e) {
        Error(err) << e.code().message() << ": " << e.path1().string() << "\n";
    } catch (const std::exception& e) {
        Error(err) << e.what() << "\n";
    }
    return kFailure;
}

} // namespace Ports
