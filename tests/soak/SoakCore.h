// SPDX-License-Identifier: MIT
// What both windows' soak drivers share, without a toolkit: the seeded schedule of actions and
// faults, the texts a user types, the log's shape, the disk check and the requests to
// scripts/soak.sh, which restarts the simulator (the adapter pulled and plugged back).
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace Soak {

// The longest a press may take: a 1024-byte transfer is five chunks of at most three reads, each
// under the chip's time-outs (2000 ms + 20 ms a byte); the margin is for a loaded machine.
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

// True when the options leave the chip answering every command in time.
inline bool Healthy(const std::string& faults) {
    return faults.find("--silent") == std::string::npos &&
           faults.find("--stall-after") == std::string::npos &&
           faults.find("--gap 150") == std::string::npos;
}

// The log's shape: every line stamped "hh:mm:ss\t" with a text, or a hex dump between two rules
// whose rows hold as many bytes as the read line before it says were read. Empty when well
// formed, else what is wrong.
inline std::wstring CheckLog(const std::wstring& text) {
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
        while (i < l.size() && l[i] == L' ' && l.size() - i > static_cast<std::size_t>(cells) + 1)
            ++i;
        const std::size_t chars = l.size() - i;
        return chars == static_cast<std::size_t>(cells + (cells > 4 ? 1 : 0)) ? cells : -1;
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

// The log's last stamped line, without its stamp.
inline std::wstring LastLogLine(const std::wstring& text) {
    std::size_t end = text.size();
    while (end > 0 && (text[end - 1] == L'\n' || text[end - 1] == L'\r'))
        --end;
    const std::size_t start = text.rfind(L'\n', end == 0 ? 0 : end - 1);
    const std::wstring line = text.substr(start == std::wstring::npos ? 0 : start + 1,
                                          end - (start == std::wstring::npos ? 0 : start + 1));
    return line.size() > 9 && line[8] == L'\t' ? line.substr(9) : std::wstring();
}

// The bytes of a file on the disk, or nothing.
inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file holds data at offset, as the chip acknowledged it.
inline bool FileHolds(const std::string& path, uint32_t offset, const std::string& data) {
    const std::string file = ReadFile(path);
    return file.size() >= offset + data.size() && file.compare(offset, data.size(), data) == 0;
}

// Asks scripts/soak.sh to kill the simulator (SIGKILL when pulled, else SIGTERM) and start it
// again with these options on the same COM link; returns once it is ready, false after a minute.
// The folder is the script's; requests and answers are numbered.
inline bool RestartSimulator(const std::string& folder, int number, bool pulled,
                             const std::string& faults) {
    {
        std::ofstream out(folder + "/request.tmp", std::ios::trunc);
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

} // namespace Soak
