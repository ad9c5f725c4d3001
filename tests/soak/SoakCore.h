// SPDX-License-Identifier: MIT
// What both windows' soak drivers share, without a toolkit: the seeded schedule of actions and
// faults, the texts a user types, the log's shape, the disk check and the requests to
// scripts/soak.sh, which restarts the simulator (the adapter pulled and plugged back).
#pragma once

#include "ControlIds.h"
#include "Options.h"
#include "TextConvert.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace Soak {

// The longest a press may take. A press ends at its first time-out (2000 ms + 20 ms a byte a
// read); half of a 1024-byte transfer's fifteen reads all waiting theirs, and 15 s for a loaded
// machine, is loose on purpose: it is there to catch a hang.
constexpr int kPressBoundMs = 5 * 3 * (2000 + 20 * 255) / 2 + 15000;

// One schedule for one seed: both windows draw from the same engine, whose sequence the C++
// standard fixes.
class Dice {
public:
    explicit Dice(uint32_t seed) : m_engine(seed) {}
    // 0 to n - 1, without the library's distributions, whose results differ between libraries.
    int Below(int n) { return static_cast<int>(m_engine() % static_cast<uint32_t>(n)); }
    bool Chance(int percent) { return Below(100) < percent; }
    template <class T, std::size_t N> const T& Pick(const T (&items)[N]) {
        return items[Below(static_cast<int>(N))];
    }

private:
    std::mt19937 m_engine;
};

// What a user types: Chinese, ASCII, line breaks, control-free text of any length.
inline std::wstring RandomText(Dice& dice, int maxChars) {
    static const wchar_t* const kPieces[] = {
        L"你好",   L"串口调试", L"文件", L"Hello",       L"XQ520 ",       L"0123456789", L"\n",
        L"数据：", L"abc def",  L"ÄÖÜ",  L"~!@#$%^&*()", L"中文测试文本", L"\t"};
    std::wstring text;
    const int target = 1 + dice.Below(maxChars);
    while (static_cast<int>(text.size()) < target)
        text += dice.Pick(kPieces);
    text.resize(static_cast<std::size_t>(target));
    return text;
}

// A chip file name: valid ones (ASCII, Chinese, with the root's slash) and refused ones.
inline std::wstring RandomName(Dice& dice, bool validOnly) {
    static const wchar_t* const kValid[] = {L"\\SOAK.TXT", L"/DATA.BIN", L"LOG1.TXT", L"\\A.B"};
    static const wchar_t* const kAny[] = {L"\\数据.TXT",          L"",  L"..", L"A/B", L"\\\\X",
                                          L"NAME WITH SPACE.TXT", L"?*"};
    if (validOnly || dice.Chance(60))
        return dice.Pick(kValid);
    if (dice.Chance(20))
        return std::wstring(static_cast<std::size_t>(1 + dice.Below(300)), L'N');
    return dice.Pick(kAny);
}

// A number field's input: valid, empty, negative, huge, hex, words.
inline std::wstring RandomNumber(Dice& dice, int validBelow) {
    static const wchar_t* const kOdd[] = {L"",    L"-1",  L"4294967296",  L"0x10", L"abc",
                                          L"  7", L"1e3", L"99999999999", L"０",   L"12 34"};
    if (dice.Chance(75))
        return std::to_wstring(dice.Below(validBelow));
    return dice.Pick(kOdd);
}

// The simulator's options after a restart: healthy, or one fault or two.
inline std::string RandomFaults(Dice& dice) {
    static const char* const kFaults[] = {
        "",        "",         "",          "--silent",   "--noise",   "--no-disk",
        "--gap 5", "--gap 40", "--gap 150", "--oversize", "--chunk 7", "--noise --gap 20"};
    std::string faults = dice.Pick(kFaults);
    if (dice.Chance(15))
        faults += (faults.empty() ? "" : " ") + std::string("--stall-after ") +
                  std::to_string(1 + dice.Below(30));
    return faults;
}

// True when the options leave the chip answering every command in time, and with its own byte:
// a stray byte of --noise that lands between a press's purge and the chip's reply is taken as the
// reply, which the protocol cannot tell apart.
inline bool Healthy(const std::string& faults) {
    return faults.find("--silent") == std::string::npos &&
           faults.find("--noise") == std::string::npos &&
           faults.find("--stall-after") == std::string::npos &&
           faults.find("--gap 150") == std::string::npos;
}

// The log's shape: every line stamped "hh:mm:ss\t" with a text, or a hex dump between two rules
// whose rows hold as many bytes as the read line before it says were read, or (with the line
// view on) an exchange's bytes, "    → " or "    ← " and what went. Empty when well formed, else
// what is wrong.
inline std::wstring CheckLog(const std::wstring& text, bool bytesShown = false) {
    static const std::wstring kRule(45, L'-');
    static const std::wstring kReadMark = L"实际读长度：";
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring line = text.substr(start, end - start);
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    auto digit = [](wchar_t c) { return c >= L'0' && c <= L'9'; };
    auto stamped = [&](const std::wstring& l) {
        return l.size() > 9 && digit(l[0]) && digit(l[1]) && l[2] == L':' && digit(l[3]) &&
               digit(l[4]) && l[5] == L':' && digit(l[6]) && digit(l[7]) && l[8] == L'\t';
    };
    // The bytes a dump row shows, or -1 when it is not one.
    auto rowBytes = [](const std::wstring& l) {
        std::size_t i = 0;
        while (i < l.size() && ((l[i] >= L'0' && l[i] <= L'9') || (l[i] >= L'A' && l[i] <= L'F')))
            ++i;
        const std::size_t digits = i;
        if (i < 4 || i > 8 || i >= l.size() || l[i] != L' ')
            return -1;
        ++i;
        int cells = 0;
        auto hex = [](wchar_t c) { return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f'); };
        while (cells < 8 && i + 2 < l.size() && hex(l[i]) && hex(l[i + 1]) && l[i + 2] == L' ') {
            i += 3;
            ++cells;
            if (cells == 4 && i < l.size() && l[i] == L' ')
                ++i;
        }
        if (cells == 0)
            return -1;
        // The characters start after a hex part of fixed width: the offset's digits and 27.
        const std::size_t text = digits + 27;
        if (i > text || l.size() < text || l.find_first_not_of(L' ', i) < text)
            return -1;
        const std::size_t chars = l.size() - text;
        return chars == static_cast<std::size_t>(cells + (cells >= 4 ? 1 : 0)) ? cells : -1;
    };
    long expectDump = -1; // bytes the last read line announced, until its dump has been seen
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::wstring& line = lines[n];
        const std::wstring where = L"line " + std::to_wstring(n + 1) + L" '" + line + L"': ";
        if (line.empty()) {
            if (n + 1 == lines.size() || (n + 2 == lines.size() && lines[n + 1].empty()))
                continue;
            return where + L"empty line inside the log";
        }
        if (bytesShown && line.size() > 6 &&
            (line.compare(0, 6, L"    \u2192 ") == 0 || line.compare(0, 6, L"    \u2190 ") == 0))
            continue; // between a read line and its dump too
        if (stamped(line)) {
            const std::size_t mark = line.find(kReadMark);
            expectDump = mark == std::wstring::npos
                             ? -1
                             : std::wcstol(&line[mark + kReadMark.size()], nullptr, 10);
            if (expectDump == 0)
                expectDump = -1;
            continue;
        }
        if (line == kRule && expectDump > 0) {
            long seen = 0;
            std::size_t m = n + 1;
            for (; m < lines.size() && lines[m] != kRule; ++m) {
                const int bytes = rowBytes(lines[m]);
                if (bytes < 0)
                    return L"line " + std::to_wstring(m + 1) + L" '" + lines[m] +
                           L"': not a dump row";
                seen += bytes;
            }
            if (m == lines.size())
                return where + L"a dump without its closing rule";
            if (seen != expectDump)
                return where + L"a dump of " + std::to_wstring(seen) + L" bytes after a read of " +
                       std::to_wstring(expectDump);
            n = m;
            expectDump = -1;
            continue;
        }
        return where + L"neither stamped nor a dump";
    }
    return std::wstring();
}

// The log's last stamped line (a dump may follow it), without its stamp.
inline std::wstring LastLogLine(const std::wstring& text) {
    std::size_t end = text.size();
    while (end > 0) {
        const std::size_t start = end == 1 ? std::wstring::npos : text.rfind(L'\n', end - 2);
        const std::size_t from = start == std::wstring::npos ? 0 : start + 1;
        std::wstring line = text.substr(from, end - from);
        while (!line.empty() && (line.back() == L'\n' || line.back() == L'\r'))
            line.pop_back();
        if (line.size() > 9 && line[2] == L':' && line[5] == L':' && line[8] == L'\t')
            return line.substr(9);
        end = from;
    }
    return std::wstring();
}

// The bytes of the log's last hex dump, read back from its rows' hex cells.
inline std::string LastDump(const std::wstring& text) {
    static const std::wstring kRule(45, L'-');
    const std::size_t close = text.rfind(kRule);
    const std::size_t open = close == std::wstring::npos || close == 0
                                 ? std::wstring::npos
                                 : text.rfind(kRule, close - 1);
    std::string bytes;
    if (open == std::wstring::npos)
        return bytes;
    std::size_t at = text.find(L'\n', open);
    while (at != std::wstring::npos && at + 1 < close) {
        const std::size_t end = text.find(L'\n', at + 1);
        const std::wstring row = text.substr(at + 1, end - at - 1);
        std::size_t i = row.find(L' ');
        // Cells of two hex digits and a space, four and four, until the fill before the text.
        for (int cell = 0; cell < 8 && i != std::wstring::npos && i + 3 <= row.size(); ++cell) {
            ++i;
            if (cell == 4 && row[i] == L' ')
                ++i;
            if (i + 2 > row.size() || row[i] == L' ')
                break;
            // A malformed row ends the dump; CheckLog says what is wrong with it.
            const std::wstring hex = row.substr(i, 2);
            if (hex.find_first_not_of(L"0123456789abcdef") != std::wstring::npos)
                return bytes;
            bytes += static_cast<char>(std::wcstol(hex.c_str(), nullptr, 16));
            i += 2;
        }
        at = end;
    }
    return bytes;
}

// The bytes of a file on the disk, or nothing.
inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Empty when the file holds data at offset, as the chip acknowledged it; else what it holds.
inline std::string FileLacks(const std::string& path, uint32_t offset, const std::string& data) {
    const std::string file = ReadFile(path);
    std::size_t same = 0;
    while (same < data.size() && offset + same < file.size() && file[offset + same] == data[same])
        ++same;
    if (same == data.size())
        return std::string();
    return "the file has " + std::to_string(file.size()) + " bytes, the first " +
           std::to_string(same) + " of the data in place";
}

// Asks scripts/soak.sh to kill the simulator (SIGKILL when pulled, else SIGTERM) and start it
// again with these options on the same COM link; returns once it is ready, false after a minute.
// The folder is the script's; requests and answers are numbered.
inline bool RestartSimulator(const std::string& folder, int number, bool pulled,
                             const std::string& faults) {
    {
        std::ofstream out(folder + "/request.tmp", std::ios::trunc | std::ios::binary);
        out << number << ' ' << (pulled ? "KILL" : "TERM") << ' ' << faults << '\n';
    }
    std::rename((folder + "/request.tmp").c_str(), (folder + "/request").c_str());
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < end) {
        std::ifstream in(folder + "/ready");
        int ready = -1;
        if (in >> ready && ready == number)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// What a driver needs of a window: presses, typing, and what it shows.
class Window {
public:
    virtual ~Window() = default;
    // A click; returns whether the press opened no box. Closes every box it opens.
    virtual bool Press(int id) = 0;
    // Typed over the field's text, or pasted: either way its limit applies.
    virtual void Type(int id, const std::wstring& text, bool paste) = 0;
    virtual std::wstring Text(int id) = 0;
    virtual bool PortOpen() = 0;
    virtual void Select(int com) = 0;
    // The write field's text as the program sends it: line breaks as CR LF, the locale's bytes.
    virtual std::string SentBytes(const std::wstring& fieldText) = 0;
    // A name as the disk folder's file name.
    virtual std::string DiskName(const std::wstring& name) = 0;
    // The line view on and every log line appended to logFile from here on; false where the
    // driver cannot switch them.
    virtual bool StartWorkbench(const std::string& logFile) {
        (void)logFile;
        return false;
    }
};

// The time a press began, for a watchdog thread; 0 between presses.
inline std::atomic<long long>& PressStartedMs() {
    static std::atomic<long long> started{0};
    return started;
}
inline long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Options {
    uint32_t seed = 1;
    long seconds = 60;
    int com = 1;
    std::string disk;    // the simulator's disk folder, as this program opens it
    std::string control; // scripts/soak.sh's request folder
};

// Reads "--seed S --seconds N --com C --disk DIR --control DIR" (and -h, -V): -1 to run, else
// the exit status, its text printed.
inline int ReadOptions(int argc, char** argv, Options& o, const std::string& program) {
    ::Options::Parser parser(program);
    parser.Help(
        "Usage: " + program +
            " --seed S --seconds N --com C --disk DIR --control DIR\n"
            "Presses the window's buttons on a seeded schedule of a user's actions and the\n"
            "simulator's faults, as scripts/soak.sh starts it.\n\n",
        {}, 18);
    parser.Program()
        .Number(
            "--seed", "S", [&o](long n) { o.seed = static_cast<uint32_t>(n); }, 0, 2147483647L,
            "the schedule's seed (default 1)")
        .Number("--seconds", "N", o.seconds, 1, 1000000000L, "how long the run lasts")
        .Number(
            "--com", "C", [&o](long n) { o.com = static_cast<int>(n); }, 1, 28,
            "the simulator's COM number")
        .Text("--disk", "DIR", o.disk, "the simulator's disk folder, as this program opens it")
        .Text("--control", "DIR", o.control, "scripts/soak.sh's request folder");
    parser.HelpFlag("print this text");
    parser.VersionFlag("print the version");
    std::ostringstream out, err;
    int status = parser.Run(argc, argv, out, err);
    if (status < 0 && (o.disk.empty() || o.control.empty())) {
        err << program << ": --disk and --control are required\n" << parser.Refusal();
        status = 2;
    }
    std::fputs(out.str().c_str(), stdout);
    std::fputs(err.str().c_str(), stderr);
    return status;
}

// The schedule: a seeded run of a user's actions and the simulator's faults, with the checks.
class Driver {
public:
    Driver(const Options& options, Window& window, const char* name)
        : m_options(options), m_window(window), m_name(name), m_dice(options.seed) {}

    int Run() {
        m_window.Select(m_options.com);
        Press(DlgId::kPortButton);
        const auto begin = std::chrono::steady_clock::now();
        const auto end = begin + std::chrono::seconds(m_options.seconds);
        // The second half with the line view on and the log going to a file.
        const auto half = begin + std::chrono::seconds(m_options.seconds) / 2;
        // A failure is reported and the run goes on: an hour shows how often it comes. Only a
        // crash or a hang ends it early.
        while (std::chrono::steady_clock::now() < end) {
            if (!m_workbench && std::chrono::steady_clock::now() >= half)
                StartWorkbench();
            Step();
            ++m_steps;
            if (m_steps % 25 == 0)
                CheckLog();
        }
        CheckLog();
        std::printf(
            "%s: seed %u, %ld s, %d steps, %d presses, %d restarts (%d pulled), "
            "%d of %d writes verified on the disk (%d read back), %d boxes, longest press %lld ms, "
            "the log file %s, %d failures\n",
            m_name, m_options.seed, m_options.seconds, m_steps, m_presses, m_restarts, m_pulls,
            m_verified, m_writeTries, m_readBack, m_boxes, m_longestMs,
            !m_workbench        ? "not kept"
            : m_logFile.empty() ? "not kept (not by this window)"
                                : "equal to the pane's lines",
            m_failures);
        std::fflush(stdout);
        return m_failures == 0 ? 0 : 1;
    }

private:
    void Fail(const std::string& what) {
        std::printf("%s: FAILED at step %d (seed %u, simulator options '%s'): %s\n", m_name,
                    m_steps, m_options.seed, m_faults.c_str(), what.c_str());
        std::fflush(stdout);
        ++m_failures;
    }

    bool Press(int id) {
        const long long start = NowMs();
        PressStartedMs() = start;
        const bool quiet = m_window.Press(id);
        PressStartedMs() = 0;
        m_longestMs = std::max(m_longestMs, NowMs() - start);
        ++m_presses;
        m_boxes += quiet ? 0 : 1;
        return quiet;
    }

    void Type(int id, const std::wstring& text) { m_window.Type(id, text, m_dice.Chance(50)); }

    // The field's limit reached, passed by one, or far passed.
    std::wstring AtLimit(int limit) {
        static const int kOver[] = {0, 1, 3 * 1024};
        return std::wstring(static_cast<std::size_t>(limit + m_dice.Pick(kOver)),
                            m_dice.Chance(50) ? L'字' : L'x');
    }

    std::wstring WriteText() {
        return m_dice.Chance(20) ? AtLimit(1024) : RandomText(m_dice, 1100);
    }

    void FillField(int button) {
        using namespace DlgId;
        switch (button) {
        case kTestButton:
            Type(kTestValue, RandomNumber(m_dice, 256));
            break;
        case kModeButton:
            Type(kModeValue, RandomNumber(m_dice, 32));
            break;
        case kCreateButton:
            Type(kCreateName, RandomName(m_dice, false));
            break;
        case kOpenButton:
            Type(kOpenName, RandomName(m_dice, false));
            break;
        case kOffsetButton:
            Type(kOffsetValue, RandomNumber(m_dice, 5000));
            break;
        case kReadButton:
            Type(kReadCount, RandomNumber(m_dice, 1100));
            break;
        case kWriteButton:
            Type(kWriteData, WriteText());
            break;
        default:
            break;
        }
    }

    void Step() {
        const int roll = m_dice.Below(100);
        if (roll < 45) {
            const int button = m_dice.Pick(DlgId::kCommandButtons);
            if (m_dice.Chance(70))
                FillField(button);
            Press(button);
        } else if (roll < 57) {
            WriteAndVerify();
        } else if (roll < 65) {
            SwitchPort();
        } else if (roll < 72) {
            Reopen();
        } else if (roll < 76) {
            CheckLog();
            Press(DlgId::kClearButton);
            // The file keeps what the pane no longer shows: from here on both start afresh.
            m_fileChecked = LogFileLines().size();
            m_paneBefore = 0;
        } else if (roll < 83) {
            Replug();
        } else {
            FillField(m_dice.Pick(DlgId::kCommandButtons));
        }
    }

    bool LastLineSays(const std::wstring& what) {
        return LastLogLine(m_window.Text(DlgId::kLog)).find(what) != std::wstring::npos;
    }

    // Create, seek, write and close; when the chip acknowledged the write, the disk holds it.
    void WriteAndVerify() {
        using namespace DlgId;
        if (!m_window.PortOpen())
            return;
        ++m_writeTries;
        const std::wstring name = RandomName(m_dice, true);
        const uint32_t offset = static_cast<uint32_t>(m_dice.Below(3000));
        Type(kCreateName, name);
        Type(kOffsetValue, std::to_wstring(offset));
        Type(kWriteData, WriteText());
        const bool ready = Press(kCreateButton) && LastLineSays(L"返回值：0x14") &&
                           Press(kOffsetButton) && LastLineSays(L"返回值：0x14");
        if (!ready || !Press(kWriteButton))
            return;
        const std::string bytes = m_window.SentBytes(m_window.Text(kWriteData));
        if (LastLineSays(L"写文件长度：" + std::to_wstring(bytes.size()) + L" 返回值：0x14")) {
            const std::string file = m_window.DiskName(name);
            const std::string lacks = FileLacks(m_options.disk + "/" + file, offset, bytes);
            if (!lacks.empty())
                Fail("the disk's " + file + " lacks the " + std::to_string(bytes.size()) +
                     " bytes acknowledged at offset " + std::to_string(offset) + ": " + lacks);
            else
                ++m_verified;
            ReadBack(offset, bytes.size(), file);
        }
        Press(kCloseFileButton);
    }

    // Back to the offset, a read of part of it: the dump shows what the disk holds.
    void ReadBack(uint32_t offset, std::size_t size, const std::string& file) {
        using namespace DlgId;
        const std::size_t count = 1 + static_cast<std::size_t>(m_dice.Below(1024));
        Type(kOffsetValue, std::to_wstring(offset));
        Type(kReadCount, std::to_wstring(count));
        if (!(Press(kOffsetButton) && LastLineSays(L"返回值：0x14") && Press(kReadButton)))
            return;
        const std::wstring log = m_window.Text(kLog);
        const std::size_t got = std::min(count, size);
        if (LastLogLine(log).find(L"实际读长度：" + std::to_wstring(got) + L" ") ==
            std::wstring::npos)
            return; // ended short: the chip's status says why
        const std::string disk = ReadFile(m_options.disk + "/" + file);
        if (LastDump(log) != disk.substr(offset, got))
            Fail("the dump of " + std::to_string(got) + " bytes read back from " + file +
                 " at offset " + std::to_string(offset) + " is not what the disk holds");
        else
            ++m_readBack;
    }

    // Another COM number (a missing device, a file that is not a terminal, a dangling link),
    // then back.
    void SwitchPort() {
        if (m_window.PortOpen())
            Press(DlgId::kPortButton);
        m_window.Select(m_options.com + 1 + m_dice.Below(3));
        Press(DlgId::kPortButton);
        if (m_window.PortOpen())
            Press(DlgId::kPortButton);
        m_window.Select(m_options.com);
        OpenAgain("after another port");
    }

    void Reopen() {
        if (m_window.PortOpen())
            Press(DlgId::kPortButton);
        OpenAgain("after closing it");
    }

    // The simulator's port is always there to open: the script restarts it at once.
    void OpenAgain(const char* when) {
        Press(DlgId::kPortButton);
        if (!m_window.PortOpen())
            Fail(std::string("the port did not open again ") + when);
    }

    // The adapter pulled (or the simulator ended) and plugged back with other faults: closing
    // and opening the port works, and a healthy chip answers.
    void Replug() {
        const bool pulled = m_dice.Chance(50);
        const std::string faults = RandomFaults(m_dice);
        m_faults = faults;
        ++m_restarts;
        m_pulls += pulled ? 1 : 0;
        if (!RestartSimulator(m_options.control, m_restarts, pulled, faults))
            return Fail("the simulator did not come back");
        if (m_dice.Chance(30)) // a press on the dead line first
            Press(m_dice.Pick(DlgId::kCommandButtons));
        if (m_window.PortOpen() && m_dice.Chance(50)) {
            // No port button: the press that finds the line dead says so, and the next reopens
            // it, so a healthy chip answers the second press at the latest.
            const bool answered = Press(DlgId::kVersionButton) && LastLineSays(L"0x43");
            if (Healthy(faults) && !answered &&
                !(Press(DlgId::kVersionButton) && LastLineSays(L"0x43")))
                Fail("a healthy chip did not answer the next presses after a replug (" + faults +
                     ")");
            return;
        }
        if (m_window.PortOpen()) {
            Press(DlgId::kPortButton);
            if (m_window.PortOpen())
                return Fail("the port did not close after a replug");
        }
        m_window.Select(m_options.com);
        Press(DlgId::kPortButton);
        if (!m_window.PortOpen())
            return Fail("the port did not open again after a replug (" + faults + ")");
        if (Healthy(faults) && !(Press(DlgId::kVersionButton) && LastLineSays(L"0x43")))
            Fail("a healthy chip did not answer after a replug (" + faults + ")");
    }

    void StartWorkbench() {
        m_workbench = true;
        const std::string file = m_options.control + "/" + m_name + ".log";
        m_paneBefore = m_window.Text(DlgId::kLog).size();
        if (m_window.StartWorkbench(file))
            m_logFile = file;
    }

    // The log file's lines: a new file on Windows starts with the UTF-8 mark, which no pane shows.
    std::string LogFileLines() const {
        std::string file = ReadFile(m_logFile);
        if (file.rfind("\xEF\xBB\xBF", 0) == 0)
            file.erase(0, 3);
        return file;
    }

    void CheckLog() {
        const std::wstring pane = m_window.Text(DlgId::kLog);
        const std::wstring wrong = Soak::CheckLog(pane, m_workbench);
        if (!wrong.empty()) {
            std::string narrow;
            for (wchar_t c : wrong) // enough to find the line
                narrow += c < 0x80 ? static_cast<char>(c) : '?';
            Fail("the log: " + narrow);
        }
        // The file since the last clear holds exactly what the pane has shown since then.
        if (!m_logFile.empty()) {
            std::string file = LogFileLines();
            file.erase(0, std::min(m_fileChecked, file.size()));
            // The dump shows byte 0xA0 as U+00A0, which the file keeps; a Qt pane's plain text
            // gives it back as a space: both sides compare it as one.
            for (std::size_t at = 0; (at = file.find("\xC2\xA0", at)) != std::string::npos;)
                file.replace(at, 2, " ");
            std::wstring since = pane.substr(std::min(m_paneBefore, pane.size()));
            // A rich edit gives its line breaks back as CR LF; the file has LF.
            for (std::size_t at = 0; (at = since.find(L"\r\n", at)) != std::wstring::npos;)
                since.erase(at, 1);
            std::replace(since.begin(), since.end(), L'\u00A0', L' ');
            const std::string shown = WideToUtf8(since);
            if (file != shown)
                Fail("the log file holds " + std::to_string(file.size()) +
                     " bytes since the last clear where the pane shows " +
                     std::to_string(shown.size()));
        }
    }

    Options m_options;
    Window& m_window;
    const char* m_name;
    Dice m_dice;
    std::string m_faults;          // the running simulator's
    bool m_workbench = false;      // the second half: the line view on, the log file kept
    std::string m_logFile;         // empty where the window could not keep one
    std::size_t m_fileChecked = 0; // the file's size at the last clear
    std::size_t m_paneBefore = 0;  // the pane's text before the file was opened, until a clear
    int m_steps = 0, m_presses = 0, m_restarts = 0, m_pulls = 0, m_verified = 0, m_writeTries = 0,
        m_readBack = 0, m_boxes = 0, m_failures = 0;
    long long m_longestMs = 0;
};

// Ends the run when a press outlasts its bound: the window is stuck in it.
inline void StartWatchdog(const char* name, uint32_t seed) {
    std::thread([name, seed] {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            const long long started = PressStartedMs();
            if (started != 0 && NowMs() - started > kPressBoundMs) {
                std::printf("%s: FAILED (seed %u): a press has not returned in %d ms\n", name, seed,
                            kPressBoundMs);
                std::fflush(stdout);
                std::_Exit(3);
            }
        }
    }).detach();
}

} // namespace Soak
