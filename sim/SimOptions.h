// SPDX-License-Identifier: MIT
// The simulator's command line.
#pragma once

#include <string>

namespace xq520sim {

// How long a client of the RFC 2217 server may be quiet, both ways, before a newcomer may take the
// line from it: long enough for a user reading the window, short enough that a client that died
// without closing does not hold the line for good.
constexpr long kIdleLimitMs = 30000;

struct SimOptions {
    int com = 1;
    bool comGiven = false;
    bool rfc2217 = false;   // serve RFC 2217 on a TCP port instead of a pseudo-terminal
    std::string listenHost; // with rfc2217: 127.0.0.1 unless given
    std::string listenPort; // with rfc2217: 0 picks a free one
    long idleLimitMs =
        kIdleLimitMs;        // with rfc2217: a client quiet this long gives way to a newcomer
    std::string with;        // Windows: a program started once ready; its end stops the simulator
    unsigned long watch = 0; // Windows: a process id whose end stops the simulator; 0 = none
    std::string disk;        // empty: a new temporary folder
    bool keepDisk = false;   // keep that temporary folder at exit
    bool fast = false;
    unsigned chunk = 255;
    bool noDisk = false;
    bool silent = false;
    long stallAfter = -1; // replies before going silent; -1 = never
    unsigned gapMs = 0;
    bool oversize = false;
    bool noise = false;
    bool trace = false;
    bool help = false;
    bool version = false;
};

// Fills options from argv ("--opt N" or "--opt=N"); false with a message on a bad option. Help
// and version are only noted.
bool ParseOptions(int argc, const char* const* argv, SimOptions& options, std::string& error);

// Reads argv as the program does: -1 to go on; else the exit status, with the help or the
// version on standard output, or the refusal and the usage on standard error.
int ReadCommandLine(int argc, const char* const* argv, SimOptions& options);

// What this OS's simulator says of what it serves and of the options whose meaning or words
// differ here (one file per OS); every option is declared once, in SimOptions.cpp.
struct UsageTexts {
    const char* head; // the usage line and what the simulator is, then a blank line
    const char* com;
    const char* rfc2217;
    const char* idleLimit;
    const char* with;
    const char* watch; // nullptr where --watch does not exist
    const char* diskValue;
    const char* disk;
    const char* keepDisk;
    const char* fast;
    const char* trace;
};
extern const UsageTexts kUsage;

// Splits [HOST:]PORT (an IPv6 host in brackets); host defaults to 127.0.0.1. False when the port
// is not a number from 0 to 65535 or the text is malformed.
bool ParseListenAddress(const std::string& text, std::string& host, std::string& port);

} // namespace xq520sim
