// Exchange benchmark: every chip operation and transfers of 1 to 4096 bytes against the paced
// simulator, beside a bare termios client and a pyserial script, interleaved round by round; the
// unpaced exchange rate and CPU time of the three; the read time-out against a silent chip; and
// the simulator's own pacing.
// Usage: bench_exchange [--rounds N] [--fast-count N] [--no-large] [--verbose] [--sim PATH]
// Prints one line per figure, "name value unit", then a summary with the targets.
#include "BareClient.h"
#include "ChipLink.h"
#include "SerialPort.h"
#include "SimProcess.h"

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
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kByteMs = 10.0 * 1000.0 / 9600.0; // 10 bits at 9600 baud
constexpr int kPacedCom = 30;
constexpr int kFastCom = 31;
constexpr int kSilentCom = 32;
const std::string kWriteName = "/BENCHW.BIN";
const std::string kReadName = "/BENCHR.BIN";
constexpr std::size_t kReadFileSize = 8192;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

double Median(std::vector<double> v) {
    if (v.empty())
        return NAN;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// This process's CPU time in seconds: in all, and in user space alone (the kernel splits the two
// by sampling, so the split is a good estimate only over many exchanges).
struct Cpu {
    double total;
    double user;
};

Cpu CpuNow() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return {seconds(u.ru_utime) + seconds(u.ru_stime), seconds(u.ru_utime)};
}

std::vector<uint8_t> Pattern(std::size_t size) {
    std::vector<uint8_t> data(size);
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<uint8_t>(i * 167 + i / 256);
    return data;
}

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
    uint32_t size = 0;
    bool large = false; // left out with --no-large
};

// In an order in which each exchange finds the chip as it needs it. The pyserial script runs the
// same list (bench/pyserial_client.py).
std::vector<Exchange> Exchanges() {
    std::vector<Exchange> list = {
        {"QueryVersion", Op::Version},
        {"RunTestCommand", Op::Test},
        {"SetChipMode", Op::Mode},
        {"QueryIntStatus", Op::IntStatus},
        {"QueryDiskConnection", Op::DiskConnection},
        {"QueryDiskReady", Op::DiskReady},
        {"ReadDiskInfo", Op::DiskInfo},
        {"CreateChipFile", Op::Create},
    };
    for (const uint32_t size : {1u, 255u, 1024u, 4096u})
        list.push_back({"WriteFileBytes." + std::to_string(size), Op::Write, size, size > 1024});
    list.push_back({"CloseChipFile", Op::Close});
    list.push_back({"OpenChipFile", Op::Open});
    list.push_back({"SetFileOffset", Op::Offset});
    for (const uint32_t size : {1u, 255u, 1024u, 4096u})
        list.push_back({"ReadFileBytes." + std::to_string(size), Op::Read, size, size > 1024});
    return list;
}

// The chip layer's port, counting the bytes that cross the line.
class CountingPort : public CSerialPort {
public:
    unsigned Write(const void* data, unsigned count) override {
        const unsigned n = CSerialPort::Write(data, count);
        m_bytes += n;
        return n;
    }
    unsigned Read(void* data, unsigned count) override {
        const unsigned n = CSerialPort::Read(data, count);
        m_bytes += n;
        return n;
    }
    uint64_t m_bytes = 0;
};

void SetChipTimeouts(CSerialPort& port) {
    COMMTIMEOUTS t;
    t.ReadIntervalTimeout = ChipLink::kReadIntervalTimeout;
    t.ReadTotalTimeoutMultiplier = ChipLink::kReadTotalTimeoutMultiplier;
    t.ReadTotalTimeoutConstant = ChipLink::kReadTotalTimeoutConstant;
    port.SetTimeouts(t);
}

// One client's run of one exchange: the time, the bytes on the line, and whether the chip
// answered as it should.
struct Sample {
    double seconds = 0;
    uint64_t bytes = 0;
    bool ok = false;
};

// What a run of the list needs besides the port: the data to write, room to read into, and
// where the reads have got to in the read file.
struct Workspace {
    std::vector<uint8_t> data = Pattern(4096);
    std::vector<uint8_t> expected = Pattern(kReadFileSize);
    std::vector<uint8_t> buffer = std::vector<uint8_t>(4096);
    std::size_t readAt = 0;

    bool ReadMatches(uint32_t size) {
        const bool same = std::equal(buffer.begin(), buffer.begin() + size,
                                     expected.begin() + static_cast<long>(readAt));
        readAt += size;
        return same;
    }
};

bool RunChipLink(CSerialPort& port, const Exchange& e, Workspace& w) {
    using namespace ChipLink;
    uint8_t b = 0;
    std::wstring text;
    uint32_t count = e.size;
    switch (e.op) {
    case Op::Version:
        return QueryVersion(port, b) && b == 0x43;
    case Op::Test:
        return RunTestCommand(port, 0x5A, b) && b == 0xA5;
    case Op::Mode:
        return SetChipMode(port, 0x06, b) && b == 0x51;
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
    case Op::Close:
        return CloseChipFile(port, b) && b == 0x14;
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

bool SendName(BareClient& c, const std::string& name) {
    return c.Send(reinterpret_cast<const uint8_t*>(name.c_str()), name.size() + 1);
}

bool RunBare(BareClient& c, const Exchange& e, Workspace& w) {
    uint8_t b = 0;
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
        return c.Command(0x27) && c.ReceiveByte(b) && b == 36 && c.Receive(block, b) &&
               std::memcmp(block + 8, "XQSIM", 5) == 0;
    case Op::Create:
        return c.Command(0x2F) && SendName(c, kWriteName) && c.Command(0x34) && c.Complete(b) &&
               b == 0x14;
    case Op::Write:
        return c.WriteFile(w.data.data(), e.size, b) && b == 0x14;
    case Op::Close:
        return c.Command(0x36, {0x01}) && c.Complete(b) && b == 0x14;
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

template <class Run> Sample Timed(Run&& run, const Exchange& e, Workspace& w) {
    std::fill(w.buffer.begin(), w.buffer.end(), 0);
    Sample s;
    const auto start = Clock::now();
    s.ok = run();
    s.seconds = Seconds(Clock::now() - start);
    if (e.op == Op::Read)
        s.ok = s.ok && w.ReadMatches(e.size);
    return s;
}

std::vector<Sample> ChipLinkRound(int com, const std::vector<Exchange>& list) {
    CountingPort port;
    port.Open(com);
    SetChipTimeouts(port);
    Workspace w;
    std::vector<Sample> samples;
    for (const Exchange& e : list) {
        port.m_bytes = 0;
        Sample s = Timed([&] { return RunChipLink(port, e, w); }, e, w);
        s.bytes = port.m_bytes;
        samples.push_back(s);
    }
    return samples;
}

std::vector<Sample> BareRound(const std::string& device, const std::vector<Exchange>& list) {
    BareClient client(device);
    Workspace w;
    std::vector<Sample> samples;
    for (const Exchange& e : list) {
        client.ResetBytes();
        Sample s = Timed([&] { return RunBare(client, e, w); }, e, w);
        s.bytes = client.BytesOnLine();
        samples.push_back(s);
    }
    return samples;
}

// The pyserial script as a child that takes one request a line and answers with lines.
class PythonClient {
public:
    PythonClient(const std::string& python, const std::string& script) {
        int toChild[2];
        int fromChild[2];
        if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
        std::vector<std::string> args = {python, script};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const int rc = posix_spawn(&m_pid, python.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(toChild[0]);
        close(fromChild[1]);
        if (rc != 0)
            throw std::runtime_error("cannot start " + python);
        m_in = fdopen(toChild[1], "w");
        m_out = fdopen(fromChild[0], "r");
    }
    ~PythonClient() {
        std::fclose(m_in);
        std::fclose(m_out);
        waitpid(m_pid, nullptr, 0);
    }

    // Sends one request; returns the answer's lines up to "end".
    std::vector<std::string> Ask(const std::string& request) {
        std::fprintf(m_in, "%s\n", request.c_str());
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
        throw std::runtime_error("the pyserial script ended early (python3-serial installed?)");
    }

private:
    pid_t m_pid = -1;
    FILE* m_in = nullptr;
    FILE* m_out = nullptr;
};

std::vector<Sample> PythonRound(PythonClient& py, const std::string& device,
                                const std::vector<Exchange>& list, bool large) {
    const std::vector<std::string> lines =
        py.Ask("paced " + device + (large ? " large" : " small"));
    std::map<std::string, Sample> byName;
    for (const std::string& line : lines) {
        char name[128];
        Sample s;
        unsigned long long bytes = 0;
        int ok = 0;
        if (std::sscanf(line.c_str(), "%127s %lf %llu %d", name, &s.seconds, &bytes, &ok) == 4) {
            s.bytes = bytes;
            s.ok = ok != 0;
            byName[name] = s;
        }
    }
    std::vector<Sample> samples;
    for (const Exchange& e : list)
        samples.push_back(byName.count(e.name) ? byName[e.name] : Sample{});
    return samples;
}

const char* kClients[] = {"chiplink", "bare", "pyserial"};

struct Figures {
    std::vector<std::string> lines;
    void Add(const std::string& name, double value, const char* unit, int decimals = 3) {
        char text[256];
        std::snprintf(text, sizeof text, "%s %.*f %s", name.c_str(), decimals, value, unit);
        lines.push_back(text);
        std::printf("%s\n", text);
        std::fflush(stdout);
    }
};

struct Target {
    std::string what;
    bool met;
    std::string detail;
};

std::string Format(const char* format, double a, double b = 0, double c = 0) {
    char text[256];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

struct Options {
    int rounds = 5;
    int fastCount = 5000;
    bool large = true;
    bool verbose = false; // every sample on standard error
    std::string sim = XQ520SIM_PATH;
};

} // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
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
    setenv("XDG_CONFIG_HOME", home, 1);
    const fs::path disk = fs::path(home) / "disk";
    fs::create_directories(disk);
    {
        const std::vector<uint8_t> content = Pattern(kReadFileSize);
        std::ofstream(disk / kReadName.substr(1), std::ios::binary)
            .write(reinterpret_cast<const char*>(content.data()),
                   static_cast<std::streamsize>(content.size()));
    }

    std::vector<Exchange> list;
    for (const Exchange& e : Exchanges())
        if (o.large || !e.large)
            list.push_back(e);

    Figures f;
    std::vector<Target> targets;
    int failures = 0;
    try {
        PythonClient py(XQ520_PYTHON, XQ520_PYCLIENT);

        // Paced exchanges, the three clients in turn each round, in a rotating order.
        std::map<std::string, std::map<std::string, std::vector<double>>> times;
        std::map<std::string, uint64_t> bytes;
        {
            SimProcess sim(o.sim, kPacedCom, {"--disk", disk.string()});
            for (int round = 0; round < o.rounds; ++round) {
                for (int k = 0; k < 3; ++k) {
                    const std::string client = kClients[(round + k) % 3];
                    std::vector<Sample> samples =
                        client == "chiplink" ? ChipLinkRound(kPacedCom, list)
                        : client == "bare"   ? BareRound(sim.Device(), list)
                                             : PythonRound(py, sim.Device(), list, o.large);
                    for (std::size_t i = 0; i < list.size(); ++i) {
                        const Sample& s = samples[i];
                        if (!s.ok) {
                            std::fprintf(stderr, "%s: %s failed in round %d\n", client.c_str(),
                                         list[i].name.c_str(), round + 1);
                            ++failures;
                            continue;
                        }
                        times[list[i].name][client].push_back(s.seconds * 1e3);
                        if (o.verbose)
                            std::fprintf(stderr, "round %d %s %s %.3f ms\n", round + 1,
                                         client.c_str(), list[i].name.c_str(), s.seconds * 1e3);
                        uint64_t& b = bytes[list[i].name];
                        if (b != 0 && b != s.bytes) {
                            std::fprintf(stderr, "%s: %s moved %llu bytes, others %llu\n",
                                         client.c_str(), list[i].name.c_str(),
                                         static_cast<unsigned long long>(s.bytes),
                                         static_cast<unsigned long long>(b));
                            ++failures;
                        }
                        b = s.bytes;
                    }
                }
            }
        }

        struct Row {
            std::string name;
            uint64_t bytes;
            double bound;
            double ms[3];
            double ratio[3];
        };
        std::vector<Row> rows;
        double minRatio = 1e9;
        for (const Exchange& e : list) {
            Row r{e.name, bytes[e.name], static_cast<double>(bytes[e.name]) * kByteMs, {}, {}};
            const std::string base = "exchange." + e.name;
            f.Add(base + ".bytes", static_cast<double>(r.bytes), "bytes", 0);
            f.Add(base + ".bound", r.bound, "ms");
            for (int c = 0; c < 3; ++c) {
                const std::vector<double>& v = times[e.name][kClients[c]];
                r.ms[c] = Median(v);
                r.ratio[c] = r.ms[c] / r.bound;
                f.Add(base + "." + kClients[c], r.ms[c], "ms");
                f.Add(base + "." + kClients[c] + "_ratio", r.ratio[c], "x");
                for (const double ms : v)
                    minRatio = std::min(minRatio, ms / r.bound);
            }
            rows.push_back(r);
        }
        f.Add("pacing.min_ratio", minRatio, "x");

        // The simulator's pacing: when each byte of a 255-byte chunk reaches a bare client,
        // against when its last bit leaves a 9600-baud line.
        std::vector<double> firstLate, lastLate, maxLate, minLate, drift;
        {
            SimProcess sim(o.sim, kPacedCom, {"--disk", disk.string()});
            BareClient c(sim.Device());
            Workspace w;
            uint8_t b = 0;
            RunBare(c, {"", Op::Open}, w);
            for (int round = 0; round < o.rounds; ++round) {
                const bool ready = c.Command(0x39) && c.Send({0, 0, 0, 0}) && c.Complete(b) &&
                                   c.Command(0x3A, {0xFF, 0x00}) && c.Complete(b) && b == 0x1D;
                if (!ready)
                    throw std::runtime_error("pacing: the chunk was not ready");
                std::vector<double> at;
                uint8_t chunk[256];
                unsigned got = 0;
                const auto start = Clock::now();
                c.Command(0x27);
                while (got < 256) {
                    if (!c.Receive(chunk + got, 1))
                        throw std::runtime_error("pacing: the chunk stopped");
                    ++got;
                    at.push_back(Seconds(Clock::now() - start) * 1e3);
                }
                double lo = 1e9, hi = -1e9;
                for (std::size_t i = 0; i < at.size(); ++i) {
                    const double late = at[i] - static_cast<double>(3 + i + 1) * kByteMs;
                    lo = std::min(lo, late);
                    hi = std::max(hi, late);
                }
                if (o.verbose)
                    for (std::size_t i = 0; i < at.size(); i += 15)
                        std::fprintf(stderr, "pacing round %d byte %zu late %.3f ms\n", round + 1,
                                     i, at[i] - static_cast<double>(3 + i + 1) * kByteMs);
                const double first = at.front() - 4 * kByteMs;
                const double last = at.back() - (3 + 256) * kByteMs;
                firstLate.push_back(first);
                lastLate.push_back(last);
                minLate.push_back(lo);
                maxLate.push_back(hi);
                drift.push_back(last - first);
                c.Command(0x3B);
                c.Complete(b);
            }
        }
        f.Add("pacing.chunk255.first_byte_late", Median(firstLate), "ms");
        f.Add("pacing.chunk255.last_byte_late", Median(lastLate), "ms");
        f.Add("pacing.chunk255.drift", Median(drift), "ms");
        f.Add("pacing.chunk255.max_late", Median(maxLate), "ms");
        f.Add("pacing.chunk255.min_late", *std::min_element(minLate.begin(), minLate.end()), "ms");

        // Unpaced: QueryVersion as often as the line allows, each client in turn. A fourth
        // client, the bare one with the chip layer's two purges, shows what they cost.
        const char* fastClients[] = {"chiplink", "bare", "pyserial", "bare_purge"};
        std::map<std::string, std::vector<double>> rate, cpu, user;
        {
            SimProcess sim(o.sim, kFastCom, {"--fast", "--no-disk"});
            const Exchange version{"QueryVersion", Op::Version};
            for (int round = 0; round < o.rounds; ++round) {
                for (int k = 0; k < 4; ++k) {
                    const std::string client = fastClients[(round + k) % 4];
                    double wall = 0, used = 0, inUser = 0;
                    bool ok = true;
                    if (client == "pyserial") {
                        const std::vector<std::string> lines =
                            py.Ask("fast " + sim.Device() + " " + std::to_string(o.fastCount));
                        int good = 0;
                        ok = !lines.empty() &&
                             std::sscanf(lines[0].c_str(), "fast %lf %lf %lf %d", &wall, &used,
                                         &inUser, &good) == 4 &&
                             good != 0;
                    } else {
                        Workspace w;
                        CountingPort port;
                        std::unique_ptr<BareClient> bare;
                        if (client == "chiplink") {
                            port.Open(kFastCom);
                            SetChipTimeouts(port);
                        } else {
                            bare = std::make_unique<BareClient>(sim.Device());
                        }
                        const bool purge = client == "bare_purge";
                        const Cpu cpu0 = CpuNow();
                        const auto start = Clock::now();
                        for (int i = 0; i < o.fastCount && ok; ++i) {
                            if (bare && purge)
                                bare->Purge();
                            ok = bare ? RunBare(*bare, version, w) : RunChipLink(port, version, w);
                        }
                        wall = Seconds(Clock::now() - start);
                        const Cpu cpu1 = CpuNow();
                        used = cpu1.total - cpu0.total;
                        inUser = cpu1.user - cpu0.user;
                    }
                    if (!ok) {
                        std::fprintf(stderr, "%s: unpaced QueryVersion failed\n", client.c_str());
                        ++failures;
                        continue;
                    }
                    rate[client].push_back(o.fastCount / wall);
                    cpu[client].push_back(used / o.fastCount * 1e6);
                    user[client].push_back(inUser / o.fastCount * 1e6);
                }
            }
        }
        double fastRate[4], fastCpu[4], fastUser[4];
        for (int c = 0; c < 4; ++c) {
            fastRate[c] = Median(rate[fastClients[c]]);
            fastCpu[c] = Median(cpu[fastClients[c]]);
            fastUser[c] = Median(user[fastClients[c]]);
            const std::string base = std::string("fast.QueryVersion.") + fastClients[c];
            f.Add(base + ".rate", fastRate[c], "exchanges/s", 0);
            f.Add(base + ".cpu", fastCpu[c], "us/exchange", 1);
            f.Add(base + ".cpu_user", fastUser[c], "us/exchange", 1);
        }
        f.Add("fast.QueryVersion.chiplink_vs_bare", fastRate[0] / fastRate[1], "x");
        f.Add("fast.QueryVersion.chiplink_vs_bare_purge", fastRate[0] / fastRate[3], "x");
        f.Add("fast.QueryVersion.chiplink_vs_pyserial", fastRate[0] / fastRate[2], "x");
        f.Add("fast.QueryVersion.cpu_chiplink_vs_pyserial", fastCpu[0] / fastCpu[2], "x");
        f.Add("fast.QueryVersion.cpu_bare_vs_pyserial", fastCpu[1] / fastCpu[2], "x");
        f.Add("fast.QueryVersion.cpu_user_chiplink_vs_pyserial", fastUser[0] / fastUser[2], "x");

        // The time-out: QueryVersion against a chip that never answers.
        std::vector<double> timeouts;
        {
            SimProcess sim(o.sim, kSilentCom, {"--silent", "--no-disk"});
            CSerialPort port;
            port.Open(kSilentCom);
            SetChipTimeouts(port);
            for (int round = 0; round < o.rounds; ++round) {
                uint8_t v = 0;
                const auto start = Clock::now();
                const bool answered = ChipLink::QueryVersion(port, v);
                timeouts.push_back(Seconds(Clock::now() - start) * 1e3);
                if (answered) {
                    std::fprintf(stderr, "a silent chip answered\n");
                    ++failures;
                }
            }
        }
        const double allowed =
            ChipLink::kReadTotalTimeoutConstant + ChipLink::kReadTotalTimeoutMultiplier;
        const double timeout = Median(timeouts);
        f.Add("timeout.QueryVersion", timeout, "ms", 1);
        f.Add("timeout.QueryVersion.max", *std::max_element(timeouts.begin(), timeouts.end()), "ms",
              1);
        f.Add("timeout.QueryVersion.error", (timeout - allowed) / allowed * 100, "%", 2);

        // Summary.
        std::printf("\nsummary (medians of %d rounds; ratio = time / (bytes x %.4f ms))\n",
                    o.rounds, kByteMs);
        std::printf("%-22s %6s %9s %17s %17s %17s\n", "exchange", "bytes", "bound ms",
                    "chiplink ms (x)", "bare ms (x)", "pyserial ms (x)");
        for (const Row& r : rows) {
            std::printf("%-22s %6llu %9.2f", r.name.c_str(),
                        static_cast<unsigned long long>(r.bytes), r.bound);
            for (int c = 0; c < 3; ++c)
                std::printf(" %9.2f (%5.3f)", r.ms[c], r.ratio[c]);
            std::printf("\n");
            const bool transfer = r.name.find("FileBytes.1024") != std::string::npos;
            const bool shortOne = r.name.find('.') == std::string::npos;
            if (transfer)
                targets.push_back({r.name + " within 2% of the line", r.ratio[0] <= 1.02,
                                   Format("ratio %.3f", r.ratio[0])});
            if (shortOne)
                targets.push_back({r.name + " within 5%, at most 1% above bare",
                                   r.ratio[0] <= 1.05 && r.ratio[0] <= r.ratio[1] * 1.01,
                                   Format("ratio %.3f, bare %.3f", r.ratio[0], r.ratio[1])});
        }
        std::printf(
            "unpaced QueryVersion: chiplink %.0f/s, bare %.0f/s, pyserial %.0f/s, bare with "
            "two purges %.0f/s; CPU %.1f, %.1f, %.1f, %.1f us per exchange (user space "
            "%.1f, %.1f, %.1f, %.1f)\n",
            fastRate[0], fastRate[1], fastRate[2], fastRate[3], fastCpu[0], fastCpu[1], fastCpu[2],
            fastCpu[3], fastUser[0], fastUser[1], fastUser[2], fastUser[3]);
        std::printf("time-out: %.1f ms (allowed %.0f ms)\n", timeout, allowed);
        std::printf("pacing: a 255-byte chunk drifts %.3f ms from the line's schedule; bytes "
                    "arrive %.3f to %.3f ms after their time on the line\n",
                    Median(drift), *std::min_element(minLate.begin(), minLate.end()),
                    Median(maxLate));

        targets.push_back({"unpaced rate at least 0.95x bare", fastRate[0] >= 0.95 * fastRate[1],
                           Format("%.3fx (bare with the two purges: %.3fx)",
                                  fastRate[0] / fastRate[1], fastRate[3] / fastRate[1])});
        targets.push_back({"unpaced rate above pyserial", fastRate[0] > fastRate[2],
                           Format("%.2fx", fastRate[0] / fastRate[2])});
        targets.push_back(
            {"CPU per exchange at most 1/3 of pyserial's", fastCpu[0] <= fastCpu[2] / 3,
             Format("%.3fx (bare: %.3fx; user space alone: %.3fx)", fastCpu[0] / fastCpu[2],
                    fastCpu[1] / fastCpu[2], fastUser[0] / fastUser[2])});
        targets.push_back({"time-out within 2% of 2020 ms",
                           std::fabs(timeout - allowed) <= allowed * 0.02,
                           Format("%.1f ms", timeout)});
        targets.push_back(
            {"simulator never early (min ratio >= 1)", minRatio >= 1.0, Format("%.4f", minRatio)});
        std::printf("\ntargets:\n");
        for (const Target& t : targets)
            std::printf("  %-4s %-52s %s\n", t.met ? "met" : "MISS", t.what.c_str(),
                        t.detail.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_exchange: %s\n", e.what());
        ++failures;
    }
    std::error_code ec;
    fs::remove_all(home, ec);
    if (failures > 0)
        std::fprintf(stderr, "bench_exchange: %d failures\n", failures);
    return failures > 0 ? 1 : 0;
}
