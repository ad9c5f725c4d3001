// SPDX-License-Identifier: MIT
// xq520ctl over the network: ser2net (Debian's, RFC 2217) in front of the simulator's
// pseudo-terminal, reached by name, through $XQ520_PORT and through a mapped COM number; and the
// bench host going away in the middle of a transfer.
#include "CtlProcess.h"
#include "Ser2netProcess.h"
#include "SimProcess.h"
#include "TempDir.h"
#include "TestFiles.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

namespace {

constexpr int kSimCom = 6;
constexpr int kRemoteCom = 9;

// Every byte value, then a run of 0xFF (Telnet's IAC, doubled on the wire) across chunk edges.
Bytes Pattern(std::size_t size) {
    Bytes data = ::Pattern(size, 7);
    data.insert(data.end(), 600, 0xFF);
    return data;
}

class CtlRemoteTest : public ::testing::Test {
protected:
    void Start(std::vector<std::string> options) {
        options.insert(options.end(), {"--disk", disk.Path()});
        sim = std::make_unique<SimProcess>(XQ520SIM, kSimCom, options);
        bench = std::make_unique<Ser2netProcess>(sim->Device());
    }

    ScopedConfigHome home;
    TempDir disk;
    TempDir local;
    std::unique_ptr<SimProcess> sim;
    std::unique_ptr<Ser2netProcess> bench;
};

} // namespace

TEST_F(CtlRemoteTest, PutAndGetThroughSer2netKeepEveryByte) {
    Start({"--fast"});
    const Bytes data = Pattern(5000);
    const fs::path source = fs::path(local.Path()) / "all.bin";
    WriteFile(source, data);

    // By name on the command line.
    const CtlResult put = RunCtl({"--port", bench->Name(), "put", source.string(), "\\ALL.BIN"});
    ASSERT_EQ(put.exit, 0) << put.err;
    EXPECT_EQ(FileBytes(fs::path(disk.Path()) / "ALL.BIN"), data);

    // From $XQ520_PORT.
    const fs::path copy = fs::path(local.Path()) / "copy.bin";
    setenv("XQ520_PORT", bench->Name().c_str(), 1);
    const CtlResult get = RunCtl({"get", "\\ALL.BIN", copy.string()});
    unsetenv("XQ520_PORT");
    ASSERT_EQ(get.exit, 0) << get.err;
    EXPECT_EQ(FileBytes(copy), data);

    // Through a COM number mapped to the name; the message names both.
    home.MapCom(kRemoteCom, bench->Name());
    const CtlResult version = RunCtl({"--port", "COM" + std::to_string(kRemoteCom), "version"});
    EXPECT_EQ(version.exit, 0) << version.err;
    bench->Kill();
    const CtlResult gone = RunCtl({"--port", "COM" + std::to_string(kRemoteCom), "version"});
    EXPECT_EQ(gone.exit, 4);
    EXPECT_NE(gone.err.find("COM9"), std::string::npos) << gone.err;
    EXPECT_NE(gone.err.find("Connection refused: 127.0.0.1 port"), std::string::npos) << gone.err;
}

// The bench host killed mid-transfer: the port failure's exit status; get leaves no file under
// the local name nor a temporary one. Each kill lands once file data has crossed the line and
// before all of it has (a copy takes about 13 s, paced).
TEST_F(CtlRemoteTest, BenchKilledMidTransferFailsThePort) {
    const Bytes data = Pattern(12000);
    WriteFile(fs::path(disk.Path()) / "BIG.BIN", data);
    const fs::path target = fs::path(local.Path()) / "BIG.BIN";
    {
        // The first piece (4096 bytes, about 4.4 s) written to the temporary file: under way.
        const auto copied = [&] { return SizeOfFileLike(local.Path(), ".xq520ctl-"); };
        // The chip's 100 ms limit between the bytes of an answer holds over the network too: on
        // a machine loaded enough to stall the simulator or the bench that long, the get fails
        // before any data came. That is no kill mid-transfer: a fresh chip and bench try again.
        std::unique_ptr<CtlProcess> get;
        std::string tries;
        for (int attempt = 1; attempt <= 3 && !get; ++attempt) {
            bench.reset();
            sim.reset();
            Start({});
            auto started = std::make_unique<CtlProcess>(std::vector<std::string>{
                "--port", bench->Name(), "get", "\\BIG.BIN", target.string()});
            if (WaitFor([&] { return copied() > 0; })) {
                get = std::move(started);
                break;
            }
            started->Signal(SIGTERM);
            const CtlResult r = started->Wait();
            tries += "\n" + std::to_string(r.exit) + ": " + r.err;
        }
        ASSERT_TRUE(get) << "the get never started in three tries:" << tries;
        ASSERT_LT(copied(), data.size()) << "the get ended before the kill";
        bench->Kill();
        const CtlResult r = get->Wait();
        EXPECT_EQ(r.exit, 4) << r.err;
        EXPECT_NE(r.err.find("127.0.0.1 port"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(target));
        EXPECT_TRUE(FilesLike(local.Path(), ".xq520ctl-").empty());
    }

    // A chip left inside a read takes no new command: a fresh one for the put.
    bench.reset();
    sim.reset();
    Start({});
    const fs::path source = fs::path(local.Path()) / "UP.BIN";
    WriteFile(source, data);
    CtlProcess put({"--port", bench->Name(), "put", source.string()});
    // The chip writes each chunk to its disk as it comes.
    const fs::path chipFile = fs::path(disk.Path()) / "UP.BIN";
    ASSERT_TRUE(WaitFor([&] { return SizeOf(chipFile) > 0; })) << "the put never started";
    ASSERT_LT(SizeOf(chipFile), data.size()) << "the put ended before the kill";
    bench->Kill();
    const CtlResult r = put.Wait();
    EXPECT_EQ(r.exit, 4) << r.err;
}
