// SPDX-License-Identifier: MIT
// What one command made of its exchange, and how it is shown: a line of text on standard output
// and the error on standard error, or one JSON object per command.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Ctl {

// Exit statuses, for a shell to act on.
constexpr int kExitOk = 0;
constexpr int kExitStatus = 1;  // the chip answered with a failing status or a wrong echo
constexpr int kExitUsage = 2;   // the command line or a script line makes no sense
constexpr int kExitTimeout = 3; // the chip did not answer in time
constexpr int kExitPort = 4;    // the port failed: cannot open, busy, device gone
constexpr int kExitInterrupted = 130;

// A JSON value written out as it stands: a number, true/false, or an already quoted string.
struct JsonField {
    std::string name;
    std::string value;
};
std::string JsonString(const std::string& utf8);
std::string JsonNumber(uint64_t value);

struct Outcome {
    std::string command;           // its name: "version", "put", ...
    std::string subject;           // how messages name it: the command, with its file if any
    std::string line;              // the text line, without its line feed; may be empty
    std::string dump;              // more text after the line (read's hex dump)
    std::vector<JsonField> fields; // besides "command" and "ok"
    int exit = kExitOk;
    std::string error;   // "timeout", "serial", "status", "usage", "interrupted"
    std::string message; // for a person: what happened and, where known, what to do
    int scriptLine = 0;  // the line of a script it came from, 0 outside a script

    void Add(std::string name, std::string jsonValue) {
        fields.push_back({std::move(name), std::move(jsonValue)});
    }
    void Fail(int exitStatus, std::string kind, std::string text) {
        exit = exitStatus;
        error = std::move(kind);
        message = std::move(text);
    }
    bool Ok() const { return exit == kExitOk; }
};

// Prints an outcome: as text (the line on out, "xq520ctl: ..." on err when it failed) or as one
// JSON object on out.
void Print(const Outcome& outcome, bool json, std::FILE* out, std::FILE* err);

} // namespace Ctl
