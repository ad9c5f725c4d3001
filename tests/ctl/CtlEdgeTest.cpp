// SPDX-License-Identifier: MIT
// xq520ctl when things go wrong, as a lab meets it: a transfer cut by timeout or a kill and the
// next command run at once, a bench host killed mid-transfer, a server whose port is busy or
// whose device is missing, and a read-back that the line never lets run.
#include "CtlProcess.h"
#include "Ser2netProcess.h"
#include "SimProcess.h"
#include "TempDir.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <filesystem>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr int kCom = 7;
constexpr const char* kLeftOpen =
    "; the chip's file \\DATA.BIN is left open (when the line is back, xq520ctl close closes it)";

class CtlEdgeTest : public ::testing::Test {
protected:
    void StartSim(std::vector<std::string> options) {
        options.insert(options.end(), {"--disk", disk.Path()});
        sim = std::make_unique<SimProcess>(XQ520SIM, kCom, options);
    }

    // get of a file that takes about 22 s on the paced line, cut after 2.6 s by timeout's signal,
    // once the chip is well inside it.
    void CutGet(const std::string& port, const char* signal) {
        CtlProcess get(
            {"--port", port, "get", "\\DATA.BIN", (fs::path(local.Path()) / "d").string()}, "",
            {"timeout", "-s", signal, "2.6"});
        const CtlResult r = get.Wait();
        ASSERT_NE(r.exit, 0) << "the get was not cut: " << r.err;
    }

    ScopedConfigHome home;
    TempDir disk;
    TempDir local;
    std::unique_ptr<SimProcess> sim;
};

// The next command's purge runs before the rest of the cut transfer's chunk arrives: without
// waiting it out, that chunk's bytes were taken for the version (0x5f, 0xe0, ...). SIGKILL leaves
// the chip sending; SIGTERM ends at once too. The advice the forced end prints works at once.
TEST_F(CtlEdgeTest, TheCommandRightAfterACutTransferGetsItsOwnAnswer) {
    WriteFile(fs::path(disk.Path()) / "DATA.BIN", Pattern(20480, 7));
    StartSim({});
    const std::string port = "COM" + std::to_string(kCom);
    for (const char* signal : {"KILL", "TERM"}) {
        for (const auto pause : {0ms, 100ms}) {
            SCOPED_TRACE(std::string("SIG") + signal + ", then " + std::to_string(pause.count()) +
                         " ms");
            CutGet(port, signal);
            std::this_thread::sleep_for(pause);
            const CtlResult version = RunCtl({"--port", port, "version"});
            EXPECT_EQ(version.exit, 0) << version.err;
            EXPECT_EQ(version.out, "version 0x43 (67)\n");
            const CtlResult close = RunCtl({"--port", port, "close"});
            EXPECT_EQ(close.out, "close 0x14\n") << close.err;
        }
    }
}

// The same through ser2net with its default batching: it passes on what its device received
// while no client was connected some tens of milliseconds after the next client is set up.
TEST_F(CtlEdgeTest, TheCommandRightAfterACutTransferGetsItsOwnAnswerThroughSer2net) {
    WriteFile(fs::path(disk.Path()) / "DATA.BIN", Pattern(20480, 7));
    StartSim({});
    Ser2netProcess bench(sim->Device(), true);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        CutGet(bench.Name(), "KILL");
        const CtlResult version = RunCtl({"--port", bench.Name(), "version"});
        EXPECT_EQ(version.out, "version 0x43 (67)\n") << version.err;
        RunCtl({"--port", bench.Name(), "close"});
    }
}

// The bench host killed mid-put: the message says the chip's file is still open and what to do
// once the line is back, in text and in JSON, and the advice is true to the chip: where the line
// died between a chunk's length and its acknowledgement, the chip may take the next command as
// data (a reset is the remedy); elsewhere xq520ctl close closes the file.
TEST_F(CtlEdgeTest, AKilledBenchSaysTheChipsFileIsLeftOpen) {
    StartSim({});
    const fs::path source = fs::path(local.Path()) / "DATA.BIN";
    WriteFile(source, Pattern(12000, 7));
    const fs::path onDisk = fs::path(disk.Path()) / "DATA.BIN";
    for (const bool json : {false, true}) {
        SCOPED_TRACE(json ? "JSON" : "text");
        fs::remove(onDisk);
        auto bench = std::make_unique<Ser2netProcess>(sim->Device());
        std::vector<std::string> args = {"--port", bench->Name(), "put", source.string()};
        if (json)
            args.insert(args.begin(), "--json");
        CtlProcess put(args);
        // Once the file is created, and the second time inside the first chunk.
        for (int i = 0; i < 3000 && !fs::exists(onDisk); ++i)
            std::this_thread::sleep_for(10ms);
        std::this_thread::sleep_for(json ? 150ms : 600ms);
        bench->Kill();
        const CtlResult r = put.Wait();
        EXPECT_EQ(r.exit, 4) << r.err;
        const std::string& said = json ? r.out : r.err;
        const bool awaitsData =
            said.find("may still wait for the rest of a chunk") != std::string::npos;
        if (json) {
            EXPECT_NE(said.find("\"chip_file_open\":true"), std::string::npos) << said;
            EXPECT_NE(said.find(awaitsData ? "\"remedy\":\"reset the chip\""
                                           : "\"remedy\":\"xq520ctl close\""),
                      std::string::npos)
                << said;
        } else {
            // The hint speaks of the server, not of an adapter.
            EXPECT_EQ(said.find("adapter"), std::string::npos) << said;
        }
        EXPECT_NE(said.find(awaitsData ? "is left open, and the chip may still wait"
                                       : "is left open (when the line is back, xq520ctl close "
                                         "closes it)"),
                  std::string::npos)
            << said;

        Ser2netProcess back(sim->Device());
        const CtlResult status = RunCtl({"--port", back.Name(), "int-status"});
        if (awaitsData) {
            // Cut between the chunk's length and its acknowledgement: the chip may be short of
            // some of the chunk, which only a reset puts right.
            sim.reset();
            StartSim({});
            continue;
        }
        EXPECT_EQ(status.out, "int-status 0x1e\n") << "the chip still wants write data";
        const CtlResult close = RunCtl({"--port", back.Name(), "close"});
        EXPECT_EQ(close.out, "close 0x14\n") << close.err;
    }
}

// A read-back that the chip never answers is a check that could not run, never one that failed;
// and it leaves the file open.
TEST_F(CtlEdgeTest, AVerifyTheLineCutShortCouldNotRun) {
    // 100 bytes: create and seek take 2 replies each, the write 2 and 3 for its chunk, the close
    // 2; the chip then answers the read-back's open and falls silent inside the read.
    StartSim({"--fast", "--stall-after", "16"});
    const fs::path source = fs::path(local.Path()) / "DATA.BIN";
    WriteFile(source, Pattern(100, 7));
    const CtlResult r =
        RunCtl({"--port", "COM" + std::to_string(kCom), "put", source.string(), "--verify"});
    EXPECT_EQ(r.exit, 3) << r.err;
    EXPECT_NE(r.err.find("put: the copy is complete, but the check could not run: "),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("failed"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(kLeftOpen), std::string::npos) << r.err;
}

// A server that turns the client away says why: its words are the answer, and the hint is about
// the server. Another client holds ser2net's port; ser2net cannot open its device.
TEST_F(CtlEdgeTest, ABusyOrBrokenServerIsNamedByItsOwnWords) {
    StartSim({"--fast"});
    Ser2netProcess bench(sim->Device());
    const int holder = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(bench.Port()));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(holder, reinterpret_cast<const sockaddr*>(&a), sizeof a), 0);
    std::this_thread::sleep_for(300ms); // ser2net takes it as its client
    const CtlResult busy = RunCtl({"--port", bench.Name(), "version"});
    close(holder);
    EXPECT_EQ(busy.exit, 4) << busy.err;
    EXPECT_NE(busy.err.find("answered \"Port already in use\""), std::string::npos) << busy.err;
    EXPECT_NE(busy.err.find("another client is using that port of the server"), std::string::npos)
        << busy.err;
    EXPECT_EQ(busy.err.find("adapter"), std::string::npos) << busy.err;

    Ser2netProcess broken("/dev/xq520-no-such-device");
    const CtlResult missing = RunCtl({"--port", broken.Name(), "version"});
    EXPECT_EQ(missing.exit, 4) << missing.err;
    EXPECT_NE(missing.err.find("answered \"Device open failure"), std::string::npos) << missing.err;
    EXPECT_NE(missing.err.find("is the server"), std::string::npos) << missing.err;
    EXPECT_EQ(missing.err.find("adapter"), std::string::npos) << missing.err;
}

} // namespace
