// SPDX-License-Identifier: MIT
// xq520sim: an XQ520 chip on a pseudo-terminal or an RFC 2217 server, for trying xq520dbg and
// testing it end to end.
#include "PseudoTerminal.h"
#include "PtyLine.h"
#include "Rfc2217Server.h"
#include "SimOptions.h"
#include "Simulator.h"
#include "Startup.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <system_error>
#include <unistd.h>

using namespace xq520sim;

namespace {

std::string NewTemporaryFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp == '/' ? tmp : "/tmp") + "/xq520sim-disk.XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::system_error(errno, std::generic_category(), pattern);
    return pattern;
}

} // namespace

int main(int argc, char** argv) {
    SimOptions options;
    if (const int early = ReadCommandLine(argc, argv, options); early >= 0)
        return early;

    if (!options.with.empty()) {
        std::fprintf(stderr, "xq520sim: --with is for Windows; on Linux scripts/run.sh starts the "
                             "simulator and the window together\n");
        return 2;
    }

    // Signals are taken through a descriptor, so the loop ends cleanly and the link goes.
    std::signal(SIGPIPE, SIG_IGN);
    sigset_t stops;
    sigemptyset(&stops);
    for (const int s : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&stops, s);
    sigprocmask(SIG_BLOCK, &stops, nullptr);
    const int signalFd = signalfd(-1, &stops, SFD_CLOEXEC);
    if (signalFd < 0) {
        std::perror("xq520sim: signalfd");
        return 1;
    }
    if (!options.fast)
        prctl(PR_SET_TIMERSLACK, 1UL); // the default 50 us slack would show in every exchange

    try {
        SimulatedChip chip(options, NewTemporaryFolder);

        // The line: a pseudo-terminal linked as COM N, or an RFC 2217 server (linked only when
        // asked, since the default COM 1 may be a real port's mapping).
        std::unique_ptr<PseudoTerminal> terminal;
        std::unique_ptr<SimLine> line;
        std::unique_ptr<ComLink> link;
        if (options.rfc2217) {
            auto server =
                std::make_unique<Rfc2217Server>(options.listenHost, options.listenPort,
                                                std::chrono::milliseconds(options.idleLimitMs));
            std::printf("xq520sim: serving %s\n", server->Name().c_str());
            if (options.comGiven) {
                link = std::make_unique<ComLink>(options.com, server->Name());
                std::printf("xq520sim: COM%d is %s (link %s)\n", options.com,
                            server->Name().c_str(), link->Path().c_str());
            }
            line = std::move(server);
        } else {
            terminal = std::make_unique<PseudoTerminal>();
            link = std::make_unique<ComLink>(options.com, terminal->SlavePath());
            std::printf("xq520sim: COM%d is %s (link %s)\n", options.com,
                        terminal->SlavePath().c_str(), link->Path().c_str());
            line = std::make_unique<PtyLine>(terminal->Master());
        }
        chip.PrintReady();

        Simulator simulator(options, chip.Chip(), *line, chip.TraceOrNull());
        const int stopSignal = simulator.Run(signalFd);
        std::printf("xq520sim: stopped (%s)\n",
                    stopSignal > 0 ? strsignal(stopSignal) : "poll failed");
        std::fflush(stdout);
        return stopSignal > 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "xq520sim: %s\n", e.what());
        return 1;
    }
}
