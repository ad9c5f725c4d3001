// SPDX-License-Identifier: MIT
// xq520dbg-ports.exe: Windows names its own ports, which it lists; only serial lines over the
// network are mapped.
#include "PortsPlatform.h"

#include "ComRange.h"
#include "SystemPorts.h"

namespace Ports::Platform {

// Limits the map to network names on Windows, where the machine's own ports already have COM
// numbers. The shared commands take their texts and the port list from here. MapDevice receives
// only targets that Map did not recognise as network names, and it refuses each with kUsage, so
// nothing is stored.
const std::vector<std::string> kMapForms = {"rfc2217://HOST:PORT"};
const char* const kMapTarget = "rfc2217://HOST:PORT";
const char* const kHelpText = "print this text (/? too)";
const char* const kEntriesIn = "values in";
// The backslashes are escaped for the compiler; the user reads \\.\COM12.
const char* const kOtherNumbers =
    "Any other COM number opens Windows' own port: COM12 opens \\\\.\\COM12";

void PrintAbout(std::ostream& out) {
    out << "Lists the serial ports Windows has and the COM numbers mapped for xq520dbg; maps\n"
        << "COM N (" << ComRange::kFirst << " to " << ComRange::kLast
        << ") to a serial line over the network (RFC 2217, as ser2net or\n"
        << "xq520sim --rfc2217 serve it; an IPv6 address in brackets), or removes that\n"
        << "mapping. Mappings are string values COMn under\n"
        << PortMap::Location() << ";\n"
        << "a COM number without one opens \\\\.\\COMn as always.\n";
}

// No permission is checked here, and neither PrintDevices nor PrintHint below asks for one.
bool MayOpenDevice(const std::string&) {
    return true;
}

void PrintDevices(const MayOpen&, std::ostream& out) {
    const std::vector<std::string> ports = SystemPorts::List();
    if (ports.empty()) {
        out << "No serial ports known to Windows.\n";
        return;
    }
    out << "Serial ports of this machine:\n";
    for (const std::string& p : ports)
        out << "  " << p << "\n";
}

std::string DeviceNote(const std::string&, int) {
    return {}; // every mapping here is a network name
}

// Empty, but it must stay defined: List calls it on every system when no command is given.
void PrintHint(const std::vector<PortMap::Mapping>&, const MayOpen&, std::ostream&) {}

int MapDevice(int, const std::string& device, const MayOpen&, std::ostream&, std::ostream& err) {
    return UsageError(err, "only serial lines over the network are mapped here: "
                           "rfc2217://HOST:PORT (an IPv6 address in brackets), not '" +
                               device + "'");
}

} // namespace Ports::Platform
