// SPDX-License-Identifier: MIT
// xq520ctl's start: options, help, one command or a script, and the exit status.
#include "Ctl.h"

#include "CommandLine.h"
#include "Platform.h"
#include "Report.h"
#include "Session.h"

#include <clocale>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>

namespace Ctl {

namespace {

const char kHelp[] = R"(Usage: xq520ctl [OPTIONS] COMMAND [ARGS]
Runs one exchange with an XQ520 chip over its serial line (9600 8N1), or copies whole files to and
from the chip's disk, with the same operations and time-outs as the xq520dbg window.

Commands (one exchange each):
  version               the chip's firmware version
  echo [HEX]            the test command (default 55); fails unless the chip answers it inverted
  mode HEX              sets the working mode (3 SD card, 6 USB flash disk); fails unless accepted
  int-status            the interrupt status
  disk-status           whether a disk is connected
  disk-ready            whether the disk is ready, with its vendor, product and revision
  create NAME           creates a file in the disk's root: \NAME.EXT, 8+3, capitals
  open NAME             opens a file
  seek OFFSET           moves the open file's offset
  write TEXT            writes TEXT at the offset (in the locale's character set)
  write --file FILE     writes FILE's bytes at the offset
  read COUNT            reads up to COUNT bytes at the offset and shows them as a hex dump
  read COUNT --out FILE   ... into FILE instead
  close                 closes the file
Whole files:
  put LOCAL [NAME] [--verify]
                        copies LOCAL to the chip (NAME: LOCAL's name as \NAME.EXT in capitals);
                        with --verify, reads it back and compares
  get NAME [LOCAL] [--force]
                        copies a file from the chip (LOCAL: NAME's name here); never leaves a part
                        of a file under LOCAL's name; with --force, replaces an existing LOCAL
  run FILE|- [--keep-going]
                        runs the commands of FILE (- for standard input), one a line, # comments,
                        over one opening of the port; stops at the first failing line, or with
                        the option --keep-going carries on

Options:
  -p, --port PORT   COMn, n, a device path (/dev/ttyUSB0, /dev/serial/by-id/...), or a
                    line over the network, rfc2217://HOST:PORT (RFC 2217, as ser2net serves);
                    default $XQ520_PORT, else COM1 (xq520dbg-ports maps COM numbers)
  --json            one JSON object per command on standard output
  --trace           every byte written and read on standard error, with the milliseconds since
                    the start and the command of each frame
  -q, --quiet       no progress bar (there is none anyway when standard error is no terminal)
  -h, --help        this text
  -V, --version     the version

Exit status: 0 done; 1 the chip answered with a failing status or a wrong echo; 2 usage (or a
local file that cannot be read or written); 3 the chip did not answer in time; 4 the port failed
(cannot open, busy, device gone); 130 interrupted (Ctrl+C stops a transfer after the current piece
and closes the chip's file).
)";

// Ctrl+C during a single exchange (a time-out takes 2 s) ends the run as interrupted too.
void MarkInterrupted(Outcome& outcome) {
    if (!Platform::Interrupted() || outcome.exit == kExitInterrupted)
        return;
    const std::string what = outcome.Ok() ? std::string() : " (" + outcome.message + ")";
    outcome.Fail(kExitInterrupted, "interrupted", outcome.subject + ": interrupted" + what);
}

int Usage(const Options& options, const std::string& message, int line = 0) {
    Outcome outcome;
    outcome.command = "usage";
    outcome.scriptLine = line;
    outcome.Fail(kExitUsage, "usage", message);
    Print(outcome, options.json, stdout, stderr);
    return kExitUsage;
}

// A script read whole and checked line by line before the port opens, so a mistake on line 7
// never leaves a chip half set up by lines 1 to 6.
int RunScript(const Options& options, const Request& run, LinePort::Clock::time_point start) {
    std::unique_ptr<std::ifstream> file;
    std::istream* in = &std::cin;
    if (run.local != "-") {
        file = std::make_unique<std::ifstream>(run.local);
        if (!*file)
            return Usage(options, "run: cannot read " + run.local);
        in = file.get();
    }
    std::vector<Request> requests;
    std::string text;
    int number = 0;
    while (std::getline(*in, text)) {
        ++number;
        if (!text.empty() && text.back() == '\r')
            text.pop_back(); // a script written on Windows
        std::vector<std::string> words;
        std::string error;
        Options ignored;
        Request request;
        if (!SplitLine(text, words, error) || !ParseWords(words, true, ignored, request, error))
            return Usage(options, error, number);
        if (request.command.empty())
            continue;
        request.line = number;
        requests.push_back(request);
    }
    if (in->bad())
        return Usage(options, "run: cannot read " + run.local);

    Session session(options, start);
    int first = kExitOk;
    int failed = 0;
    for (const Request& request : requests) {
        Outcome outcome = session.Execute(request);
        MarkInterrupted(outcome);
        Print(outcome, options.json, stdout, stderr);
        if (outcome.Ok())
            continue;
        ++failed;
        if (first == kExitOk)
            first = outcome.exit;
        // Ctrl+C ends a script whatever the option says.
        if (!run.keepGoing || outcome.exit == kExitInterrupted)
            break;
    }
    if (failed > 0 && run.keepGoing && !options.json)
        std::fprintf(stderr, "xq520ctl: %d of %zu lines failed\n", failed, requests.size());
    return first;
}

} // namespace

int Main(int argc, char** argv) {
    const auto start = LinePort::Clock::now();
    std::setlocale(LC_ALL, "");
    const std::vector<std::string> words(argv + 1, argv + argc);
    Options options;
    Request request;
    std::string error;
    if (!ParseWords(words, false, options, request, error))
        return Usage(options, error);
    if (options.help) {
        std::fputs(kHelp, stdout);
        return kExitOk;
    }
    if (options.version) {
        std::printf("xq520ctl %s\n", XQ520_VERSION);
        return kExitOk;
    }
    if (request.command.empty())
        return Usage(options, "no command given (xq520ctl --help lists them)");
    Platform::CatchInterrupt();
    if (request.command == "run")
        return RunScript(options, request, start);
    Session session(options, start);
    Outcome outcome = session.Execute(request);
    MarkInterrupted(outcome);
    Print(outcome, options.json, stdout, stderr);
    return outcome.exit;
}

} // namespace Ctl
