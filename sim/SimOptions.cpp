// SPDX-License-Identifier: MIT
// Parsing of the simulator's options.
#include "SimOptions.h"

#include "ComRange.h"

#include "Options.h"

#include <cstdio>
#include <sstream>

namespace xq520sim {

namespace {

// The simulator's parser, its options bound to options.
struct SimParser {
    Options::Parser parser{"xq520sim"};

    // The callbacks keep references to o, so the options must outlive the parser. Values land in o
    // while parsing runs, which means that a command line refused halfway may leave some of them
    // changed.
    explicit SimParser(SimOptions& o) {
        parser.Help(kUsage.head);
        Options::Command& program = parser.Program();
        program
            .Number(
                "--com", "N",
                [&o](long n) {
                    o.com = static_cast<int>(n);
                    // Tells an explicit --com from the default, even when both are the same
                    // number.
                    o.comGiven = true;
                },
                1, ComRange::kLast, kUsage.com)
            .Text(
                "--rfc2217", "[HOST:]PORT",
                [&o](const std::string& value) {
                    o.rfc2217 = ParseListenAddress(value, o.listenHost, o.listenPort);
                },
                kUsage.rfc2217,
                [](const std::string& value) {
                    // The check parses into throwaway strings, so testing a value leaves the
                    // options alone. An empty result means accepted; other text is the complaint
                    // to show.
                    std::string host, port;
                    return ParseListenAddress(value, host, port)
                               ? std::string()
                               : "\"" + value +
                                     "\" is not [HOST:]PORT (PORT 0 to 65535, 0 for a free one; an "
                                     "IPv6 host in brackets)";
                })
            .Number("--idle-limit", "MS", o.idleLimitMs, 0, 86400000, kUsage.idleLimit)
            .Text("--with", "PROGRAM", o.with, kUsage.with, NotEmpty("a program"));
        // A null usage text means that --watch is not offered: the option is then not registered
        // at all, and it is missing from the parser rather than accepted and ignored. The upper
        // limit fits a long of 32 bits, as on Windows.
        if (kUsage.watch != nullptr)
            program.Number(
                "--watch", "PID", [&o](long pid) { o.watch = static_cast<unsigned long>(pid); }, 1,
                0x7fffffffL, kUsage.watch);
        program.Text("--disk", kUsage.diskValue, o.disk, kUsage.disk, NotEmpty("a folder"))
            .Flag("--keep-disk", o.keepDisk, kUsage.keepDisk)
            .Flag("--fast", o.fast, kUsage.fast)
            .Number(
                "--chunk", "N", [&o](long n) { o.chunk = static_cast<unsigned>(n); }, 1, 255,
                "largest chunk of a transfer, 1 to 255 (default 255)")
            .Flag("--trace", o.trace, kUsage.trace);
        parser.HelpFlag("print this text");
        parser.VersionFlag("print the version");
        // Starts a new heading in the help; the options registered after it make the simulator
        // misbehave on purpose.
        parser.Section("Faults:");
        program
            .Flag("--no-disk", o.noDisk,
                  "no disk attached: disk and file commands give status 0x82")
            .Flag("--silent", o.silent, "never answer")
            .Number("--stall-after", "N", o.stallAfter, 0, 1000000000,
                    "fall silent after N replies")
            .Number(
                "--gap", "MS", [&o](long n) { o.gapMs = static_cast<unsigned>(n); }, 0, 60000,
                "pause MS milliseconds between the bytes of a reply")
            .Flag("--oversize", o.oversize, "transfer chunks 16 bytes longer than what is left")
            .Flag("--noise", o.noise,
                  "send a stray byte whenever the line has been quiet for 250 ms");
    }

    // The returned check outlives this call, so it captures what by value; a reference would
    // dangle by the time an argument is parsed.
    static Options::Check NotEmpty(const std::string& what) {
        return [what](const std::string& value) {
            return value.empty() ? "needs " + what : std::string();
        };
    }
};

} // namespace

bool ParseListenAddress(const std::string& text, std::string& host, std::string& port) {
    host = "127.0.0.1";
    port = text;
    if (!text.empty() && text[0] == '[') {
        const std::size_t close = text.find(']');
        // The size test comes before text[close + 1], so "[::1]" without a port is refused here,
        // as is any character but a colon after the bracket.
        if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':')
            return false;
        host = text.substr(1, close - 1);
        port = text.substr(close + 2);
    } else if (text.find(':') != std::string::npos) {
        const std::size_t colon = text.rfind(':');
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
        // The split is at the last colon, so "::1:80" would leave "::1" as host; but it could
        // equally be a whole address without a port, so it is refused.
        if (host.find(':') != std::string::npos)
            return false; // an IPv6 address needs its brackets
    }
    // The order matters: std::stol throws on text without digits and on overflow, and it runs only
    // once the port is known to be one to five digits. At most it sees 99999, which the limit then
    // refuses.
    if (host.empty() || port.empty() || port.size() > 5 ||
        port.find_first_not_of("0123456789") != std::string::npos || std::stol(port) > 65535)
        return false;
    // Drops leading zeros, so "00080" becomes "80".
    port = std::to_string(std::stol(port));
    return true;
}

// The program name in argv[0] is skipped, so argc must be at least 1. On failure help and version
// keep their old values, and error is left to the parser to fill.
bool ParseOptions(int argc, const char* const* argv, SimOptions& options, std::string& error) {
    SimParser p(options);
    if (!p.parser.Parse(std::vector<std::string>(argv + 1, argv + argc), error))
        return false;
    options.help = p.parser.HelpAsked();
    options.version = p.parser.VersionAsked();
    return true;
}

int ReadCommandLine(int argc, const char* const* argv, SimOptions& options) {
    SimParser p(options);
    // The parser writes to streams while the simulator prints through stdio, so the text is
    // collected first and then passed on, normal output and errors each to their own stream. The
    // status is the parser's, returned unchanged.
    std::ostringstream out, err;
    const int status = p.parser.Run(argc, argv, out, err);
    std::fputs(out.str().c_str(), stdout);
    std::fputs(err.str().c_str(), stderr);
    return status;
}

} // namespace xq520sim
