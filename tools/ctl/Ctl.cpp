// SPDX-License-Identifier: MIT
// xq520ctl's start: options, help, one command or a script, and the exit status.
#include "Ctl.h"

#include "CommandLine.h"
#include "Lang.h"
#include "Platform.h"
#include "Report.h"
#include "ScriptText.h"
#include "Session.h"
#include "TextConvert.h"
#include "xq520_version.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>

namespace Ctl {

namespace {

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

// The whole of a file, or of standard input for "-"; false with the system's reason.
bool ReadScript(const std::string& path, std::string& bytes, std::string& reason) {
    std::FILE* in = stdin;
    if (path == "-") {
        Platform::BinaryStdin();
    } else if ((in = std::fopen(path.c_str(), "rb")) == nullptr) {
        reason = ErrnoText(errno);
        return false;
    }
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        bytes.append(buffer, n);
    const bool failed = std::ferror(in) != 0;
    const int error = errno;
    if (in != stdin)
        std::fclose(in);
    if (failed)
        reason = ErrnoText(error);
    return !failed;
}

// A script read whole and every line checked before the port opens, so a mistake on line 7 never
// leaves a chip half set up by lines 1 to 6, and one run shows every mistake there is.
int RunScript(const Options& options, const Request& run, LinePort::Clock::time_point start) {
    const std::string shown = run.local == "-" ? "standard input" : run.local;
    std::string bytes, reason;
    if (!ReadScript(run.local, bytes, reason))
        return Usage(options, "run: cannot read " + shown + ": " + reason);
    std::vector<Request> requests;
    int bad = 0;
    for (const ScriptLine& line : ScriptLines(bytes)) {
        std::vector<std::string> words;
        std::string error = line.error;
        Options ignored;
        Request request;
        const bool ok = error.empty() && SplitLine(line.text, words, error) &&
                        ParseWords(words, true, ignored, request, error);
        if (!ok) {
            ++bad;
            Usage(options, error, line.number);
            continue;
        }
        if (request.command.empty())
            continue;
        request.line = line.number;
        requests.push_back(request);
    }
    if (bad > 0) {
        if (!options.json)
            Platform::Write(stderr, "xq520ctl: run: " + std::to_string(bad) +
                                        (bad == 1 ? " line" : " lines") + " of " + shown +
                                        " in error; nothing was sent\n");
        return kExitUsage;
    }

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
        Platform::Write(stderr, "xq520ctl: " + std::to_string(failed) + " of " +
                                    std::to_string(requests.size()) + " lines failed\n");
    return first;
}

} // namespace

int Main(int argc, char** argv) {
    const auto start = LinePort::Clock::now();
    std::setlocale(LC_ALL, "");
#ifdef LC_MESSAGES
    // The C library's texts (strerror) in English, as all of xq520ctl's own words are: scripts
    // and engineers read them whatever the locale's language.
    std::setlocale(LC_MESSAGES, "C");
#endif
    // Likewise the serial layer's words of a network failure.
    SetCurrentLang(Lang::En);
    const std::vector<std::string> words(argv + 1, argv + argc);
    Options options;
    Request request;
    std::string error;
    // A command line that makes no sense gets the usage line too (a JSON reader gets its object).
    const auto refuse = [&options](const std::string& why) {
        const int status = Usage(options, why);
        if (!options.json)
            Platform::Write(stderr, Refusal());
        return status;
    };
    if (!ParseWords(words, false, options, request, error))
        return refuse(error);
    if (options.help) {
        Platform::Write(stdout, HelpText());
        return kExitOk;
    }
    if (options.version) {
        Platform::Write(stdout, VersionLine());
        return kExitOk;
    }
    if (request.command.empty())
        return refuse("no command given (xq520ctl --help lists them)");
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
