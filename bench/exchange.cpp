// SPDX-License-Identifier: MIT
// Exchange benchmark: every chip operation and transfers of 1 to 4096 bytes against the paced
// simulator, beside a bare termios client and a pyserial script, interleaved round by round; the
// unpaced exchange rate and CPU time of each; the read time-out against a silent chip; and the
// simulator's own pacing. The bare client also runs with the chip layer's purges, to show what
// they cost.
// Usage: bench_exchange [--rounds N] [--fast-count N] [--no-large] [--verbose] [--sim PATH]
// Prints one line per figure, "name value unit", then a summary with the targets.
#include "BareClient.h"
#include "ChipLink.h"
#include "Figures.h"
#include "LineSpeed.h"
#include "SerialPort.h"
#include "SimProcess.h"
#include "TestFiles.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
// Drives one list of chip exchanges through several clients and reduces their timings to medians.
// main prepares a private home folder and disk, then calls the phases of Bench in turn; each phase
// starts its own simulator and stops it on leaving. The round functions give back the same Sample
// records whatever the client, so the paced phase can compare times and byte counts directly.
// Phases leave their results in Bench members, which Summary turns into a table and a list of
// targets, so it has to run last. Failed exchanges are counted and the run goes on, while an
// exception ends it.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// A simulator and the chip layer meet through the same COM number: SimProcess is given it and
// port.Open takes it. The paced number serves two phases, which works because the first simulator
// is gone before the second starts.
constexpr int kPacedCom = 30;
constexpr int kFastCom = 31;
constexpr int kSilentCom = 32;
const std::string kWriteName = "/BENCHW.BIN";
const std::string kReadName = "/BENCHR.BIN";
// Must exceed what one round reads, or ReadMatches would compare past the end of the expected
// data. The reads now take 5 x 1 + 255 + 1024 + 4096 = 5380 bytes.
constexpr std::size_t kReadFileSize = 8192;
constexpr uint8_t kNoFileOpen = 0xB4; // the status of a close with nothing open

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// This process's CPU time in seconds: in all, and in user space alone (the kernel splits the two
// by sampling, so the split is a good estimate only over many exchanges).
struct Cpu {
    double total;
    double user;
};

// Only differences between two calls mean anything. RUSAGE_SELF covers this process and not its
// children, so the simulator's work stays out, and so does the pyserial script's, which has to
// report its own.
Cpu CpuNow() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return {seconds(u.ru_utime) + seconds(u.ru_stime), seconds(u.ru_utime)};
}

// RunChipLink and RunBare each switch on this. A new value needs a case in both, since an
// unhandled one falls through to return false and its samples count as failures.
enum class Op {
    Version,
    Test,
    Mode,
    IntStatus,
    DiskConnection,
    DiskReady,
    DiskInfo,
    Create,
    Write,
    Close,
    Open,
    Offset,
    Read
};

struct Exchange {
    std::string name;
    Op op;
    // Bytes of file data for Write and Read, 0 for the rest; not the bytes on the line, which are
    // counted separately.
    uint32_t size = 0;
    // Short exchanges run several times a round: a few milliseconds each, they would otherwise
    // take the machine's hiccups for their own.
    int repeat = 1;
    bool large = false; // left out with --no-large
};

// In an order in which each exchange finds the chip as it needs it. The pyserial script runs
// them by name (bench/pyserial_client.py).
std::vector<Exchange> Exchanges() {
    constexpr int kShort = 15;
    std::vector<Exchange> list = {
        {"QueryVersion", Op::Version, 0, kShort},
        {"RunTestCommand", Op::Test, 0, kShort},
        {"SetChipMode", Op::Mode, 0, kShort},
        {"QueryIntStatus", Op::IntStatus, 0, kShort},
        {"QueryDiskConnection", Op::DiskConnection, 0, kShort},
        {"QueryDiskReady", Op::DiskReady, 0, kShort},
        {"ReadDiskInfo", Op::DiskInfo, 0, 5},
        {"CreateChipFile", Op::Create, 0, 5},
    };
    // The dot and size in these names carry meaning: Summary picks its targets by looking for
    // "FileBytes.1024" and for names without a dot.
    for (const uint32_t size : {1u, 255u, 1024u, 4096u})
        list.push_back({"WriteFileBytes." + std::to_string(size), Op::Write, size,
                        size == 1 ? 5 : 1, size > 1024});
    list.push_back({"CloseChipFile", Op::Close, 0, kShort}); // the repeats find no file open
    list.push_back({"OpenChipFile", Op::Open, 0, 5});
    // Rewinds the file before the reads and resets the position the comparison starts from, so it
    // has to stay ahead of them.
    list.push_back({"SetFileOffset", Op::Offset, 0, 5});
    // Each read carries on where the one before ended: the five single bytes take offsets 0 to 4,
    // then 255 bytes start at 5, 1024 at 260 and 4096 at 1284.
    for (const uint32_t size : {1u, 255u, 1024u, 4096u})
        list.push_back({"ReadFileBytes." + std::to_string(size), Op::Read, size, size == 1 ? 5 : 1,
                        size > 1024});
    return list;
}

// The chip layer's port, counting the bytes that cross the line in its record of the line.
class CountingPort : public CSerialPort, private LineRecord::Reader {
public:
    // The record keeps a reference to this object, so attaching here is paired with detaching in
    // the destructor, whose body runs while the base port still exists.
    CountingPort() { Record().Attach(*this); }
    ~CountingPort() override { Record().Detach(*this); }
    // Grows until someone clears it; ChipLinkRound sets it to 0 before each exchange to get that
    // exchange's bytes alone.
    uint64_t m_bytes = 0;

private:
    void OnLine(const LineEntry& entry) override { m_bytes += entry.done; }
};

// One client's run of one exchange: the time, the bytes on the line, and whether the chip
// answered as it should.
struct Sample {
    std::size_t exchange = 0; // index in the list
    double seconds = 0;
    uint64_t bytes = 0;
    bool ok = false;
};

// What a run of the list needs besides the port: the data to write, room to read into, and
// where the reads have got to in the read file.
struct Workspace {
    // As long as the largest write. A larger size in Exchanges needs this and the read buffer
    // enlarged too.
    std::vector<uint8_t> data = Pattern(4096, 167);
    // Must be made with the same arguments as the read file that main writes, since reads are
    // checked against it.
    std::vector<uint8_t> expected = Pattern(kReadFileSize, 167);
    std::vector<uint8_t> buffer = std::vector<uint8_t>(4096);
    std::size_t readAt = 0;

    // Compares the start of the buffer with the file's content at readAt, then advances even on a
    // mismatch, so that one wrong block does not shift the comparison of the next.
    bool ReadMatches(uint32_t size) {
        const bool same = std::equal(buffer.begin(), buffer.begin() + size,
                                     expected.begin() + static_cast<long>(readAt));
        readAt += size;
        return same;
    }
};

// Runs one exchange through the chip layer and returns true only if the call succeeded and the
// chip's answer is the expected one. A call that works but brings another status is therefore a
// failed sample.
bool RunChipLink(CSerialPort& port, const Exchange& e, Workspace& w) {
    using namespace ChipLink;
    uint8_t b = 0;
    std::wstring text;
    // Goes in as the size wanted and comes back as the size read, so a short read fails below even
    // with a good status.
    uint32_t count = e.size;
    switch (e.op) {
    case Op::Version:
        return QueryVersion(port, b) && b == 0x43;
    // The expected answer is the sent byte with every bit inverted: 0x5A is 01011010, and 10100101
    // is 0xA5.
    case Op::Test:
        return RunTestCommand(port, 0x5A, b) && b == 0xA5;
    case Op::Mode:
        return SetChipMode(port, 0x06, b) && b == 0x51;
    // No value is checked, only that a byte came: the status depends on what the chip did before.
    case Op::IntStatus:
        return QueryIntStatus(port, b);
    case Op::DiskConnection:
        return QueryDiskConnection(port, b) && b == 0x14;
    case Op::DiskReady:
        return QueryDiskReady(port, b) && b == 0x14;
    case Op::DiskInfo:
        return ReadDiskInfo(port, text) && text == L"XQSIM    VIRTUAL DISK     1.00";
    case Op::Create:
        return CreateChipFile(port, kWriteName, b) && b == 0x14;
    case Op::Write:
        return WriteFileBytes(port, w.data.data(), e.size, b) && b == 0x14;
    // The first repeat closes the file left open by the writes; the later ones find none open, so
    // both statuses count as success.
    case Op::Close:
        return CloseChipFile(port, b) && (b == 0x14 || b == kNoFileOpen);
    case Op::Open:
        return OpenChipFile(port, kReadName, b) && b == 0x14;
    case Op::Offset:
        w.readAt = 0;
        return SetFileOffset(port, 0, b) && b == 0x14;
    case Op::Read:
        return ReadFileBytes(port, w.buffer.data(), count, b) && count == e.size && b == 0x14;
    }
    return false;
}

// Sends the terminating zero as well, which c_str() guarantees to be there: the 11 characters of
// "/BENCHW.BIN" go out as 12 bytes.
bool SendName(BareClient& c, const std::string& name) {
    return c.Send(reinterpret_cast<const uint8_t*>(name.c_str()), name.size() + 1);
}

// The same exchanges as RunChipLink, spelled out as command bytes. Both must put the same number
// of bytes on the line, because PacedExchanges reports a failure when clients differ. The &&
// chains stop at the first step that fails, so nothing more is sent after it.
bool RunBare(BareClient& c, const Exchange& e, Workspace& w) {
    uint8_t b = 0;
    // Large enough for any length a single byte can announce.
    uint8_t block[255];
    switch (e.op) {
    case Op::Version:
        return c.Command(0x01) && c.ReceiveByte(b) && b == 0x43;
    case Op::Test:
        return c.Command(0x06, {0x5A}) && c.ReceiveByte(b) && b == 0xA5;
    case Op::Mode:
        return c.Command(0x15, {0x06}) && c.ReceiveByte(b) && b == 0x51;
    case Op::IntStatus:
        return c.Command(0x22) && c.ReceiveByte(b);
    case Op::DiskConnection:
        return c.Command(0x30) && c.Complete(b) && b == 0x14;
    case Op::DiskReady:
        return c.Command(0x31) && c.Complete(b) && b == 0x14;
    case Op::DiskInfo:
        // The first byte is the length of what follows. Requiring 36 before receiving makes sure
        // that bytes 8 to 12, compared next, have been filled.
        return c.Command(0x27) && c.ReceiveByte(b) && b == 36 && c.Receive(block, b) &&
               std::memcmp(block + 8, "XQSIM", 5) == 0;
    // Two commands make one exchange: the name is set first, then the file is created under it.
    // Opening works the same way with 0x32.
    case Op::Create:
        return c.Command(0x2F) && SendName(c, kWriteName) && c.Command(0x34) && c.Complete(b) &&
               b == 0x14;
    case Op::Write:
        return c.WriteFile(w.data.data(), e.size, b) && b == 0x14;
    case Op::Close:
        return c.Command(0x36, {0x01}) && c.Complete(b) && (b == 0x14 || b == kNoFileOpen);
    case Op::Open:
        return c.Command(0x2F) && SendName(c, kReadName) && c.Command(0x32) && c.Complete(b) &&
               b == 0x14;
    case Op::Offset:
        w.readAt = 0;
        return c.Command(0x39) && c.Send({0, 0, 0, 0}) && c.Complete(b) && b == 0x14;
    case Op::Read:
        return c.ReadFile(w.buffer.data(), e.size, b) && b == 0x14;
    }
    return false;
}

// Times one run and nothing else: clearing the buffer comes before the clock starts and checking
// the data after it stops, so neither adds to the figure.
template <class Run> Sample Timed(Run&& run, const Exchange& e, Workspace& w) {
    // Without this, a read that delivered nothing could pass on bytes left by an earlier one.
    std::fill(w.buffer.begin(), w.buffer.end(), 0);
    Sample s;
    const auto start = Clock::now();
    s.ok = run();
    s.seconds = Seconds(Clock::now() - start);
    if (e.op == Op::Read)
        s.ok = s.ok && w.ReadMatches(e.size);
    return s;
}

// Opens the port for this round alone and goes through the list in order, with one sample per
// repeat. Opening and setting the time-outs happen outside the timed part.
std::vector<Sample> ChipLinkRound(int com, const std::vector<Exchange>& list) {
    CountingPort port;
    port.Open(com);
    ChipLink::SetChipTimeouts(port);
    // One workspace for the whole round, because the read position has to carry over from one
    // exchange to the next.
    Workspace w;
    std::vector<Sample> samples;
    for (std::size_t i = 0; i < list.size(); ++i) {
        for (int r = 0; r < list[i].repeat; ++r) {
            port.m_bytes = 0;
            Sample s = Timed([&] { return RunChipLink(port, list[i], w); }, list[i], w);
            s.exchange = i;
            s.bytes = port.m_bytes;
            samples.push_back(s);
        }
    }
    return samples;
}

// purge: with the chip layer's purges, where it has them.
std::vector<Sample> BareRound(const std::string& device, const std::vector<Exchange>& list,
                              bool purge) {
    BareClient client(device);
    Workspace w;
    std::vector<Sample> samples;
    for (std::size_t i = 0; i < list.size(); ++i) {
        for (int r = 0; r < list[i].repeat; ++r) {
            client.ResetBytes();
            // These two operations run without a purge even in the purging client, so their bare
            // and bare_purge figures should come out alike.
            const bool purges = purge && list[i].op != Op::IntStatus && list[i].op != Op::DiskInfo;
            Sample s = Timed(
                [&] {
                    // Inside the timed call on purpose: the purge's cost is what this client is
                    // there to show.
                    if (purges)
                        client.Purge();
                    return RunBare(client, list[i], w);
                },
                list[i], w);
            s.exchange = i;
            s.bytes = client.BytesOnLine();
            samples.push_back(s);
        }
    }
    return samples;
}

// The pyserial script as a child that takes one request a line and answers with lines.
class PythonClient {
public:
    PythonClient(const std::string& python, const std::string& script) {
        int toChild[2];
        int fromChild[2];
        // Close-on-exec keeps the parent's pipe ends out of the child. If the child inherited the
        // write end of its own input, it would never see end of file there. The copies made by
        // dup2 onto 0 and 1 do not carry the flag and stay open.
        if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
        // argv holds pointers into these strings, so they must stay alive and unchanged until the
        // spawn is done.
        std::vector<std::string> args = {python, script};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // Takes a path and does not search PATH. Errors come back as the return value and not in
        // errno.
        const int rc = posix_spawn(&m_pid, python.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent has to give up the child's ends: while it held the write end of the output
        // pipe, fgets in Ask would never report end of file after the script had died.
        close(toChild[0]);
        close(fromChild[1]);
        if (rc != 0)
            throw std::runtime_error("cannot start " + python);
        m_in = fdopen(toChild[1], "w");
        m_out = fdopen(fromChild[0], "r");
    }
    // The order matters: closing m_in gives the script end of file on its input, and waiting
    // before that could block forever.
    ~PythonClient() {
        std::fclose(m_in);
        std::fclose(m_out);
        waitpid(m_pid, nullptr, 0);
    }

    // Sends one request; returns the answer's lines up to "end".
    std::vector<std::string> Ask(const std::string& request) {
        std::fprintf(m_in, "%s\n", request.c_str());
        // A stream on a pipe is fully buffered, so without the flush the request would stay here
        // while both sides waited for each other.
        std::fflush(m_in);
        std::vector<std::string> lines;
        char line[512];
        while (std::fgets(line, sizeof line, m_out) != nullptr) {
            std::string text(line);
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
                text.pop_back();
            if (text == "end")
                return lines;
            lines.push_back(text);
        }
        // Reached when the output closes before an "end" line, as when the script exits on an
        // error.
        throw std::runtime_error("the pyserial script ended early (python3-serial installed?)");
    }

private:
    pid_t m_pid = -1;
    FILE* m_in = nullptr;
    FILE* m_out = nullptr;
};

std::vector<Sample> PythonRound(PythonClient& py, const std::string& device,
                                const std::vector<Exchange>& list) {
    // Builds a single line such as "paced DEVICE QueryVersion*15 RunTestCommand*15", so the script
    // runs the whole round without a request between exchanges.
    std::string request = "paced " + device;
    std::map<std::string, std::size_t> index;
    for (std::size_t i = 0; i < list.size(); ++i) {
        request += " " + list[i].name + "*" + std::to_string(list[i].repeat);
        index[list[i].name] = i;
    }
    std::vector<Sample> samples;
    for (const std::string& line : py.Ask(request)) {
        char name[128];
        Sample s;
        unsigned long long bytes = 0;
        int ok = 0;
        // An answer line holds the name, seconds, bytes and a success flag. Lines that do not
        // parse or name an unknown exchange are dropped, and PacedExchanges then notices that the
        // sample count falls short.
        if (std::sscanf(line.c_str(), "%127s %lf %llu %d", name, &s.seconds, &bytes, &ok) == 4 &&
            index.count(name) != 0) {
            s.exchange = index[name];
            s.bytes = bytes;
            s.ok = ok != 0;
            samples.push_back(s);
        }
    }
    return samples;
}

// bare_purge is the bare client with the chip layer's purges: what they cost.
constexpr int kClientCount = 4;
// The order fixes the columns of Row: Summary takes index 0 as the chip layer and index 1 as the
// bare client. PacedExchanges also chooses the round function by these names.
const char* kClients[kClientCount] = {"chiplink", "bare", "pyserial", "bare_purge"};

struct Figures {
    std::vector<std::string> lines;
    void Add(const std::string& name, double value, const char* unit, int decimals = 3) {
        char text[256];
        std::snprintf(text, sizeof text, "%s %.*f %s", name.c_str(), decimals, value, unit);
        lines.push_back(text);
        std::printf("%s\n", text);
        // Lets each figure appear as soon as it is known, even when the output goes to a pipe or
        // file.
        std::fflush(stdout);
    }
};

struct Target {
    std::string what;
    bool met;
    std::string detail;
};

// The format may use one to three floating-point fields; printf ignores arguments left over, so
// the defaults do no harm.
std::string Format(const char* format, double a, double b = 0, double c = 0) {
    char text[256];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

struct Options {
    int rounds = 4;      // a multiple of 4, so each client comes first, second... as often
    // With the defaults a client makes 4 x 10 x 500 = 20000 unpaced exchanges.
    int fastCount = 500; // unpaced exchanges in a block; each client runs 10 blocks a round
    bool large = true;
    bool verbose = false; // every sample on standard error
    std::string sim = XQ520SIM_PATH;
};

// One run of the benchmark: its phases, the figures they make, and the failures they meet.
class Bench {
public:
    // Keeps a reference to the options, which must outlive the object. The script is started here,
    // before any phase, so its start-up falls into no measurement.
    Bench(const Options& o, const fs::path& disk)
        : m_o(o), m_disk(disk), m_py(XQ520_PYTHON, XQ520_PYCLIENT) {}

    void PacedExchanges(const std::vector<Exchange>& list);
    void SimulatorPacing();
    void Unpaced();
    void Timeout();
    void Summary();
    int Failures() const { return m_failures; }

private:
    // Reports and counts a failure without stopping the run; the count decides the exit status.
    // With no arguments the text is printed as it stands, so a percent sign in it is not read as a
    // format.
    template <class... Args> void Fail(const char* format, Args... args) {
        if constexpr (sizeof...(Args) == 0)
            std::fputs(format, stderr);
        else
            std::fprintf(stderr, format, args...);
        std::fprintf(stderr, "\n");
        ++m_failures;
    }

    const Options& m_o;
    fs::path m_disk;
    PythonClient m_py;
    Figures m_f;
    int m_failures = 0;

    struct Row {
        std::string name;
        uint64_t bytes;
        // The least time the exchange can take: its bytes times the time of one byte on the line.
        // A ratio of 1 means no time lost.
        double bound;
        double ms[kClientCount];
        double ratio[kClientCount];
    };
    std::vector<Row> m_rows;
    double m_minRatio = NAN; // no sample, no figure: a target on it is missed, not met
    double m_drift = 0, m_minLate = 0, m_maxLate = 0;
    // Indexed in the order of kFastClients.
    double m_rate[4] = {}, m_cpu[4] = {}, m_user[4] = {};
    double m_timeout = 0;
};

// Paced exchanges, the clients in turn each round, in a rotating order.
void Bench::PacedExchanges(const std::vector<Exchange>& list) {
    std::map<std::string, std::map<std::string, std::vector<double>>> times;
    std::map<std::string, uint64_t> bytes;
    // Samples a complete round must bring: the sum of the repeats, 141 for the full list and 139
    // without the large transfers.
    std::size_t expected = 0;
    for (const Exchange& e : list)
        expected += static_cast<std::size_t>(e.repeat);
    {
        SimProcess sim(m_o.sim, kPacedCom, {"--disk", m_disk.string()});
        for (int round = 0; round < m_o.rounds; ++round) {
            for (int k = 0; k < kClientCount; ++k) {
                // Rotates the start by one each round: round 0 begins with chiplink, round 1 with
                // bare, then pyserial, bare_purge and chiplink.
                const std::string client = kClients[(round + k) % kClientCount];
                const std::vector<Sample> samples =
                    client == "chiplink"     ? ChipLinkRound(kPacedCom, list)
                    : client == "bare"       ? BareRound(sim.Device(), list, false)
                    : client == "bare_purge" ? BareRound(sim.Device(), list, true)
                                             : PythonRound(m_py, sim.Device(), list);
                if (samples.size() != expected)
                    Fail("%s: %zu of %zu exchanges ran in round %d", client.c_str(), samples.size(),
                         expected, round + 1);
                for (const Sample& s : samples) {
                    const std::string& name = list[s.exchange].name;
                    // A failed exchange is kept out of the medians and of the byte check, as its
                    // time may be that of a time-out.
                    if (!s.ok) {
                        Fail("%s: %s failed in round %d", client.c_str(), name.c_str(), round + 1);
                        continue;
                    }
                    times[name][client].push_back(s.seconds * 1e3);
                    if (m_o.verbose)
                        std::fprintf(stderr, "round %d %s %s %.3f ms\n", round + 1, client.c_str(),
                                     name.c_str(), s.seconds * 1e3);
                    // 0 stands for no sample yet. After that each sample is compared with the one
                    // before it, across clients and rounds, since the bound and every ratio assume
                    // that all of them moved the same bytes.
                    uint64_t& b = bytes[name];
                    if (b != 0 && b != s.bytes)
                        Fail("%s: %s moved %llu bytes, others %llu", client.c_str(), name.c_str(),
                             static_cast<unsigned long long>(s.bytes),
                             static_cast<unsigned long long>(b));
                    b = s.bytes;
                }
            }
        }
    }

    for (const Exchange& e : list) {
        Row r{
            e.name, bytes[e.name], static_cast<double>(bytes[e.name]) * LineSpeed::kByteMs, {}, {}};
        const std::string base = "exchange." + e.name;
        m_f.Add(base + ".bytes", static_cast<double>(r.bytes), "bytes", 0);
        m_f.Add(base + ".bound", r.bound, "ms");
        for (int c = 0; c < kClientCount; ++c) {
            const std::vector<double>& v = times[e.name][kClients[c]];
            r.ms[c] = Median(v);
            r.ratio[c] = r.ms[c] / r.bound;
            m_f.Add(base + "." + kClients[c], r.ms[c], "ms");
            m_f.Add(base + "." + kClients[c] + "_ratio", r.ratio[c], "x");
            // Goes over single samples, not medians, since one exchange faster than the line
            // allows is enough to show pacing that is too quick.
            for (const double ms : v)
                m_minRatio = std::fmin(m_minRatio, ms / r.bound); // fmin skips the NaN
        }
        m_rows.push_back(r);
    }
    m_f.Add("pacing.min_ratio", m_minRatio, "x");
}

// The simulator's pacing: when each byte of a 255-byte chunk reaches a bare client, against when
// its last bit would leave a 9600-baud line.
void Bench::SimulatorPacing() {
    std::vector<double> firstLate, lastLate, maxLate, minLate, drift;
    SimProcess sim(m_o.sim, kPacedCom, {"--disk", m_disk.string()});
    BareClient c(sim.Device());
    Workspace w;
    uint8_t b = 0;
    // The name may be empty because RunBare looks only at the operation. The file stays open for
    // all rounds.
    RunBare(c, {"", Op::Open}, w);
    for (int round = 0; round < m_o.rounds; ++round) {
        // Goes back to offset 0 and asks for 255 bytes, low byte first (0xFF, 0x00). Status 0x1D
        // must follow before the chunk can be fetched.
        const bool ready = c.Command(0x39) && c.Send({0, 0, 0, 0}) && c.Complete(b) &&
                           c.Command(0x3A, {0xFF, 0x00}) && c.Complete(b) && b == 0x1D;
        if (!ready)
            throw std::runtime_error("pacing: the chunk was not ready");
        std::vector<double> at; // ms from the ReadData frame's write, for the length and 255 bytes
        uint8_t byte = 0;
        const auto start = Clock::now();
        c.Command(0x27);
        // 256 bytes are one length byte and 255 of data. They are received one at a time so that
        // each gets its own arrival time.
        while (at.size() < 256) {
            if (!c.Receive(&byte, 1))
                throw std::runtime_error("pacing: the chunk stopped");
            at.push_back(Seconds(Clock::now() - start) * 1e3);
        }
        // Byte i is whole once the 3 frame bytes and i + 1 reply bytes have crossed the line.
        const auto late = [&at](std::size_t i) {
            // Byte 0 is due after 4 byte times and byte 255 after 259. A negative result means the
            // byte came early.
            return at[i] - static_cast<double>(3 + i + 1) * LineSpeed::kByteMs;
        };
        double lo = 1e9, hi = -1e9;
        for (std::size_t i = 0; i < at.size(); ++i) {
            lo = std::min(lo, late(i));
            hi = std::max(hi, late(i));
            if (m_o.verbose && i % 15 == 0)
                std::fprintf(stderr, "pacing round %d byte %zu late %.3f ms\n", round + 1, i,
                             late(i));
        }
        firstLate.push_back(late(0));
        lastLate.push_back(late(255));
        minLate.push_back(lo);
        maxLate.push_back(hi);
        // Taking the difference cancels any delay common to the whole chunk and leaves the error
        // in the pace itself: positive when the simulator runs slow, negative when it runs fast.
        drift.push_back(late(255) - late(0));
        // Takes the read on past the chunk and collects its status, so that no reply is left on
        // the line for the next round.
        c.Command(0x3B);
        c.Complete(b);
    }
    m_drift = Median(drift);
    // The extreme over all rounds and not a median: a single early byte matters here. main keeps
    // rounds at 1 or more, so there is an element to find.
    m_minLate = *std::min_element(minLate.begin(), minLate.end());
    m_maxLate = Median(maxLate);
    m_f.Add("pacing.chunk255.first_byte_late", Median(firstLate), "ms");
    m_f.Add("pacing.chunk255.last_byte_late", Median(lastLate), "ms");
    m_f.Add("pacing.chunk255.drift", m_drift, "ms");
    m_f.Add("pacing.chunk255.max_late", m_maxLate, "ms");
    m_f.Add("pacing.chunk255.min_late", m_minLate, "ms");
}

// Unpaced: QueryVersion as often as the line allows, the clients taking turns in short blocks, so
// that a spell of a busy machine falls on all of them. A fourth client, the bare one with the chip
// layer's two purges, shows what they cost.
const char* kFastClients[] = {"chiplink", "bare", "pyserial", "bare_purge"};

void Bench::Unpaced() {
    std::map<std::string, std::vector<double>> rate;
    // CPU time is summed over all blocks and divided once at the end, because the time of a single
    // block is too coarse to split well.
    std::map<std::string, double> cpuSum, userSum, countSum;
    {
        SimProcess sim(m_o.sim, kFastCom, {"--fast", "--no-disk"});
        const Exchange version{"QueryVersion", Op::Version};
        for (int block = 0; block < m_o.rounds * 10; ++block) {
            for (int k = 0; k < 4; ++k) {
                const std::string client = kFastClients[(block + k) % 4];
                double wall = 0, used = 0, inUser = 0;
                bool ok = true;
                if (client == "pyserial") {
                    // The script times itself and reports wall, total CPU and user CPU, then its
                    // count of good exchanges; measured from here, the CPU time would be that of a
                    // waiting parent.
                    const std::vector<std::string> lines =
                        m_py.Ask("fast " + sim.Device() + " " + std::to_string(m_o.fastCount));
                    int good = 0;
                    ok = !lines.empty() &&
                         std::sscanf(lines[0].c_str(), "fast %lf %lf %lf %d", &wall, &used, &inUser,
                                     &good) == 4 &&
                         good != 0;
                } else {
                    Workspace w;
                    CountingPort port;
                    // Stays null for the chip layer, and that is how the loop below tells which
                    // client to run.
                    std::unique_ptr<BareClient> bare;
                    if (client == "chiplink") {
                        port.Open(kFastCom);
                        ChipLink::SetChipTimeouts(port);
                    } else {
                        bare = std::make_unique<BareClient>(sim.Device());
                    }
                    const bool purge = client == "bare_purge";
                    // Taken after the port is open, so that set-up is not charged to the
                    // exchanges.
                    const Cpu cpu0 = CpuNow();
                    const auto start = Clock::now();
                    // Stops at the first failure, so a dead line costs one time-out and not one
                    // for each exchange left.
                    for (int i = 0; i < m_o.fastCount && ok; ++i) {
                        if (bare && purge)
                            bare->Purge();
                        ok = bare ? RunBare(*bare, version, w) : RunChipLink(port, version, w);
                    }
                    wall = Seconds(Clock::now() - start);
                    const Cpu cpu1 = CpuNow();
                    used = cpu1.total - cpu0.total;
                    inUser = cpu1.user - cpu0.user;
                }
                // Leaves the block out of the rates and of all the sums alike, so CPU time and
                // exchange count keep describing the same blocks.
                if (!ok) {
                    Fail("%s: unpaced QueryVersion failed", client.c_str());
                    continue;
                }
                rate[client].push_back(m_o.fastCount / wall);
                cpuSum[client] += used;
                userSum[client] += inUser;
                countSum[client] += m_o.fastCount;
            }
        }
    }
    for (int c = 0; c < 4; ++c) {
        const std::string client = kFastClients[c];
        m_rate[c] = Median(rate[client]);
        // A client without one good block gives 0 / 0, a NaN. Comparisons with it are false, so a
        // target resting on it shows as missed.
        m_cpu[c] = cpuSum[client] / countSum[client] * 1e6;
        m_user[c] = userSum[client] / countSum[client] * 1e6;
        const std::string base = "fast.QueryVersion." + client;
        m_f.Add(base + ".rate", m_rate[c], "exchanges/s", 0);
        m_f.Add(base + ".cpu", m_cpu[c], "us/exchange", 1);
        m_f.Add(base + ".cpu_user", m_user[c], "us/exchange", 1);
    }
    // In the rate ratios above 1 favours the chip layer; in the CPU ratios below 1 does.
    m_f.Add("fast.QueryVersion.chiplink_vs_bare", m_rate[0] / m_rate[1], "x");
    m_f.Add("fast.QueryVersion.chiplink_vs_bare_purge", m_rate[0] / m_rate[3], "x");
    m_f.Add("fast.QueryVersion.chiplink_vs_pyserial", m_rate[0] / m_rate[2], "x");
    m_f.Add("fast.QueryVersion.cpu_chiplink_vs_pyserial", m_cpu[0] / m_cpu[2], "x");
    m_f.Add("fast.QueryVersion.cpu_bare_vs_pyserial", m_cpu[1] / m_cpu[2], "x");
    m_f.Add("fast.QueryVersion.cpu_user_chiplink_vs_pyserial", m_user[0] / m_user[2], "x");
}

// The time-out: QueryVersion against a chip that never answers.
void Bench::Timeout() {
    std::vector<double> timeouts;
    {
        SimProcess sim(m_o.sim, kSilentCom, {"--silent", "--no-disk"});
        CSerialPort port;
        port.Open(kSilentCom);
        ChipLink::SetChipTimeouts(port);
        for (int round = 0; round < m_o.rounds; ++round) {
            uint8_t v = 0;
            const auto start = Clock::now();
            const bool answered = ChipLink::QueryVersion(port, v);
            // Recorded whether or not an answer came; an answer is counted as a failure besides.
            timeouts.push_back(Seconds(Clock::now() - start) * 1e3);
            if (answered)
                Fail("a silent chip answered");
        }
    }
    // The multiplier counts once for each byte asked for, and QueryVersion waits for a single
    // byte.
    const double allowed =
        ChipLink::kReadTotalTimeoutConstant + ChipLink::kReadTotalTimeoutMultiplier;
    m_timeout = Median(timeouts);
    m_f.Add("timeout.QueryVersion", m_timeout, "ms", 1);
    m_f.Add("timeout.QueryVersion.max", *std::max_element(timeouts.begin(), timeouts.end()), "ms",
            1);
    // Signed, so an early return shows as negative: 2030 ms against 2020 gives 10 / 2020, or 0.50
    // %.
    m_f.Add("timeout.QueryVersion.error", (m_timeout - allowed) / allowed * 100, "%", 2);
}

void Bench::Summary() {
    // Collected while the table is printed and listed after it. A missed target is only shown; it
    // does not count as a failure or change the exit status.
    std::vector<Target> targets;
    std::printf("\nsummary (medians of %d rounds; ratio = time / (bytes x %.4f ms))\n", m_o.rounds,
                LineSpeed::kByteMs);
    std::printf("%-22s %6s %9s %17s %17s %17s %17s\n", "exchange", "bytes", "bound ms",
                "chiplink ms (x)", "bare ms (x)", "pyserial ms (x)", "bare+purge ms (x)");
    for (const Row& r : m_rows) {
        std::printf("%-22s %6llu %9.2f", r.name.c_str(), static_cast<unsigned long long>(r.bytes),
                    r.bound);
        for (int c = 0; c < kClientCount; ++c)
            std::printf(" %9.2f (%5.3f)", r.ms[c], r.ratio[c]);
        std::printf("\n");
        if (r.name.find("FileBytes.1024") != std::string::npos)
            targets.push_back({r.name + " within 2% of the line", r.ratio[0] <= 1.02,
                               Format("ratio %.3f", r.ratio[0])});
        // Both limits must hold. With bare at 1.030 the second allows 1.0403, so 1.045 misses
        // although it is under 1.05.
        if (r.name.find('.') == std::string::npos) // the single-step operations
            targets.push_back({r.name + " within 5%, at most 1% above bare",
                               r.ratio[0] <= 1.05 && r.ratio[0] <= r.ratio[1] * 1.01,
                               Format("ratio %.3f, bare %.3f", r.ratio[0], r.ratio[1])});
    }
    std::printf("unpaced QueryVersion: chiplink %.0f/s, bare %.0f/s, pyserial %.0f/s, bare with "
                "two purges %.0f/s; CPU %.1f, %.1f, %.1f, %.1f us per exchange (user space "
                "%.1f, %.1f, %.1f, %.1f)\n",
                m_rate[0], m_rate[1], m_rate[2], m_rate[3], m_cpu[0], m_cpu[1], m_cpu[2], m_cpu[3],
                m_user[0], m_user[1], m_user[2], m_user[3]);
    const double allowed =
        ChipLink::kReadTotalTimeoutConstant + ChipLink::kReadTotalTimeoutMultiplier;
    std::printf("time-out: %.1f ms (allowed %.0f ms)\n", m_timeout, allowed);
    std::printf("pacing: a 255-byte chunk drifts %.3f ms from the line's schedule; bytes arrive "
                "%.3f to %.3f ms after their time on the line\n",
                m_drift, m_minLate, m_maxLate);

    targets.push_back({"unpaced rate at least 0.95x bare", m_rate[0] >= 0.95 * m_rate[1],
                       Format("%.3fx (bare with the two purges: %.3fx)", m_rate[0] / m_rate[1],
                              m_rate[3] / m_rate[1])});
    targets.push_back({"unpaced rate above pyserial", m_rate[0] > m_rate[2],
                       Format("%.2fx", m_rate[0] / m_rate[2])});
    targets.push_back({"CPU per exchange at most 1/3 of pyserial's", m_cpu[0] <= m_cpu[2] / 3,
                       Format("%.3fx (bare: %.3fx; user space alone: %.3fx)", m_cpu[0] / m_cpu[2],
                              m_cpu[1] / m_cpu[2], m_user[0] / m_user[2])});
    // The test follows the chip layer's constants but the 2020 in the text is fixed, so changing a
    // time-out means changing the text too. The tolerance is 40.4 ms either way.
    targets.push_back({"time-out within 2% of 2020 ms",
                       std::fabs(m_timeout - allowed) <= allowed * 0.02,
                       Format("%.1f ms", m_timeout)});
    targets.push_back(
        {"simulator never early (min ratio >= 1)", m_minRatio >= 1.0, Format("%.4f", m_minRatio)});
    std::printf("\ntargets:\n");
    for (const Target& t : targets)
        std::printf("  %-4s %-52s %s\n", t.met ? "met" : "MISS", t.what.c_str(), t.detail.c_str());
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option given last without its value fails this test and ends in the usage message.
        // atoi gives 0 for text that is no number, which max then raises to the lower limit.
        if (a == "--rounds" && i + 1 < argc)
            o.rounds = std::max(1, std::atoi(argv[++i]));
        else if (a == "--fast-count" && i + 1 < argc)
            o.fastCount = std::max(100, std::atoi(argv[++i]));
        else if (a == "--no-large")
            o.large = false;
        else if (a == "--verbose")
            o.verbose = true;
        else if (a == "--sim" && i + 1 < argc)
            o.sim = argv[++i];
        else {
            std::fprintf(stderr, "usage: bench_exchange [--rounds N] [--fast-count N] [--no-large] "
                                 "[--verbose] [--sim PATH]\n");
            return 2;
        }
    }

    // A private ports folder and disk, so the benchmark never touches the user's COM links.
    char home[] = "/tmp/xq520bench.XXXXXX";
    if (mkdtemp(home) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    // Has to come before Bench is built, since the script and the simulators inherit the
    // environment as it is when they start.
    setenv("XDG_CONFIG_HOME", home, 1);
    const fs::path disk = fs::path(home) / "disk";
    fs::create_directories(disk);
    // The leading slash belongs to the chip's name only. Left in, it would make the right side an
    // absolute path, and the path operator would then discard the disk folder.
    WriteFile(disk / kReadName.substr(1), Pattern(kReadFileSize, 167));
    std::vector<Exchange> list;
    for (const Exchange& e : Exchanges())
        if (o.large || !e.large)
            list.push_back(e);

    int failures = 0;
    try {
        // Lives inside the try block so that the script has ended before the folder is removed. An
        // exception skips the remaining phases and the summary and makes the exit status 1.
        Bench bench(o, disk);
        bench.PacedExchanges(list);
        bench.SimulatorPacing();
        bench.Unpaced();
        bench.Timeout();
        bench.Summary();
        failures = bench.Failures();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_exchange: %s\n", e.what());
        ++failures;
    }
    std::error_code ec;
    // The overload with an error code does not throw, so a failed clean-up leaves the result of
    // the run as it was.
    fs::remove_all(home, ec);
    if (failures > 0)
        std::fprintf(stderr, "bench_exchange: %d failures\n", failures);
    return failures > 0 ? 1 : 0;
}
