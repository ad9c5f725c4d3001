// SPDX-License-Identifier: MIT
// The commands and options of xq520dbg-ports and its reports on the map, the same on every OS.
#include "PortsCommand.h"

#include "ComNumber.h"
#include "NetworkName.h"
#include "Options.h"
#include "PortMap.h"
#include "PortsPlatform.h"

#include <filesystem>
#include <sstream>

namespace Ports {

// Turns an argument list into a listing or a change to the COM map, and returns an exit status.
// RunPortsCommand parses with a fresh PortsParser, answers help and version first, then passes the
// collected words to List, Map or Unmap. Map splits by target: network names are stored through
// MapNetwork, and the rest goes to Platform::MapDevice, which differs per system. Whatever does
// get mapped is stored and reported by MapAndReport. Standard exceptions thrown by a command are
// caught in one place and become kFailure.
std::ostream& Error(std::ostream& err) {
    return err << kProgram << ": ";
}

// The sizes are compared before subtracting because they are unsigned: a longer text would wrap
// round to a huge count. Text is never cut, so "COM3" at width 5 gains one space and "COM12" none.
std::string Pad(const std::string& text, std::size_t width) {
    return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

namespace {

// The commands and their words; the words a command takes are checked by its handler, which
// names what is missing.
struct PortsParser {
    Options::Parser parser{kProgram};
    // Parse fills this through the parser, so a PortsParser should be used where it was built: a
    // copy's parser would still fill the original's words.
    std::vector<std::string> words;

    PortsParser() {
        std::ostringstream head;
        head << "Usage: " << kProgram << " [list]\n";
        // Seven spaces match the width of "Usage: ", so the forms line up. kMapForms is a vector
        // built at start-up in another source file, so no static initializer may construct a
        // PortsParser.
        for (const std::string& form : Platform::kMapForms)
            head << "       " << kProgram << " map N " << form << "\n";
        head << "       " << kProgram << " unmap N\n\n";
        Platform::PrintAbout(head);
        head << "\n";
        parser.Help(head.str(), {}, 17);
        parser.HelpFlag(Platform::kHelpText);
        parser.VersionFlag("print the version");
        // The three commands share one vector; Chosen() tells whose words they are.
        for (const char* command : {"list", "map", "unmap"})
            parser.AddCommand(command).Words(words);
        parser.AddCommand("help");
    }
};

// Unlike UsageError this prints no usage text, though the status is kUsage too.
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
            // An empty target marks an entry that is not a link, so the line shows what DeviceFor
            // says the number opens instead.
            if (m.target.empty()) {
                out << "  " << Pad(com, 5) << "  (not a link, so ignored: " << com << " opens "
                    << PortMap::DeviceFor(m.number) << ")\n";
                continue;
            }
            // Network names are sorted out first because DeviceNote on Linux looks its target up
            // as a file.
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
    // Read once for both the table and the hint, so the free number the hint suggests agrees with
    // the table just printed.
    const std::vector<PortMap::Mapping> mappings = PortMap::List();
    PrintMappings(mappings, out);
    if (withHint)
        Platform::PrintHint(mappings, mayOpen, out);
    return kSuccess;
}

// A network name is stored as given; whether its server answers is the open's business, since a
// bench host may well be down while its mapping is made.
int MapNetwork(int number, const std::string& name, std::ostream& out, std::ostream& err) {
    // host and port only receive the parts of the check; the name is stored whole.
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

// Checks run from left to right: "map abc /dev/ttyUSB0" is refused for 'abc' before the device is
// looked at.
int Map(const std::vector<std::string>& words, const MayOpen& mayOpen, std::ostream& out,
        std::ostream& err) {
    if (words.size() != 2)
        return UsageError(err, std::string("map needs a COM number and ") + Platform::kMapTarget);
    const std::optional<int> number = ComNumber::Parse(words[0]);
    if (!number)
        return BadComNumber(err, words[0]);
    if (SerialLines::IsNetworkName(words[1]))
        return MapNetwork(*number, words[1], out, err);
    return Platform::MapDevice(*number, words[1], mayOpen, out, err);
}

int Unmap(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
    if (words.size() != 1)
        return UsageError(err, "unmap needs a COM number");
    const std::optional<int> number = ComNumber::Parse(words[0]);
    if (!number)
        return BadComNumber(err, words[0]);
    std::string old, error;
    if (!PortMap::Unmap(*number, old, error)) {
        Error(err) << error << "\n";
        return kFailure;
    }
    // DeviceFor is asked after the removal, so it names what the number falls back to rather than
    // the device just unmapped.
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
    // The old target appears only when it really changed; mapping the same target again prints the
    // plain arrow line.
    if (!old.empty() && old != target)
        out << "  (was " << old << ")";
    out << "\n";
    return true;
}

int UsageError(std::ostream& err, const std::string& problem) {
    // The handlers are not given the parser that read the arguments, so a new one is built just
    // for its refusal text.
    Error(err) << problem << "\n" << PortsParser().parser.Refusal();
    return kUsage;
}

int RunPortsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    return RunPortsCommand(args, out, err, Platform::MayOpenDevice);
}

int RunPortsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    const MayOpen& mayOpen) {
    PortsParser p;
    std::string error;
    if (!p.parser.Parse(args, error)) {
        Error(err) << error << "\n" << p.parser.Refusal();
        return kUsage;
    }
    // Help wins when the version is asked for as well.
    if (p.parser.HelpAsked() || p.parser.Chosen() == "help") {
        out << p.parser.HelpText();
        return kSuccess;
    }
    if (p.parser.VersionAsked()) {
        out << p.parser.VersionLine();
        return kSuccess;
    }
    try {
        const std::string command = p.parser.Chosen();
        if (command.empty())
            return List(true, mayOpen, out);
        if (command == "list")
            return p.words.empty() ? List(false, mayOpen, out)
                                   : UsageError(err, "list takes no arguments");
        if (command == "map")
            return Map(p.words, mayOpen, out, err);
        // Of the declared commands only unmap is left here. A new one needs its own branch above,
        // or it would run as unmap.
        return Unmap(p.words, out, err);
    } catch (const std::filesystem::filesystem_error& e) {
        // This handler must stay ahead of the std::exception one, its base class, or the path
        // would no longer be reported separately.
        Error(err) << e.code().message() << ": " << e.path1().string() << "\n";
    } catch (const std::exception& e) {
        Error(err) << e.what() << "\n";
    }
    return kFailure;
}

} // namespace Ports
