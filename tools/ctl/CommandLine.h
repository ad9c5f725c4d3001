// SPDX-License-Identifier: MIT
// The command line and script lines of xq520ctl, checked and turned into requests before any byte
// goes to the chip.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Ctl {

// Options that hold for the whole run; only on the command line, never in a script.
struct Options {
    std::string port; // as given: "COMn", "n" or a device path; empty: $XQ520_PORT or COM 1
    bool json = false;
    bool trace = false;
    bool quiet = false;
    bool help = false;
    bool version = false;
};

// One command, its arguments checked and converted.
struct Request {
    std::string command;    // "version", "echo", ..., "put", "get", "run"
    uint8_t value = 0;      // echo: the test value; mode: the mode
    uint32_t number = 0;    // seek: the offset; read: the count
    std::string chipName;   // create, open, put, get: the name's bytes as the chip receives them
    std::string shownName;  // the same name as typed (the locale's bytes), for messages
    std::string nameUtf8;   // the same name in UTF-8, for JSON
    std::string data;       // write TEXT: the bytes the chip receives
    std::string local;      // put, get: the local file; write --file, read --out, run: the file
    bool force = false;     // get: replace an existing local file
    bool verify = false;    // put: read the file back and compare
    bool keepGoing = false; // run: carry on after a failing line
    int line = 0;           // its line in a script, 0 on the command line
};

// The words of one script line: white space separates, "..." or '...' groups (no escapes, so
// \A.TXT stays as it is), a word starting with # begins a comment. False on an open quote.
bool SplitLine(const std::string& line, std::vector<std::string>& words, std::string& error);

// Parses words (the program's arguments, or a script line's words when inScript) into options
// and one request, by the same declarations either way; a script line refuses the options of the
// whole run and run. An empty request command means none was given. False with a message that
// says what is wrong.
bool ParseWords(const std::vector<std::string>& words, bool inScript, Options& options,
                Request& request, std::string& error);

// The help, the usage line a refusal ends with, and the version line.
std::string HelpText();
std::string Refusal();
std::string VersionLine();

// The 8.3 name of a local file's base name for the chip, upper case, with a leading "\"; false
// when the base name has no such form.
bool ChipNameFor(const std::string& localPath, std::string& name);

} // namespace Ctl
