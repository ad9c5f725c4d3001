// SPDX-License-Identifier: MIT
// The workbench without a toolkit: the line view's lines from the port's record, the log file's
// lines and its one box on failure, the title while a file is open, the remembered choice.
#include "ControlIds.h"
#include "DlgBehaviour.h"
#include "FakeWindow.h"
#include "LineView.h"
#include "LogFile.h"
#include "ScriptedPort.h"
#include "Settings.h"
#include "TempDir.h"
#include "TextConvert.h"
#include "WorkbenchOptions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace DlgId;
using Kind = LineEntry::Kind;
using Clock = std::chrono::steady_clock;
constexpr int S = ScriptedPort::kSilence;

CLineView::Call Write(std::vector<uint8_t> bytes, int atUs, unsigned done = ~0u,
                      bool failed = false) {
    const auto n = static_cast<unsigned>(bytes.size());
    return {Kind::Write,
            Clock::time_point(std::chrono::microseconds(atUs)),
            std::move(bytes),
            n,
            failed        ? 0
            : done == ~0u ? n
                          : done,
            failed};
}
CLineView::Call Read(std::vector<uint8_t> bytes, int atUs, unsigned asked = 0,
                     bool failed = false) {
    const auto n = static_cast<unsigned>(bytes.size());
    return {Kind::Read,
            Clock::time_point(std::chrono::microseconds(atUs)),
            std::move(bytes),
            asked == 0 ? n : asked,
            n,
            failed};
}
std::vector<uint8_t> Counting(std::size_t n) {
    std::vector<uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<uint8_t>(i);
    return bytes;
}

struct FormatCase {
    const char* name;
    std::vector<CLineView::Call> calls;
    std::wstring lines;
};

TEST(LineViewFormat, Table) {
    const FormatCase cases[] = {
        {"reply_timed_from_the_last_write",
         {Write({0x57, 0xAB, 0x01}, 1000), Read({0x43}, 5400)},
         L"    → 57 AB 01\n    ← 43  (4.4 ms)\n"},
        // Only the first read that brings bytes after a write is timed, from that write's end.
        {"frame_then_name_then_replies",
         {Write({0x57, 0xAB, 0x2F}, 0), Write({0x5C, 0x41, 0x00}, 2000), Read({}, 3000, 1),
          Read({0x14}, 4500), Read({0x1D}, 5000)},
         L"    → 57 AB 2F\n    → 5C 41 00\n    ← none  (0 of 1)\n    ← 14  (2.5 ms)\n"
         L"    ← 1D\n"},
        {"read_before_any_write_untimed", {Read({0x41, 0x42}, 100)}, L"    ← 41 42\n"},
        {"short_reply",
         {Write({0x01}, 0), Read({0x14}, 1000, 2)},
         L"    → 01\n    ← 14  (1.0 ms, 1 of 2)\n"},
        {"failed_calls",
         {Write({0x57, 0xAB, 0x01}, 0, 0, true), Read({}, 10, 1, true)},
         L"    → 57 AB 01  (failed)\n    ← none  (failed)\n"},
        {"short_write", {Write({1, 2, 3}, 0, 2)}, L"    → 01 02 03  (2 of 3)\n"},
        {"sixteen_bytes_in_full",
         {Read(Counting(16), 0)},
         L"    ← 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\n"},
        {"a_chunk_by_its_length_and_edges",
         {Read(Counting(17), 0), Write(Counting(255), 10)},
         L"    ← 17 bytes: 00 01 02 03 … 0D 0E 0F 10\n    → 255 bytes: 00 01 02 03 … FB FC FD "
         L"FE\n"},
        {"nothing", {}, L""},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CLineView::Format(c.calls), c.lines);
    }
}

// The reply's time depends on the machine: it shows as "(T)".
std::wstring WithoutTimes(const std::wstring& text) {
    return std::regex_replace(text, std::wregex(L"\\d+\\.\\d ms"), L"T");
}

// A dialog on a scripted chip whose port is open; config home and files in a temporary folder.
struct Bench {
    ScopedConfigHome home;
    FakeWindow window;
    ScriptedPort port;
    CDlgBehaviour dlg{window, port};

    Bench() {
        port.Close();
        dlg.InitDialog();
        dlg.OnOpenClosePort();
        window.log.clear();
    }
    std::string File(const char* name) const { return home.Path() + "/" + name; }
};

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(LineViewInTheLog, EachExchangesBytesFollowItsLine) {
    Bench b;
    b.dlg.SetLineView(true);
    b.port.Chip({0x12});
    b.dlg.OnGetVersion();
    EXPECT_EQ(WithoutTimes(b.window.log), L"|版本号： 18(0x12)\n    → 57 AB 01\n    ← 12  (T)\n");

    // Between the read line and its dump; 1024 bytes stay a handful of lines.
    b.window.log.clear();
    b.window.items[kReadCount] = L"1024";
    std::vector<int> chip{
        0x14}; // completion; then each chunk: data ready, length, data, completion
    for (int chunk : {255, 255, 255, 255, 4}) {
        chip.insert(chip.end(), {0x1D, chunk});
        chip.insert(chip.end(), static_cast<std::size_t>(chunk), 0x41);
        chip.push_back(0x14);
    }
    chip.push_back(0x14);
    b.port.Chip(chip);
    b.dlg.OnReadData();
    const std::wstring log = b.window.log;
    ASSERT_EQ(log.find(L"|读文件长度：1024 实际读长度：1024 返回值：0x14\n    → "), 0u) << log;
    EXPECT_LT(log.find(L"    ← 255 bytes: 41 41 41 41 … 41 41 41 41\n"), log.find(L"-----"));
    const auto byteLines = std::count(log.begin(), log.begin() + log.find(L"-----"), L'\n') - 1;
    EXPECT_GE(byteLines, 10);
    EXPECT_LE(byteLines, 40);
}

TEST(LineViewInTheLog, FailuresShowWhatWentOut) {
    Bench b;
    b.dlg.SetLineView(true);
    b.port.Chip({S});
    b.dlg.OnGetVersion(); // a time-out has no line of its own: the bytes stand alone
    EXPECT_EQ(b.window.log, L"    → 57 AB 01\n    ← none  (0 of 1)\n");
    EXPECT_EQ(b.window.boxes.size(), 1u);

    b.window.log.clear();
    b.port.Chip({0x12});
    b.dlg.OnGetVersion(); // settles the line after the time-out
    b.window.log.clear();
    b.port.FailAtCall(b.port.Calls().size() + 1); // the reply's read, after the frame went out
    b.dlg.OnIntStatus();
    EXPECT_EQ(b.window.log,
              L"|串口出错：Input/output error\n    → 57 AB 22\n    ← none  (failed)\n");
}

TEST(LineViewInTheLog, OffLeavesThePortUnwatched) {
    Bench b;
    b.dlg.SetLineView(true);
    EXPECT_TRUE(b.port.Record().HasReaders());
    b.dlg.SetLineView(false);
    EXPECT_FALSE(b.port.Record().HasReaders());
    b.port.Chip({0x12});
    b.dlg.OnGetVersion();
    EXPECT_EQ(b.window.log, L"|版本号： 18(0x12)\n");
}

// The file gets the pane's lines as they are written, line by line, and keeps them when the pane
// is cleared.
TEST(LogFileFromTheDialog, HoldsThePanesLines) {
    Bench b;
    b.dlg.SetLineView(true);
    ASSERT_TRUE(b.dlg.OpenLogFile(b.File("log.txt")));
    EXPECT_EQ(b.window.title, L"xq520dbg v1.0 - COM1(9600,8,N,1) - log.txt");
    b.port.Chip({0x12});
    b.dlg.OnGetVersion();
    EXPECT_EQ(Slurp(b.File("log.txt")), WideToUtf8(b.window.log));
    b.window.items[kCreateName] = L"bad"; // a refusal logged by the name check itself
    b.dlg.OnCreateFile();
    const std::wstring shown = b.window.log;
    b.dlg.OnClearLog();
    EXPECT_EQ(b.window.log, L"");
    EXPECT_EQ(Slurp(b.File("log.txt")), WideToUtf8(shown));
    EXPECT_EQ(std::count(shown.begin(), shown.end(), L'|'), 2);

    b.dlg.CloseLogFile();
    EXPECT_EQ(b.window.title, L"xq520dbg v1.0 - COM1(9600,8,N,1)");
    b.dlg.OnOpenClosePort();
    EXPECT_EQ(b.window.title, L"xq520dbg v1.0");
    EXPECT_EQ(b.window.boxes, std::vector<std::wstring>{});
}

TEST(LogFileFromTheDialog, MenuItemAsksThenStops) {
    Bench b;
    b.dlg.OnLogFileItem(); // cancelled
    EXPECT_EQ(b.window.logFileAsked, 1);
    EXPECT_FALSE(b.dlg.LogFileOpen());
    b.window.logFileAnswer = b.File("a.log");
    b.dlg.OnLogFileItem();
    EXPECT_TRUE(b.dlg.LogFileOpen());
    b.dlg.OnLogFileItem(); // stops without asking
    EXPECT_EQ(b.window.logFileAsked, 2);
    EXPECT_FALSE(b.dlg.LogFileOpen());
}

// One box with the system's reason; the file is let go, the pane goes on, no second box.
TEST(LogFileFromTheDialog, FailuresBoxOnce) {
    Bench b;
    EXPECT_FALSE(b.dlg.OpenLogFile(b.File("no/such/folder.log")));
    EXPECT_EQ(b.window.boxes,
              std::vector<std::wstring>{L"无法打开日志文件 folder.log\nNo such file or directory"});
    EXPECT_EQ(b.window.title, L"xq520dbg v1.0 - COM1(9600,8,N,1)");

    b.window.boxes.clear();
    ASSERT_TRUE(b.dlg.OpenLogFile("/dev/full"));
    EXPECT_EQ(b.window.title, L"xq520dbg v1.0 - COM1(9600,8,N,1) - full");
    for (int i = 0; i < 3; ++i) {
        b.port.Chip({0x12});
        b.dlg.OnGetVersion();
    }
    EXPECT_EQ(b.window.boxes, std::vector<std::wstring>{
                                  L"写日志文件 full 失败，已停止记录\nNo space left on device"});
    EXPECT_FALSE(b.dlg.LogFileOpen());
    EXPECT_EQ(b.window.title, L"xq520dbg v1.0 - COM1(9600,8,N,1)");
    EXPECT_EQ(b.window.log, L"|版本号： 18(0x12)\n|版本号： 18(0x12)\n|版本号： 18(0x12)\n");
}

// Text arrives in pieces; a line goes out once its end comes, "\r\n" as one line break.
TEST(LogFileLines, WrittenWhenComplete) {
    TempDir dir;
    const std::string path = dir.Path() + "/x.log";
    CLogFile file;
    std::wstring reason;
    ASSERT_TRUE(file.Open(path, reason));
    EXPECT_TRUE(file.Append(L"12:00:00\t磁盘就绪：0x14 ", reason));
    EXPECT_EQ(Slurp(path), "");
    EXPECT_TRUE(file.Append(L"info\n0000 61\r\n0010 ", reason));
    EXPECT_EQ(Slurp(path), "12:00:00\t磁盘就绪：0x14 info\n0000 61\n");
    file.Close();
    ASSERT_TRUE(file.Open(path, reason)); // appends, never replaces
    EXPECT_TRUE(file.Append(L"next\n", reason));
    EXPECT_EQ(Slurp(path), "12:00:00\t磁盘就绪：0x14 info\n0000 61\nnext\n");
}

// The choice is remembered; the command line wins over it for one run.
TEST(LineViewChoice, RememberedAndOverridden) {
    Bench b;
    b.dlg.ApplyStart({});
    EXPECT_FALSE(b.dlg.LineViewOn());
    b.dlg.OnToggleLineView();
    EXPECT_EQ(Settings::LoadFlag(Settings::kShowBytes), true);

    const struct {
        std::optional<bool> option;
        bool on;
    } starts[] = {{std::nullopt, true}, {false, false}, {true, true}};
    for (const auto& s : starts) {
        FakeWindow window;
        ScriptedPort port;
        CDlgBehaviour dlg{window, port};
        dlg.ApplyStart({s.option, {}});
        EXPECT_EQ(dlg.LineViewOn(), s.on);
    }
    EXPECT_EQ(Settings::LoadFlag(Settings::kShowBytes), true); // the options saved nothing
    ASSERT_TRUE(Settings::Save("Other", "x"));
    b.dlg.OnToggleLineView();
    EXPECT_EQ(Settings::LoadFlag(Settings::kShowBytes), false);
    EXPECT_EQ(Settings::Load("Other"), "x");
}

TEST(LineViewChoice, StartsTheLogFileAsked) {
    Bench b;
    b.dlg.ApplyStart({true, b.File("start.log")});
    EXPECT_TRUE(b.dlg.LogFileOpen());
    EXPECT_EQ(b.window.title, L"xq520dbg v1.0 - COM1(9600,8,N,1) - start.log");
}

// The workbench's options on a command line, and what they ask of the window.
bool ParseWorkbench(const std::vector<std::string>& words, WorkbenchStart& start,
                    std::string& error) {
    Options::Parser parser("xq520dbg");
    WorkbenchFlags flags;
    DeclareWorkbenchOptions(parser.Program(), flags);
    return parser.Parse(words, error) && ToWorkbenchStart(flags, start, error);
}

// The options every program that starts the window declares, and what they ask of it.
TEST(WorkbenchOptions, Table) {
    const struct {
        std::vector<std::string> words;
        bool parses;
        std::optional<bool> showBytes;
        const char* log;
    } cases[] = {
        {{}, true, std::nullopt, ""},
        {{"--bytes"}, true, true, ""},
        {{"--no-bytes"}, true, false, ""},
        {{"--log", "bench.log", "--bytes"}, true, true, "bench.log"},
        {{"--log=a b.log"}, true, std::nullopt, "a b.log"},
        {{"--log="}, false, std::nullopt, ""},
        {{"--log"}, false, std::nullopt, ""},
        {{"--bytes", "--no-bytes"}, false, std::nullopt, ""},
        {{"--bytes=1"}, false, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const std::string& w : c.words)
            line += w + " ";
        SCOPED_TRACE(line);
        std::string error;
        WorkbenchStart start;
        const bool parsed = ParseWorkbench(c.words, start, error);
        EXPECT_EQ(parsed, c.parses) << error;
        if (!parsed)
            continue;
        EXPECT_EQ(start.showBytes, c.showBytes);
        EXPECT_EQ(start.logFile, std::filesystem::path(c.log));
    }
}

// --lang names a language or is refused; nothing given leaves the choice to the rest.
TEST(WorkbenchOptions, Lang) {
    const struct {
        std::vector<std::string> words;
        bool parses;
        std::optional<Lang> lang;
    } cases[] = {
        {{}, true, std::nullopt},
        {{"--lang", "en"}, true, Lang::En},
        {{"--lang=zh"}, true, Lang::Zh},
        {{"--lang", "zh", "--lang", "en"}, true, Lang::En},
        {{"--lang", "fr"}, false, std::nullopt},
        {{"--lang="}, false, std::nullopt},
        {{"--lang"}, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.words));
        std::string error;
        WorkbenchStart start;
        const bool parsed = ParseWorkbench(c.words, start, error);
        EXPECT_EQ(parsed, c.parses) << error;
        if (parsed) {
            EXPECT_EQ(start.lang, c.lang);
        }
    }
}

// The menu's language item is remembered for the next start, which the environment and the
// command line still override; chosen again, it takes the change back.
TEST(LangChoice, MenuItemRememberedForTheNextStart) {
    Bench b;
    const std::optional<std::string> environment = [] {
        const char* value = std::getenv("XQ520_LANG");
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    }();
    ::unsetenv("XQ520_LANG");
    SetCurrentLang(Lang::Zh);
    EXPECT_FALSE(CDlgBehaviour::OtherLangNextStart());
    b.dlg.OnOtherLangItem();
    EXPECT_EQ(Settings::Load(Settings::kLanguage), "en");
    EXPECT_TRUE(CDlgBehaviour::OtherLangNextStart());
    EXPECT_EQ(CurrentLang(), Lang::Zh); // for the next start only

    const struct {
        const char* name;
        std::optional<Lang> commandLine;
        const char* environment;
        Lang want;
    } starts[] = {{"remembered", std::nullopt, nullptr, Lang::En},
                  {"environment", std::nullopt, "zh", Lang::Zh},
                  {"command line", Lang::Zh, "en", Lang::Zh}};
    for (const auto& s : starts) {
        if (s.environment != nullptr)
            ::setenv("XQ520_LANG", s.environment, 1);
        else
            ::unsetenv("XQ520_LANG");
        WorkbenchStart start;
        start.lang = s.commandLine;
        ApplyStartLang(start);
        EXPECT_EQ(CurrentLang(), s.want) << s.name;
    }
    ::unsetenv("XQ520_LANG");
    ApplyStartLang({});
    ASSERT_EQ(CurrentLang(), Lang::En);
    b.dlg.OnOtherLangItem(); // now English: the next start Chinese
    EXPECT_EQ(Settings::Load(Settings::kLanguage), "zh");
    b.dlg.OnOtherLangItem(); // and back
    EXPECT_EQ(Settings::Load(Settings::kLanguage), "en");

    SetCurrentLang(Lang::Zh);
    if (environment)
        ::setenv("XQ520_LANG", environment->c_str(), 1);
}

} // namespace
