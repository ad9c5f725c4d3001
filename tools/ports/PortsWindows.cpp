// SPDX-License-Identifier: MIT
// xq520dbg-ports.exe: the COM numbers that stand for serial lines over the network on Windows
// (the registry, PortMapWindows.h), and the ports Windows itself has.
#include "ComRange.h"
#include "NetworkLine.h"
#include "PortMapWindows.h"
#include "xq520_version.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

const char* const kProgram = "xq520dbg-ports";
constexpr int kFirstCom = ComRange::kFirst;
constexpr int kLastCom = ComRange::kLast;

void PrintUsage(std::FILE* out) {
    std::fprintf(
        out,
        "Usage: %s [list]\n"
        "       %s map N rfc2217://HOST:PORT\n"
        "       %s unmap N\n"
        "\n"
        "Lists the serial ports Windows has and the COM numbers mapped for xq520dbg; maps\n"
        "COM N (%d to %d) to a serial line over the network (RFC 2217, as ser2net or\n"
        "xq520sim --rfc2217 serve it; an IPv6 address in brackets), or removes that\n"
        "mapping. Mappings are string values COMn under\n"
        "%s;\n"
        "a COM number without one opens \\\\.\\COMn as always.\n"
        "\n"
        "  -h, --help, /?  print this text\n"
        "  --version       print the version\n",
        kProgram, kProgram, kProgram, kFirstCom, kLastCom, WindowsPortMap::kKeyText);
}

int Usage(const std::string& problem) {
    std::fprintf(stderr, "%s: %s\n", kProgram, problem.c_str());
    PrintUsage(stderr);
    return 2;
}

// "3" or "COM3" -> 3; 0 for anything else.
int ComNumber(std::string text) {
    if (text.size() > 3 && (text.compare(0, 3, "COM") == 0 || text.compare(0, 3, "com") == 0))
        text = text.substr(3);
    if (text.empty() || text.size() > 3 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    const int n = std::stoi(text);
    return n >= kFirstCom && n <= kLastCom ? n : 0;
}

int BadNumber(const std::string& text) {
    std::fprintf(stderr, "%s: COM number must be a whole number from %d to %d, not '%s'\n",
                 kProgram, kFirstCom, kLastCom, text.c_str());
    return 2;
}

int List() {
    const std::vector<std::string> ports = WindowsPortMap::SystemPorts();
    if (ports.empty()) {
        std::printf("No serial ports known to Windows.\n");
    } else {
        std::printf("Serial ports of this machine:\n");
        for (const std::string& p : ports)
            std::printf("  %s\n", p.c_str());
    }
    const auto mappings = WindowsPortMap::List();
    std::printf("\n");
    if (mappings.empty()) {
        std::printf("No COM number is mapped (mappings are values in %s).\n",
                    WindowsPortMap::kKeyText);
    } else {
        std::printf("COM numbers mapped in %s:\n", WindowsPortMap::kKeyText);
        for (const auto& m : mappings) {
            const std::string com = "COM" + std::to_string(m.first);
            std::printf("  %-5s  -> %s  (over the network)\n", com.c_str(), m.second.c_str());
        }
    }
    std::printf("Any other COM number opens Windows' own port: COM12 opens \\\\.\\COM12\n");
    return 0;
}

int Map(const std::vector<std::string>& args) {
    if (args.size() != 3)
        return Usage("map needs a COM number and rfc2217://HOST:PORT");
    const int n = ComNumber(args[1]);
    if (n == 0)
        return BadNumber(args[1]);
    std::string host, port;
    if (!SerialLines::ParseNetworkName(args[2], host, port))
        return Usage("only serial lines over the network are mapped here: rfc2217://HOST:PORT "
                     "(an IPv6 address in brackets), not '" +
                     args[2] + "'");
    std::string old, error;
    if (!WindowsPortMap::Map(n, args[2], old, error)) {
        std::fprintf(stderr, "%s: %s: %s\n", kProgram, WindowsPortMap::kKeyText, error.c_str());
        return 1;
    }
    std::printf("COM%d -> %s", n, args[2].c_str());
    if (!old.empty() && old != args[2])
        std::printf("  (was %s)", old.c_str());
    std::printf("\nRFC 2217 has no authentication: use it on the loopback, a lab network or a "
                "tunnel.\n");
    return 0;
}

int Unmap(const std::vector<std::string>& args) {
    if (args.size() != 2)
        return Usage("unmap needs a COM number");
    const int n = ComNumber(args[1]);
    if (n == 0)
        return BadNumber(args[1]);
    std::string old, error;
    if (!WindowsPortMap::Unmap(n, old, error)) {
        std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
        return 1;
    }
    std::printf("COM%d unmapped (was %s); it now opens \\\\.\\COM%d\n", n, old.c_str(), n);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return List();
    const std::string& command = args[0];
    if (command == "--help" || command == "-h" || command == "/?" || command == "help") {
        PrintUsage(stdout);
        return 0;
    }
    if (command == "--version") {
        std::printf("%s %s\n", kProgram, XQ520_VERSION);
        return 0;
    }
    if (command == "list")
        return args.size() == 1 ? List() : Usage("list takes no arguments");
    if (command == "map")
        return Map(args);
    if (command == "unmap")
        return Unmap(args);
    return Usage("unknown command '" + command + "'");
}
