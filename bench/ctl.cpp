// SPDX-License-Identifier: MIT
// xq520ctl benchmark: put and get of a 64 KB file against the paced simulator beside the line
// bound of the bytes that crossed the line (counted from the simulator's own trace); N simulators
// (--parallel, eight unless told) with N puts, then N gets, at once beside one of each, and the
// CPU the N processes used; the time from start to the first byte on the line; the CPU time per
// transferred byte.
// Usage: bench_ctl [--size BYTES] [--parallel N] [--starts N] [--remote]
// --remote: every simulator serves RFC 2217 (--rfc2217 0) and xq520ctl reaches it over the
// network line through its mapped COM number; the start is not measured then.
// Prints one line per figure, "name value unit", then the targets.
#include "Figures.h"
#include "LineSettle.h"
#include "LineSpeed.h"
#include "Pty.h"
#include "SimProcess.h"
#include "TestFiles.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <regex>
#include <spawn.h>
#include <sstream>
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
using Bytes = std::vector<uint8_t>;

constexpr int kCom = 21;              // the single transfers
constexpr int kFirstParallelCom = 22; // and up, one per parallel put
constexpr int kStartCom = 20;         // the fake chip of the start measurement

struct Options {
    std::size_t size = 65536;
    int parallel = 8;
    int starts = 20;
    bool remote = false; // the simulators serve RFC 2217, their COM numbers mapped to them
};

// The simulator's options, with the RFC 2217 server when the run is remote.
std::vector<std::string> SimOptions(const Options& o, std::vector<std::string> options) {
    if (o.remote)
        options.insert(options.end(), {"--rfc2217", "0"});
    return options;
}

pid_t Spawn(const std::vector<std::string>& args) {
    std::vector<std::string> words{XQ520CTL_PATH};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        throw std::runtime_error("cannot start xq520ctl");
    return pid;
}

// A finished xq520ctl: its exit status and CPU time (user + system) in seconds.
struct Finished {
    int exit = -1;
    double cpu = 0;
};

Finished Reap(pid_t pid) {
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
            seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

// The bytes the simulator's trace shows in both directions: every hex pair of its lines.
uint64_t TracedBytes(const fs::path& trace) {
    std::ifstream in(trace);
    uint64_t count = 0;
    const std::regex stamp(R"(^\d\d:\d\d:\d\d\.\d+ (in|out)\s+)");
    const std::regex pair("[0-9A-F]{2}");
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_search(line, m, stamp))
            line = m.suffix();
        std::istringstream words(line);
        std::string w;
        while (words >> w && std::regex_match(w, pair))
            ++count;
    }
    return count;
}

// A simulator started with its standard error (its trace) in a file.
std::unique_ptr<SimProcess> StartTraced(int com, const std::vector<std::string>& options,
                                        const fs::path& trace) {
    const int saved = dup(STDERR_FILENO);
    const int file = open(trace.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    dup2(file, STDERR_FILENO);
    close(file);
    std::unique_ptr<SimProcess> sim;
    try {
        sim = std::make_unique<SimProcess>(XQ520SIM_PATH, com, options);
    } catch (...) {
        dup2(saved, STDERR_FILENO);
        close(saved);
        throw;
    }
    dup2(saved, STDERR_FILENO);
    close(saved);
    return sim;
}

struct Figures {
    void Add(const std::string& name, double value, const char* unit, int decimals = 3) {
        std::printf("%s %.*f %s\n", name.c_str(), decimals, value, unit);
        std::fflush(stdout);
    }
};

class Bench {
public:
    Bench(const Options& o, const fs::path& work) : m_o(o), m_work(work) {}

    void Transfers();
    void Parallel();
    void StartToFirstByte();
    void Summary() const;
    int Failures() const { return m_failures; }

private:
    void Fail(const std::string& what) {
        std::fprintf(stderr, "bench_ctl: %s\n", what.c_str());
        ++m_failures;
    }
    // One xq520ctl run to its end: wall time in seconds, its exit status and CPU time.
    double Timed(const std::vector<std::string>& args, Finished& finished) {
        const auto start = Clock::now();
        finished = Reap(Spawn(args));
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

    const Options& m_o;
    fs::path m_work;
    Figures m_f;
    int m_failures = 0;
    // NAN until measured, so a phase that did not run can only miss its target.
    double m_putRatio = NAN, m_getRatio = NAN, m_putSeconds = NAN, m_getSeconds = NAN;
    double m_speedup = NAN, m_getSpeedup = NAN, m_getCpuPerByte = NAN;
    double m_startMedian = NAN, m_startMax = NAN;
    bool m_parallelIntact = false;
};

void Bench::Transfers() {
    const fs::path disk = m_work / "disk";
    fs::create_directories(disk);
    const fs::path trace = m_work / "sim-trace.txt";
    const Bytes data = Pattern(m_o.size, 7, 1);
    const fs::path source = m_work / "source.bin";
    WriteFile(source, data);
    const std::string port = "COM" + std::to_string(kCom);
    {
        auto sim = StartTraced(kCom, SimOptions(m_o, {"--trace", "--disk", disk.string()}), trace);
        Finished put;
        m_putSeconds =
            Timed({"--port", port, "--quiet", "put", source.string(), "\\BENCH.BIN"}, put);
        sim->Stop();
        const uint64_t bytes = TracedBytes(trace);
        if (put.exit != 0 || FileBytes(disk / "BENCH.BIN") != data)
            Fail("put failed or the disk's copy differs");
        m_putRatio = m_putSeconds * 1e3 / (static_cast<double>(bytes) * LineSpeed::kByteMs);
        m_f.Add("ctl.put.bytes_on_line", static_cast<double>(bytes), "bytes", 0);
        m_f.Add("ctl.put.seconds", m_putSeconds, "s");
        m_f.Add("ctl.put.bound_seconds", static_cast<double>(bytes) * LineSpeed::kByteMs / 1e3,
                "s");
        m_f.Add("ctl.put.ratio", m_putRatio, "x", 4);
        m_f.Add("ctl.put.rate", static_cast<double>(m_o.size) / m_putSeconds, "bytes/s", 1);
        m_f.Add("ctl.put.cpu_per_byte", put.cpu / static_cast<double>(m_o.size) * 1e6, "us/byte");
    }
    {
        auto sim = StartTraced(kCom, SimOptions(m_o, {"--trace", "--disk", disk.string()}), trace);
        const fs::path copy = m_work / "copy.bin";
        Finished get;
        const double seconds =
            Timed({"--port", port, "--quiet", "get", "\\BENCH.BIN", copy.string()}, get);
        m_getSeconds = seconds;
        sim->Stop();
        const uint64_t bytes = TracedBytes(trace);
        if (get.exit != 0 || FileBytes(copy) != data)
            Fail("get failed or its copy differs");
        m_getRatio = seconds * 1e3 / (static_cast<double>(bytes) * LineSpeed::kByteMs);
        m_f.Add("ctl.get.bytes_on_line", static_cast<double>(bytes), "bytes", 0);
        m_f.Add("ctl.get.seconds", seconds, "s");
        m_f.Add("ctl.get.ratio", m_getRatio, "x", 4);
        m_getCpuPerByte = get.cpu / static_cast<double>(m_o.size) * 1e6;
        m_f.Add("ctl.get.cpu_per_byte", m_getCpuPerByte, "us/byte");
    }
}

// N simulators and N puts at once, each a file of its own, then N gets of them back, against one
// put and one get alone; the CPU all N processes of each kind used.
void Bench::Parallel() {
    std::vector<std::unique_ptr<SimProcess>> sims;
    std::vector<fs::path> disks, sources;
    std::vector<Bytes> data;
    for (int i = 0; i < m_o.parallel; ++i) {
        disks.push_back(m_work / ("disk" + std::to_string(i)));
        fs::create_directories(disks.back());
        data.push_back(Pattern(m_o.size, 7, static_cast<unsigned>(i + 2)));
        sources.push_back(m_work / ("source" + std::to_string(i) + ".bin"));
        WriteFile(sources.back(), data.back());
        sims.push_back(
            std::make_unique<SimProcess>(XQ520SIM_PATH, kFirstParallelCom + i,
                                         SimOptions(m_o, {"--disk", disks.back().string()})));
    }
    const auto start = Clock::now();
    std::vector<pid_t> pids;
    for (int i = 0; i < m_o.parallel; ++i)
        pids.push_back(Spawn({"--port", "COM" + std::to_string(kFirstParallelCom + i), "--quiet",
                              "put", sources[static_cast<std::size_t>(i)].string(), "\\PAR.BIN"}));
    bool intact = true;
    double cpu = 0;
    for (std::size_t i = 0; i < pids.size(); ++i) {
        const Finished f = Reap(pids[i]);
        intact = intact && f.exit == 0;
        cpu += f.cpu;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (std::size_t i = 0; i < sims.size(); ++i)
        intact = intact && FileBytes(disks[i] / "PAR.BIN") == data[i];

    const auto getStart = Clock::now();
    pids.clear();
    for (int i = 0; i < m_o.parallel; ++i)
        pids.push_back(
            Spawn({"--port", "COM" + std::to_string(kFirstParallelCom + i), "--quiet", "get",
                   "\\PAR.BIN", (m_work / ("back" + std::to_string(i) + ".bin")).string()}));
    double getCpu = 0;
    for (std::size_t i = 0; i < pids.size(); ++i) {
        const Finished f = Reap(pids[i]);
        intact = intact && f.exit == 0;
        getCpu += f.cpu;
    }
    const double getSeconds = std::chrono::duration<double>(Clock::now() - getStart).count();
    for (std::size_t i = 0; i < sims.size(); ++i)
        intact = intact && FileBytes(m_work / ("back" + std::to_string(i) + ".bin")) == data[i];
    if (!intact)
        Fail("a parallel put or get failed or a copy differs");
    m_parallelIntact = intact;
    const double aggregate = static_cast<double>(m_o.size) * m_o.parallel / seconds;
    m_speedup = aggregate / (static_cast<double>(m_o.size) / m_putSeconds);
    const double getAggregate = static_cast<double>(m_o.size) * m_o.parallel / getSeconds;
    m_getSpeedup = getAggregate / (static_cast<double>(m_o.size) / m_getSeconds);
    m_f.Add("ctl.parallel.count", m_o.parallel, "lines", 0);
    m_f.Add("ctl.parallel.seconds", seconds, "s");
    m_f.Add("ctl.parallel.rate", aggregate, "bytes/s", 1);
    m_f.Add("ctl.parallel.vs_one", m_speedup, "x");
    m_f.Add("ctl.parallel.cpu_seconds", cpu, "s");
    m_f.Add("ctl.parallel.get.seconds", getSeconds, "s");
    m_f.Add("ctl.parallel.get.vs_one", m_getSpeedup, "x");
    m_f.Add("ctl.parallel.get.cpu_seconds", getCpu, "s");
}

// From just before the program starts to the first byte of its frame at the far end of the line:
// a terminal of our own stands in for the chip and answers the version.
void Bench::StartToFirstByte() {
    Pty chip;
    const fs::path link = fs::path(std::getenv("XDG_CONFIG_HOME")) / "xq520dbg" / "ports" /
                          ("COM" + std::to_string(kStartCom));
    fs::create_directories(link.parent_path());
    fs::remove(link);
    fs::create_symlink(chip.SlavePath(), link);
    std::vector<double> ms;
    for (int i = 0; i < m_o.starts; ++i) {
        const auto start = Clock::now();
        const pid_t pid = Spawn({"--port", "COM" + std::to_string(kStartCom), "version"});
        // Until the program opens its end, the master reports a hang-up and reads fail: only a
        // byte read counts.
        bool got = false;
        while (!got && Clock::now() - start < std::chrono::seconds(5)) {
            pollfd p{chip.MasterFd(), POLLIN, 0};
            uint8_t byte = 0;
            if (poll(&p, 1, 100) == 1 && (p.revents & POLLIN) && read(p.fd, &byte, 1) == 1)
                got = true;
            else if (p.revents & POLLHUP)
                usleep(100);
        }
        if (!got) {
            Fail("no byte from xq520ctl within 5 s");
            Reap(pid);
            continue;
        }
        ms.push_back(Ms(Clock::now() - start));
        chip.Receive(2, std::chrono::milliseconds(1000));
        chip.Send({0x43});
        if (Reap(pid).exit != 0)
            Fail("version against the fake chip failed");
    }
    m_startMedian = Median(ms);
    m_startMax = ms.empty() ? NAN : *std::max_element(ms.begin(), ms.end());
    m_f.Add("ctl.start_to_first_byte", m_startMedian, "ms");
    m_f.Add("ctl.start_to_first_byte.max", m_startMax, "ms");
}

void Bench::Summary() const {
    char text[128];
    const auto line = [&](bool met, const char* what, const char* detail) {
        std::printf("  %-4s %-52s %s\n", met ? "met" : "MISS", what, detail);
    };
    std::printf("\ntargets:\n");
    std::snprintf(text, sizeof text, "ratio %.4f", m_putRatio);
    // Over the network (the simulator's own RFC 2217 server) the allowance is 2%.
    const double allowed = m_o.remote ? 1.02 : 1.01;
    line(m_putRatio <= allowed,
         m_o.remote ? "put over RFC 2217 within 2% of the line bound"
                    : "put of the file within 1% of the line bound",
         text);
    std::snprintf(text, sizeof text, "ratio %.4f", m_getRatio);
    line(m_getRatio <= allowed,
         m_o.remote ? "get over RFC 2217 within 2% of the line bound"
                    : "get of the file within 1% of the line bound",
         text);
    // 7.5 of 8: the same share of the ideal for another count.
    const double wanted = 7.5 / 8 * m_o.parallel;
    std::snprintf(text, sizeof text, "%.3fx%s", m_speedup,
                  m_parallelIntact ? "" : ", files differ");
    char what[80];
    std::snprintf(what, sizeof what, "%d puts at once at least %.2fx one, files intact",
                  m_o.parallel, wanted);
    line(m_parallelIntact && m_speedup >= wanted, what, text);
    std::snprintf(text, sizeof text, "%.3fx%s", m_getSpeedup,
                  m_parallelIntact ? "" : ", files differ");
    std::snprintf(what, sizeof what, "%d gets at once at least %.2fx one, files intact",
                  m_o.parallel, wanted);
    line(m_parallelIntact && m_getSpeedup >= wanted, what, text);
    std::snprintf(text, sizeof text, "%.2f us/byte", m_getCpuPerByte);
    line(m_getCpuPerByte <= 3, "get at most 3 us of CPU per byte", text);
    if (m_o.remote)
        return; // the start is measured against a pseudo-terminal only
    // Before its first byte every run waits for a quiet line (LineSettle.h): that wait is the
    // line's, not the program's start.
    std::snprintf(text, sizeof text, "median %.2f ms, max %.2f ms", m_startMedian, m_startMax);
    std::snprintf(what, sizeof what,
                  "start to first byte on the line under 20 ms + the %u ms settle",
                  ChipLink::kQuietMs);
    line(m_startMedian < 20 + ChipLink::kQuietMs, what, text);
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--size" && i + 1 < argc)
            o.size = static_cast<std::size_t>(std::max(1L, std::atol(argv[++i])));
        else if (a == "--parallel" && i + 1 < argc)
            o.parallel = std::max(1, std::atoi(argv[++i]));
        else if (a == "--starts" && i + 1 < argc)
            o.starts = std::max(1, std::atoi(argv[++i]));
        else if (a == "--remote")
            o.remote = true;
        else {
            std::fprintf(stderr, "usage: bench_ctl [--size BYTES] [--parallel N] [--starts N] "
                                 "[--remote]\n");
            return 2;
        }
    }
    // A private ports folder and disks, so the benchmark never touches the user's COM links.
    char work[] = "/tmp/xq520benchctl.XXXXXX";
    if (mkdtemp(work) == nullptr)
        return 1;
    setenv("XDG_CONFIG_HOME", work, 1);
    int failures = 0;
    try {
        Bench bench(o, work);
        bench.Transfers();
        bench.Parallel();
        if (!o.remote)
            bench.StartToFirstByte();
        bench.Summary();
        failures = bench.Failures();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_ctl: %s\n", e.what());
        ++failures;
    }
    std::error_code ec;
    fs::remove_all(work, ec);
    return failures > 0 ? 1 : 0;
}
