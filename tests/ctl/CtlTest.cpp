// SPDX-License-Identifier: MIT
// xq520ctl against xq520sim: every command with its exit status, line and JSON object; put and get
// round trips at the sizes where pieces and chunks meet; the faults; the trace beside the
// simulator's own.
#include "CtlProcess.h"
#include "HexDump.h"
#include "SerialPort.h"
#include "SimProcess.h"
#include "TempDir.h"
#include "TestFiles.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

namespace {

constexpr int kCom = 4;

// Every byte value, in an order that does not repeat every 256 bytes.
Bytes Pattern(std::size_t size) {
    return ::Pattern(size, 7);
}

std::string Describe(const std::vector<std::string>& args, const CtlResult& r) {
    std::string text = "xq520ctl";
    for (const std::string& a : args)
        text += " " + a;
    return text + "\n  exit " + std::to_string(r.exit) + "\n  out: " + r.out + "\n  err: " + r.err;
}

class CtlTest : public ::testing::Test {
protected:
    // The simulator on its own COM number, with a disk folder the test can look into.
    void StartSim(std::vector<std::string> options) {
        options.insert(options.end(), {"--disk", disk.Path()});
        sim = std::make_unique<SimProcess>(XQ520SIM, kCom, options);
    }

    CtlResult Ctl(std::vector<std::string> args, const std::string& input = "") {
        args.insert(args.begin(), {"--port", "COM" + std::to_string(kCom)});
        return RunCtl(args, input);
    }

    ScopedConfigHome home;
    TempDir disk;
    TempDir local;
    std::unique_ptr<SimProcess> sim;
};

struct CommandCase {
    std::vector<std::string> args;
    int exit;
    std::string line; // the text output; a regular expression
    std::string json; // a part the JSON object holds
};

} // namespace

// Each command twice, as text and as JSON, in the order a bring-up takes them.
TEST_F(CtlTest, EveryCommandPrintsItsLineAndJsonAndExitStatus) {
    StartSim({"--fast"});
    std::wstring dump;
    FormatHexDump(reinterpret_cast<const uint8_t*>("Hello"), 5, dump);
    const std::string readOut = "read 5 0x14\n" + std::string(dump.begin(), dump.end());
    const std::string out = (fs::path(local.Path()) / "OUT.BIN").string();
    const std::string raw = (fs::path(local.Path()) / "RAW.BIN").string();
    const Bytes rawBytes{0x00, 0xFF, 0x0A};
    WriteFile(raw, rawBytes);
    const CommandCase cases[] = {
        {{"version"},
         0,
         "version 0x43 \\(67\\)\n",
         R"({"command":"version","ok":true,"version":67})"},
        {{"echo"}, 0, "echo 0x55 -> 0xaa ok\n", R"("value":85,"reply":170)"},
        {{"echo", "0f"}, 0, "echo 0x0f -> 0xf0 ok\n", R"("value":15,"reply":240)"},
        {{"mode", "6"}, 0, "mode 0x06 -> 0x51\n", R"("mode":6,"reply":81)"},
        {{"mode", "99"},
         1,
         "mode 0x99 -> 0x5f\n",
         R"("ok":false,"mode":153,"reply":95,"error":"status")"},
        {{"int-status"},
         0,
         "int-status 0x[0-9a-f]{2}\n",
         R"("command":"int-status","ok":true,"status":)"},
        {{"disk-status"}, 0, "disk-status 0x14\n", R"("status":20)"},
        {{"disk-ready"},
         0,
         "disk-ready 0x14 XQSIM    VIRTUAL DISK     1.00\n",
         R"("status":20,"disk":"XQSIM    VIRTUAL DISK     1.00")"},
        {{"create", "\\A.TXT"}, 0, "create \\\\A.TXT 0x14\n", R"("name":"\\A.TXT","status":20)"},
        {{"write", "Hello"}, 0, "write 5 0x14\n", R"("bytes":5,"status":20)"},
        {{"write", "--file", raw}, 0, "write 3 0x14\n", R"("bytes":3,"status":20)"},
        {{"seek", "0"}, 0, "seek 0 0x14\n", R"("offset":0,"status":20)"},
        {{"read", "5"},
         0,
         std::regex_replace(readOut, std::regex(R"([.()|\\])"), R"(\$&)"),
         R"("requested":5,"bytes":5,"status":20,"data":"48656c6c6f")"},
        {{"seek", "3"}, 0, "seek 3 0x14\n", R"("offset":3)"},
        {{"read", "100", "--out", out}, 0, "read 5 0x14\n", R"("bytes":5)"},
        {{"close"}, 0, "close 0x14\n", R"("status":20)"},
        {{"open", "/A.TXT"}, 0, "open /A.TXT 0x14\n", R"("name":"/A.TXT","status":20)"},
        {{"close"}, 0, "close 0x14\n", R"("ok":true)"},
        {{"open", "/NOPE.TXT"}, 1, "open /NOPE.TXT 0x42\n", R"("status":66,"error":"status")"},
        {{"close"}, 1, "close 0xb4\n", R"("status":180,"error":"status")"},
        {{"create", "/a.txt"}, 2, "", R"({"command":"usage","ok":false,"error":"usage")"},
        // The backslash a shell took away: the message says how to quote it.
        {{"create", "A.TXT"}, 2, "", R"(write '\\A.TXT' in single quotes, or /A.TXT)"},
        {{"echo", "zz"}, 2, "", R"("error":"usage")"},
        {{"seek"}, 2, "", R"("error":"usage")"},
        {{"frobnicate"}, 2, "", R"("error":"usage")"},
    };
    // The table twice, as text and then as JSON: create empties the file, so both passes meet
    // the same chip.
    for (const bool json : {false, true}) {
        for (const CommandCase& c : cases) {
            std::vector<std::string> args = c.args;
            if (json)
                args.insert(args.begin(), "--json");
            const CtlResult r = Ctl(args);
            EXPECT_EQ(r.exit, c.exit) << Describe(args, r);
            if (json) {
                EXPECT_NE(r.out.find(c.json), std::string::npos) << Describe(args, r);
                EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << Describe(args, r);
                EXPECT_EQ(r.err, "") << Describe(args, r);
                continue;
            }
            EXPECT_TRUE(std::regex_match(r.out, std::regex(c.line))) << Describe(args, r);
            EXPECT_EQ(r.err.empty(), c.exit == 0) << Describe(args, r);
            if (c.exit != 0) {
                EXPECT_EQ(r.err.rfind("xq520ctl: ", 0), 0u) << Describe(args, r);
            }
        }
    }
    // The port by device path, by number alone, and from $XQ520_PORT.
    EXPECT_EQ(RunCtl({"--port", sim->Device(), "version"}).out, "version 0x43 (67)\n");
    EXPECT_EQ(RunCtl({"-p", std::to_string(kCom), "version"}).exit, 0);
    setenv("XQ520_PORT", ("COM" + std::to_string(kCom)).c_str(), 1);
    const CtlResult fromEnvironment = RunCtl({"version"});
    unsetenv("XQ520_PORT");
    EXPECT_EQ(fromEnvironment.exit, 0) << fromEnvironment.err;
    EXPECT_EQ(RunCtl({"-p", "COMX", "version"}).exit, 2);
    // COM numbers run from 1 to 255 in every program.
    const CtlResult beyond = RunCtl({"-p", "256", "version"});
    EXPECT_EQ(beyond.exit, 2);
    EXPECT_NE(beyond.err.find("n from 1 to 255"), std::string::npos) << beyond.err;

    // The text and the file's bytes reached the disk; --out holds the bytes after offset 3.
    EXPECT_EQ(FileBytes(fs::path(disk.Path()) / "A.TXT"),
              (Bytes{'H', 'e', 'l', 'l', 'o', 0x00, 0xFF, 0x0A}));
    EXPECT_EQ(FileBytes(out), (Bytes{'l', 'o', 0x00, 0xFF, 0x0A}));
}

// put then get at the sizes where the 255-byte chunks and the 4096-byte pieces meet, compared
// byte for byte with the source and with the simulator's disk folder.
TEST_F(CtlTest, PutThenGetRoundTripsEveryByteAtPieceAndChunkEdges) {
    StartSim({"--fast"});
    for (const std::size_t size : {0u, 1u, 255u, 256u, 4095u, 4096u, 4097u, 70000u}) {
        SCOPED_TRACE("size " + std::to_string(size));
        const Bytes data = Pattern(size);
        const fs::path source = fs::path(local.Path()) / ("s" + std::to_string(size) + ".bin");
        WriteFile(source, data);
        const std::string name = "\\S" + std::to_string(size) + ".BIN";

        std::vector<std::string> put{"put", source.string()};
        if (size == 4097)
            put.push_back("--verify");
        const CtlResult sent = Ctl(put);
        ASSERT_EQ(sent.exit, 0) << Describe(put, sent);
        EXPECT_EQ(sent.out, "put " + source.string() + " " + name + " " + std::to_string(size) +
                                " 0x14" + (size == 4097 ? " verified" : "") + "\n");
        EXPECT_EQ(FileBytes(fs::path(disk.Path()) / name.substr(1)), data);

        const fs::path copy = fs::path(local.Path()) / ("c" + std::to_string(size) + ".bin");
        const CtlResult got = Ctl({"get", name, copy.string()});
        ASSERT_EQ(got.exit, 0) << Describe({"get", name, copy.string()}, got);
        EXPECT_EQ(FileBytes(copy), data);
    }
    // get never replaces a file unasked, and does with --force.
    const fs::path existing = fs::path(local.Path()) / "c1.bin";
    const CtlResult refused = Ctl({"get", "\\S256.BIN", existing.string()});
    EXPECT_EQ(refused.exit, 2) << refused.err;
    EXPECT_NE(refused.err.find("--force"), std::string::npos) << refused.err;
    EXPECT_EQ(FileBytes(existing), Pattern(1));
    EXPECT_EQ(Ctl({"get", "\\S256.BIN", existing.string(), "--force"}).exit, 0);
    EXPECT_EQ(FileBytes(existing), Pattern(256));
}

TEST_F(CtlTest, LocalNamesWithoutAnEightThreeFormAreRefused) {
    StartSim({"--fast"});
    const fs::path longName = fs::path(local.Path()) / "much-too-long-name.txt";
    WriteFile(longName, Pattern(10));
    const CtlResult r = Ctl({"put", longName.string()});
    EXPECT_EQ(r.exit, 2);
    EXPECT_NE(r.err.find("8.3"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_empty(disk.Path()));
    // The same file under a name given for it goes.
    EXPECT_EQ(Ctl({"put", longName.string(), "\\LONG.TXT"}).exit, 0);
    EXPECT_EQ(FileBytes(fs::path(disk.Path()) / "LONG.TXT"), Pattern(10));
}

// A value xq520ctl cannot use is a usage error (2) that names it, found before the chip sees
// anything. Chip names are 8+3 wherever one is taken, as every refusal says.
TEST_F(CtlTest, MalformedNamesAndValuesAreUsageErrorsThatNameThem) {
    StartSim({"--fast"});
    const std::string data = (fs::path(local.Path()) / "data.bin").string();
    WriteFile(data, Pattern(10));
    const struct {
        std::vector<std::string> args;
        std::string input; // for run -
        std::string named; // what the message must hold
    } cases[] = {
        {{"put", data, "\\TOOLONGNAME.BIN"}, "", "\\TOOLONGNAME.BIN"},
        {{"put", "TOOLONGNAME.BIN"}, "", "TOOLONGNAME.BIN"},
        {{"create", "\\ABCDEFGHI"}, "", "\\ABCDEFGHI"},
        {{"open", "/A.TOOL"}, "", "/A.TOOL"},
        {{"create", "\\A.B.C"}, "", "\\A.B.C"},
        {{"get", "\\NINECHARS.TXT", "x"}, "", "\\NINECHARS.TXT"},
        {{"run", "-"}, "version\ncreate \\ABCDEFGHI.TXT\n", "line 2: the name \\ABCDEFGHI.TXT"},
        {{"seek", "-1"}, "", "from 0 to 4294967295, not '-1'"},
        {{"read", "-5", "--out", "x"}, "", "not '-5'"},
        {{"echo", "-1"}, "", "not '-1'"},
        {{"-p", "rfc2217://127.0.0.1", "version"}, "", "'rfc2217://127.0.0.1'"},
        {{"-p", "rfc2217://127.0.0.1:99999", "version"}, "", "'rfc2217://127.0.0.1:99999'"},
        {{"-p", "tcp://127.0.0.1:4000", "version"}, "", "'tcp://127.0.0.1:4000'"},
    };
    for (const auto& c : cases) {
        const CtlResult r = Ctl(c.args, c.input);
        EXPECT_EQ(r.exit, 2) << Describe(c.args, r);
        EXPECT_NE(r.err.find(c.named), std::string::npos) << Describe(c.args, r);
    }
    EXPECT_TRUE(fs::is_empty(disk.Path()));
    for (const char* name : {"\\ABCDEFGH.TXT", "\\中文.TXT", "/A"})
        EXPECT_EQ(Ctl({"create", name}).exit, 0) << name;
}

// A Chinese locale for the test's lifetime, built into a folder of its own (LOCPATH), as the
// machine may have none; Ready() is false where localedef cannot make one.
class ScopedChineseLocale {
public:
    ScopedChineseLocale() {
        const std::string made = m_dir.Path() + "/zh_CN.UTF-8";
        // Its status says nothing: it may warn and still build the locale.
        const int status =
            std::system(("localedef -i zh_CN -f UTF-8 '" + made + "' >/dev/null 2>&1").c_str());
        m_ready = status != -1 && fs::exists(fs::path(made) / "LC_CTYPE");
        setenv("LOCPATH", m_dir.Path().c_str(), 1);
        setenv("LC_ALL", "zh_CN.UTF-8", 1);
    }
    ~ScopedChineseLocale() {
        unsetenv("LOCPATH");
        setenv("LC_ALL", "C.UTF-8", 1);
    }
    bool Ready() const { return m_ready; }

private:
    TempDir m_dir;
    bool m_ready = false;
};

// xq520ctl's own words are English, never bytes past ASCII, even in a Chinese locale, whose C
// library words a system error in Chinese; a local name the user gave comes back as its bytes.
TEST_F(CtlTest, OwnWordsAreAsciiInAChineseLocaleAndALocalNameComesBackAsItsBytes) {
    StartSim({"--fast"});
    ScopedChineseLocale chinese;
    if (!chinese.Ready())
        GTEST_SKIP() << "localedef cannot build zh_CN.UTF-8 here";
    const std::string missing = (fs::path(local.Path()) / "none.txt").string();
    const std::string target = (fs::path(local.Path()) / "out.bin").string();
    const struct {
        std::vector<std::string> args;
        std::string input; // for run -
        int exit;
    } failures[] = {
        {{"run", missing}, "", 2},
        {{"put", missing, "\\A.TXT"}, "", 2},
        {{"create", "abc"}, "", 2},
        {{"--json", "create", "\\"}, "", 2},
        {{"open", "\\A\\B"}, "", 2},
        {{"create", "\\abc"}, "", 2},
        {{"run", "-"}, "seek x\nopen\ncreate ABC\n", 2},
        {{"--no-such-option"}, "", 2},
        {{"get", "\\NOPE.TXT", target}, "", 1},
        {{"--json", "open", "\\NOPE.TXT"}, "", 1},
    };
    for (const auto& c : failures) {
        const CtlResult r = Ctl(c.args, c.input);
        EXPECT_EQ(r.exit, c.exit) << Describe(c.args, r);
        EXPECT_FALSE(r.out.empty() && r.err.empty()) << Describe(c.args, r);
        const std::string all = r.out + r.err;
        EXPECT_TRUE(std::all_of(all.begin(), all.end(), [](char b) {
            return static_cast<unsigned char>(b) < 0x80;
        })) << Describe(c.args, r);
    }
    const CtlResult unmapped = RunCtl({"--port", "COM31", "version"});
    EXPECT_EQ(unmapped.exit, 4) << unmapped.err;
    EXPECT_TRUE(std::all_of(unmapped.err.begin(), unmapped.err.end(), [](char b) {
        return static_cast<unsigned char>(b) < 0x80;
    })) << unmapped.err;

    const std::string name = (fs::path(local.Path()) / "\xE6\xB5\x8B\xE8\xAF\x95.txt").string();
    const std::string back = (fs::path(local.Path()) / "\xE6\xB5\x8B\xE8\xAF\x95"
                                                       "2.txt")
                                 .string();
    WriteFile(name, Pattern(3));
    const CtlResult put = Ctl({"put", name, "\\T.TXT"});
    EXPECT_EQ(put.out, "put " + name + " \\T.TXT 3 0x14\n") << put.err;
    const CtlResult got = Ctl({"get", "\\T.TXT", back});
    EXPECT_EQ(got.out, "get \\T.TXT " + back + " 3 0x14\n") << got.err;
    const CtlResult json = Ctl({"--json", "put", name, "\\T.TXT"});
    EXPECT_NE(json.out.find("\"local\":\"" + name + "\""), std::string::npos) << json.out;
}

// A killed xq520ctl leaves its temporary file; the next get, or read --out, into that folder
// removes it, as it removes any of ours whose process is gone, and nothing else: not a live
// process's, not an older name with no process in it, not a look-alike.
TEST_F(CtlTest, TemporaryFilesOfKilledRunsGoWithTheNextGet) {
    WriteFile(fs::path(disk.Path()) / "BIG.BIN", Pattern(12000));
    StartSim({}); // paced: the copy takes about 13 s
    const fs::path target = fs::path(local.Path()) / "BIG.BIN";
    {
        CtlProcess get(
            {"--port", "COM" + std::to_string(kCom), "get", "\\BIG.BIN", target.string()});
        ASSERT_TRUE(WaitFor([&] { return !FilesLike(local.Path(), ".xq520ctl-").empty(); }))
            << "the get never made its temporary file";
        get.Signal(SIGKILL);
        EXPECT_EQ(get.Wait().exit, -1);
    }
    const std::vector<std::string> killed = FilesLike(local.Path(), ".xq520ctl-");
    ASSERT_EQ(killed.size(), 1u);

    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    ASSERT_GT(child, 0);
    waitpid(child, nullptr, 0); // reaped: its pid names no process now
    const std::string dead = std::to_string(child), live = std::to_string(getpid());
    const std::vector<std::string> gone = {"A.TXT.xq520ctl-" + dead + "-Ab3xYz"};
    const std::vector<std::string> kept = {
        "A.TXT.xq520ctl-" + live + "-Ab3xYz", "A.TXT.xq520ctl-Ab3xYz",
        "A.TXT.xq520ctl-" + dead + "-Ab3xY",  "A.TXT.xq520ctl-" + dead + "-Ab3xYz.txt",
        "A.TXT.xq520ctl-" + dead + "-Ab3x.z", "xq520ctl-" + dead + "-Ab3xYz"};
    for (const auto& name : gone)
        WriteFile(fs::path(local.Path()) / name, Pattern(3));
    for (const auto& name : kept)
        WriteFile(fs::path(local.Path()) / name, Pattern(3));
    fs::create_directory(fs::path(local.Path()) / ("D.xq520ctl-" + dead + "-Ab3xYz"));

    sim.reset();
    WriteFile(fs::path(disk.Path()) / "SMALL.BIN", Pattern(10));
    StartSim({"--fast"});
    const CtlResult r = Ctl({"get", "\\SMALL.BIN", (fs::path(local.Path()) / "S.BIN").string()});
    EXPECT_EQ(r.exit, 0) << r.err;
    for (const auto& name : gone)
        EXPECT_FALSE(fs::exists(fs::path(local.Path()) / name)) << name;
    EXPECT_FALSE(fs::exists(fs::path(local.Path()) / killed[0])) << killed[0];
    for (const auto& name : kept)
        EXPECT_TRUE(fs::exists(fs::path(local.Path()) / name)) << name;
    EXPECT_TRUE(fs::is_directory(fs::path(local.Path()) / ("D.xq520ctl-" + dead + "-Ab3xYz")));

    // read --out clears up in the same way.
    WriteFile(fs::path(local.Path()) / gone[0], Pattern(3));
    const std::string out = (fs::path(local.Path()) / "R.BIN").string();
    EXPECT_EQ(Ctl({"run", "-"}, "open \\SMALL.BIN\nread 5 --out " + out + "\nclose\n").exit, 0);
    EXPECT_FALSE(fs::exists(fs::path(local.Path()) / gone[0]));
}

// A chip that never answers: exit 3 after the window's time-out, and nothing half-written here.
TEST_F(CtlTest, SilentChipTimesOutAndLeavesNoLocalFile) {
    StartSim({"--fast", "--silent"});
    const fs::path target = fs::path(local.Path()) / "OUT.BIN";
    const CtlResult r = Ctl({"--json", "get", "\\A.BIN", target.string()});
    EXPECT_EQ(r.exit, 3) << r.err;
    EXPECT_NE(r.out.find(R"("error":"timeout")"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(fs::is_empty(local.Path()));
}

TEST_F(CtlTest, NoDiskEndsPutWithTheStatusNamed) {
    StartSim({"--fast", "--no-disk"});
    const fs::path source = fs::path(local.Path()) / "a.bin";
    WriteFile(source, Pattern(100));
    const CtlResult r = Ctl({"put", source.string()});
    EXPECT_EQ(r.exit, 1);
    EXPECT_NE(r.err.find("0x82"), std::string::npos) << r.err;
}

// The simulator killed while get reads: the port failure's exit status, and no file under the
// local name nor a temporary one left behind.
TEST_F(CtlTest, SimulatorKilledMidGetLeavesNoFile) {
    WriteFile(fs::path(disk.Path()) / "BIG.BIN", Pattern(12000));
    StartSim({}); // paced: the copy takes about 13 s, so the kill lands inside it
    const fs::path target = fs::path(local.Path()) / "BIG.BIN";
    CtlProcess get({"--port", "COM" + std::to_string(kCom), "get", "\\BIG.BIN", target.string()});
    // The first piece (4096 bytes) in the temporary file: the chip's file is being read.
    const auto copied = [&] { return SizeOfFileLike(local.Path(), ".xq520ctl-"); };
    if (!WaitFor([&] { return copied() > 0; })) {
        get.Signal(SIGTERM);
        const CtlResult r = get.Wait();
        FAIL() << "the get never started; it ended with " << r.exit << ": " << r.err;
    }
    ASSERT_LT(copied(), 12000u) << "the get ended before the kill";
    sim->Kill();
    const CtlResult r = get.Wait();
    EXPECT_EQ(r.exit, 4) << r.err;
    EXPECT_NE(r.err.find("not written"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(FilesLike(local.Path(), ".xq520ctl-").empty());
}

// A chip that falls silent inside the second piece of a put: the bytes it acknowledged are
// reported, and they are on its disk.
TEST_F(CtlTest, StallMidPutReportsTheAcknowledgedBytes) {
    // Create and seek take 2 replies each, a write 2 and 3 a chunk: 70 replies end inside the
    // second piece (17 chunks a piece).
    StartSim({"--fast", "--stall-after", "70"});
    const Bytes data = Pattern(10000);
    const fs::path source = fs::path(local.Path()) / "STALL.BIN";
    WriteFile(source, data);
    const CtlResult r = Ctl({"put", source.string()});
    EXPECT_EQ(r.exit, 3) << r.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.err, m, std::regex("acknowledged ([0-9]+) bytes"))) << r.err;
    const std::size_t acked = std::stoul(m[1]);
    EXPECT_GT(acked, 4096u);
    EXPECT_LT(acked, data.size());
    const Bytes onDisk = FileBytes(fs::path(disk.Path()) / "STALL.BIN");
    ASSERT_GE(onDisk.size(), acked);
    EXPECT_TRUE(std::equal(data.begin(), data.begin() + static_cast<long>(acked), onDisk.begin()));
}

// Ctrl+C as a terminal sends it to a job run under timeout: the group gets SIGINT, and timeout
// passes it on, so xq520ctl sees each press two or three times. One press finishes the piece on
// the line, closes the chip's file and says so at once; a second press a second later ends at
// once, says the chip's file is left open and removes the unfinished local file; so does the
// SIGTERM of a timeout that runs out.
TEST_F(CtlTest, CtrlCUnderTimeoutCountsEachPressOnceAndSaysWhatItLeaves) {
    struct Case {
        const char* name;
        bool put;                         // else get
        std::vector<std::string> wrapper; // timeout's arguments before xq520ctl
        std::vector<int> signals;         // the second, if any, 1 s after the first
        bool forced;                      // ends at once, leaving the chip's file open
    };
    const Case cases[] = {
        {"put, one press", true, {"timeout", "60"}, {SIGINT}, false},
        {"put, two presses", true, {"timeout", "60"}, {SIGINT, SIGINT}, true},
        {"get, one press", false, {"timeout", "60"}, {SIGINT}, false},
        {"get, two presses", false, {"timeout", "60"}, {SIGINT, SIGINT}, true},
        {"get, SIGTERM", false, {"timeout", "60"}, {SIGTERM}, true},
    };
    const Bytes data = Pattern(12000);
    WriteFile(fs::path(disk.Path()) / "SRC.BIN", data);
    StartSim({}); // paced: a piece takes about 4.4 s, so the signals land inside the first
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path source = fs::path(local.Path()) / "INT.BIN";
        const fs::path target = fs::path(local.Path()) / "SRC.BIN";
        WriteFile(source, data);
        fs::remove(fs::path(disk.Path()) / "INT.BIN"); // an earlier case's, to start from none
        const std::vector<std::string> args =
            c.put ? std::vector<std::string>{"put", source.string()}
                  : std::vector<std::string>{"get", "\\SRC.BIN", target.string()};
        std::vector<std::string> withPort{"--port", "COM" + std::to_string(kCom)};
        withPort.insert(withPort.end(), args.begin(), args.end());
        CtlProcess ctl(withPort, "", c.wrapper);
        // A piece is on the line once file data has crossed it: the first chunk on the chip's
        // disk (put), the first piece in the temporary file (get); each piece takes about 4 s.
        // A loaded machine may take seconds to start the two programs.
        ASSERT_TRUE(WaitFor([&] {
            return c.put ? SizeOf(fs::path(disk.Path()) / "INT.BIN") > 0
                         : SizeOfFileLike(local.Path(), ".xq520ctl-") > 0;
        })) << "the transfer never started";
        for (std::size_t i = 0; i < c.signals.size(); ++i) {
            if (i > 0)
                std::this_thread::sleep_for(1s);
            ctl.Signal(c.signals[i]);
        }
        const CtlResult r = ctl.Wait();
        const std::string chipFile = c.put ? "\\INT.BIN" : "\\SRC.BIN";
        const std::string said = Describe(args, r);
        if (c.signals[0] == SIGINT) {
            EXPECT_EQ(r.exit, 130) << said;
            // Said once, however many deliveries the press made.
            const std::regex first("Ctrl\\+C: finishing the piece on the line \\([0-9]+ bytes, "
                                   "about [0-9]+ s\\), then closing the chip's file " +
                                   std::regex_replace(chipFile, std::regex(R"(\\)"), R"(\\)"));
            EXPECT_EQ(std::distance(std::sregex_iterator(r.err.begin(), r.err.end(), first),
                                    std::sregex_iterator()),
                      1)
                << said;
        }
        std::smatch m;
        if (c.forced) {
            EXPECT_NE(r.err.find("ended at once; the chip's file " + chipFile + " is left open"),
                      std::string::npos)
                << said;
            if (!c.put) {
                EXPECT_NE(r.err.find("removed the unfinished " + target.string() + ".xq520ctl-"),
                          std::string::npos)
                    << said;
            }
        } else {
            EXPECT_NE(r.err.find("the chip's file is closed"), std::string::npos) << said;
            // Closed indeed: the chip has no file open any more.
            EXPECT_EQ(Ctl({"close"}).out, "close 0xb4\n");
        }
        if (c.put) {
            // Every acknowledged byte is on the disk; one press stops between pieces.
            ASSERT_TRUE(std::regex_search(
                r.err, m, std::regex("acknowledged ([0-9]+) bytes|([0-9]+) bytes acknowledged")))
                << said;
            const std::size_t acked = std::stoul(m[1].matched ? m[1] : m[2]);
            EXPECT_GT(acked, 0u) << said;
            if (!c.forced) {
                EXPECT_EQ(acked % 4096, 0u) << said;
            }
            const Bytes onDisk = FileBytes(fs::path(disk.Path()) / "INT.BIN");
            ASSERT_GE(onDisk.size(), acked) << said;
            EXPECT_TRUE(
                std::equal(onDisk.begin(), onDisk.begin() + static_cast<long>(acked), data.begin()))
                << said;
        } else {
            // Nothing of the copy here, neither under its name nor a temporary one.
            EXPECT_FALSE(fs::exists(target)) << said;
            EXPECT_TRUE(FilesLike(local.Path(), ".xq520ctl-").empty()) << said;
        }
        // The next case meets a chip that is not in the middle of a chunk.
        sim.reset();
        StartSim({});
    }
}

TEST_F(CtlTest, BusyPortFailsWithTheRemedy) {
    StartSim({"--fast"});
    CSerialPort holder;
    holder.Open(kCom);
    for (const bool json : {false, true}) {
        std::vector<std::string> args{"version"};
        if (json)
            args.insert(args.begin(), "--json");
        const CtlResult r = Ctl(args);
        EXPECT_EQ(r.exit, 4) << r.err;
        EXPECT_NE((json ? r.out : r.err).find("busy"), std::string::npos) << r.out << r.err;
        if (json) {
            EXPECT_NE(r.out.find(R"("error":"serial")"), std::string::npos) << r.out;
        }
    }
    const CtlResult missing = RunCtl({"--port", "/dev/no-such-tty", "version"});
    EXPECT_EQ(missing.exit, 4);
    EXPECT_NE(missing.err.find("/dev/no-such-tty"), std::string::npos) << missing.err;
    EXPECT_NE(missing.err.find("xq520dbg-ports"), std::string::npos) << missing.err;
}

// A script stops at its first failing line and names it; --keep-going carries on; a line that
// makes no sense stops it before anything is sent.
TEST_F(CtlTest, ScriptStopsAtTheFailingLineAndNamesIt) {
    StartSim({"--fast"});
    const std::string script = "version\n# the file is not there\nopen /NOPE.TXT\nversion\n";
    const CtlResult stopped = Ctl({"run", "-"}, script);
    EXPECT_EQ(stopped.exit, 1);
    EXPECT_EQ(stopped.out, "version 0x43 (67)\nopen /NOPE.TXT 0x42\n");
    EXPECT_NE(stopped.err.find("line 3:"), std::string::npos) << stopped.err;

    const fs::path file = fs::path(local.Path()) / "line.txt";
    std::ofstream(file) << script;
    const CtlResult carried = Ctl({"run", file.string(), "--keep-going"});
    EXPECT_EQ(carried.exit, 1);
    EXPECT_EQ(carried.out, "version 0x43 (67)\nopen /NOPE.TXT 0x42\nversion 0x43 (67)\n");

    const CtlResult refused =
        Ctl({"--json", "run", "-"}, "create \"/A B.TXT\"\nwrite 'a b'\nseek x\n");
    EXPECT_EQ(refused.exit, 2);
    EXPECT_NE(refused.out.find(R"("line":3)"), std::string::npos) << refused.out;
    EXPECT_EQ(std::count(refused.out.begin(), refused.out.end(), '\n'), 1) << refused.out;
    EXPECT_TRUE(fs::is_empty(disk.Path()));
}

// A script as any editor saves it runs alike; a script with mistakes has every one of them listed
// before anything is sent; a script that cannot be read says why.
TEST_F(CtlTest, ScriptsRunFromUtf8OrUtf16AndEveryBadLineIsListed) {
    StartSim({"--fast"});
    const std::u16string text = u"create \\U.TXT\r\nwrite \"中文 ok\"\nclose\n";
    const auto utf16 = [&](bool little) {
        std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
        for (const char16_t u : text) {
            const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
            bytes += little ? std::string{lo, hi} : std::string{hi, lo};
        }
        return bytes;
    };
    const std::string written = "\xE4\xB8\xAD\xE6\x96\x87 ok"; // 中文 ok in UTF-8
    const std::string utf8 = "create \\U.TXT\r\nwrite \"" + written + "\"\nclose\n";
    const struct {
        const char* name;
        std::string bytes;
    } encodings[] = {
        {"UTF-8", utf8},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + utf8},
        {"UTF-16 LE", utf16(true)},
        {"UTF-16 BE", utf16(false)},
    };
    for (const auto& e : encodings) {
        SCOPED_TRACE(e.name);
        fs::remove(fs::path(disk.Path()) / "U.TXT");
        const fs::path file = fs::path(local.Path()) / "script.txt";
        std::ofstream(file, std::ios::binary) << e.bytes;
        const CtlResult fromFile = Ctl({"run", file.string()});
        EXPECT_EQ(fromFile.exit, 0) << fromFile.err;
        EXPECT_EQ(fromFile.out, "create \\U.TXT 0x14\nwrite 9 0x14\nclose 0x14\n");
        EXPECT_EQ(FileBytes(fs::path(disk.Path()) / "U.TXT"),
                  Bytes(written.begin(), written.end()));
        EXPECT_EQ(Ctl({"run", "-"}, e.bytes).exit, 0);
    }

    // Every bad line, and nothing sent: the first line would have answered.
    const CtlResult bad = Ctl({"run", "-"}, "version\nseek x\n\xFF\xFE\nopen\n# fine\nversion\n");
    EXPECT_EQ(bad.exit, 2);
    EXPECT_EQ(bad.out, "");
    for (const char* line :
         {"line 2: seek", "line 3: the line is not valid UTF-8", "line 4: usage"})
        EXPECT_NE(bad.err.find(line), std::string::npos) << line << "\n" << bad.err;
    EXPECT_EQ(bad.err.find("line 1:"), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find("3 lines of standard input in error"), std::string::npos) << bad.err;

    // A character the locale cannot carry would reach the chip as "?": refused, not replaced.
    setenv("LC_ALL", "C", 1);
    const CtlResult plain = Ctl({"run", "-"}, utf16(true));
    setenv("LC_ALL", "C.UTF-8", 1);
    EXPECT_EQ(plain.exit, 2);
    EXPECT_NE(plain.err.find("line 2: the line holds a character"), std::string::npos) << plain.err;

    const std::string missing = (fs::path(local.Path()) / "none.txt").string();
    for (const std::string& path : {missing, local.Path()}) {
        const CtlResult r = Ctl({"run", path});
        EXPECT_EQ(r.exit, 2);
        EXPECT_EQ(r.err, "xq520ctl: run: cannot read " + path + ": " +
                             std::strerror(path == missing ? ENOENT : EISDIR) + "\n");
    }
}

// The bytes --trace shows are the bytes the simulator's own trace saw, both ways, and every
// frame sent is named.
TEST_F(CtlTest, TraceShowsTheBytesTheSimulatorSaw) {
    const fs::path simTrace = fs::path(local.Path()) / "sim-trace.txt";
    {
        // The simulator traces on its standard error, which it inherits from here.
        const int saved = dup(STDERR_FILENO);
        const int file = open(simTrace.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        dup2(file, STDERR_FILENO);
        close(file);
        try {
            StartSim({"--fast", "--trace"});
        } catch (...) {
            dup2(saved, STDERR_FILENO);
            throw;
        }
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    const CtlResult r = Ctl({"--trace", "create", "\\T.TXT"});
    ASSERT_EQ(r.exit, 0) << r.err;
    sim->Stop();

    // The hex bytes of the lines of one direction, ours "> " or "< ", the simulator's "in" or
    // "out"; a line without a time stamp goes on the one before.
    const auto bytesOf = [](const std::string& text, const std::string& direction) {
        std::string hex;
        std::istringstream lines(text);
        std::string l;
        bool inDirection = false;
        while (std::getline(lines, l)) {
            std::smatch m;
            if (std::regex_search(l, m, std::regex(R"(^\s*[0-9:]*\.[0-9]+ (\S+) )"))) {
                inDirection = m[1].str() == direction;
                l = m.suffix();
            }
            if (!inDirection)
                continue;
            std::istringstream words(l);
            std::string w;
            while (words >> w && std::regex_match(w, std::regex("[0-9A-F]{2}")))
                hex += w;
        }
        return hex;
    };
    std::ifstream in(simTrace);
    const std::string theirs((std::istreambuf_iterator<char>(in)), {});
    const std::string sent = bytesOf(r.err, ">");
    EXPECT_EQ(sent.substr(0, 6), "57AB2F");
    EXPECT_EQ(sent, bytesOf(theirs, "in")) << r.err << theirs;
    EXPECT_EQ(bytesOf(r.err, "<"), bytesOf(theirs, "out")) << r.err << theirs;
    // Every frame sent carries a name.
    std::istringstream lines(r.err);
    int frames = 0;
    for (std::string l; std::getline(lines, l);) {
        if (l.find("> 57 AB ") == std::string::npos)
            continue;
        ++frames;
        EXPECT_TRUE(
            std::regex_search(l, std::regex(R"(> 57 AB [0-9A-F]{2}(?: [0-9A-F]{2})?  [A-Za-z]+$)")))
            << l;
    }
    EXPECT_EQ(frames, 3) << r.err;
    EXPECT_NE(r.err.find("57 AB 2F  CreateChipFile"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("57 AB 34  FileCreate"), std::string::npos) << r.err;
}
