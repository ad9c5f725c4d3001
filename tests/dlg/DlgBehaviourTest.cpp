// SPDX-License-Identifier: MIT
// The dialog's behaviour against a fake window and a scripted port, no toolkit: the start state,
// the port button's states, the input refusals, each action's log line and the failure boxes.
#include "DlgBehaviour.h"
#include "ControlIds.h"
#include "DlgTexts.h"
#include "FakeWindow.h"
#include "ScriptedPort.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace DlgId;
using Handler = void (CDlgBehaviour::*)();
constexpr int S = ScriptedPort::kSilence;

const std::wstring kTemplateCaption = L"打开串口(&O)";

// A dialog whose port starts closed, at its start state, with the port button's template caption.
struct Dialog {
    FakeWindow window;
    ScriptedPort port;
    CDlgBehaviour dlg{window, port};

    Dialog() {
        port.Close();
        window.items[kPortButton] = kTemplateCaption;
        dlg.InitDialog();
    }
    // Opens COM 1 the way the user does.
    void Open() {
        dlg.OnOpenClosePort();
        window.log.clear();
    }
    // The state that follows the port, as one line.
    std::wstring State() const {
        const auto enabled = 12 - window.disabled.size();
        return L"open=" + std::to_wstring(port.IsOpen()) + L" title=" + window.title +
               L" caption=" + window.ItemText(kPortButton) + L" lamp=" +
               std::to_wstring(window.lamp) + L" enabled=" + std::to_wstring(enabled);
    }
};

std::wstring Closed(const std::wstring& caption, int lamp = 0) {
    return L"open=0 title=xq520dbg v1.0 caption=" + caption + L" lamp=" + std::to_wstring(lamp) +
           L" enabled=0";
}
std::wstring Opened(int n) {
    return L"open=1 title=xq520dbg v1.0 - COM" + std::to_wstring(n) +
           L"(9600,8,N,1) caption=关闭串口(&O) lamp=1 enabled=12";
}

TEST(DlgStart, ClosedStateWithTheFieldsDefaults) {
    Dialog d;
    EXPECT_EQ(d.State(), Closed(kTemplateCaption));
    EXPECT_EQ(d.window.disabled,
              std::set<int>(std::begin(kCommandButtons), std::end(kCommandButtons)));
    EXPECT_EQ(d.window.focus, kPortButton);
    const std::map<int, std::wstring> defaults = {{kPortButton, kTemplateCaption},
                                                  {kTestValue, L"55"},
                                                  {kModeValue, L"6"},
                                                  {kOffsetValue, L"0"},
                                                  {kReadCount, L"1"}};
    EXPECT_EQ(d.window.items, defaults);
    EXPECT_EQ(d.window.log, L"");
}

TEST(DlgPortButton, OpensTheSelectedPortClosesAndOpensTheNextSelection) {
    Dialog d;
    SerialTimeouts before;
    before.WriteTotalTimeoutMultiplier = 3;
    before.WriteTotalTimeoutConstant = 7;
    d.port.PresetTimeouts(before);

    d.dlg.OnOpenClosePort();
    EXPECT_EQ(d.State(), Opened(1));
    EXPECT_EQ(d.port.OpenedPort(), 1);
    const SerialTimeouts& t = d.port.Timeouts();
    EXPECT_EQ(t.ReadIntervalTimeout, 100u);
    EXPECT_EQ(t.ReadTotalTimeoutMultiplier, 20u);
    EXPECT_EQ(t.ReadTotalTimeoutConstant, 2000u);
    EXPECT_EQ(t.WriteTotalTimeoutMultiplier, 3u); // as the port had them
    EXPECT_EQ(t.WriteTotalTimeoutConstant, 7u);

    d.window.selection = 4; // waits for the next open
    d.dlg.OnOpenClosePort();
    EXPECT_EQ(d.State(), Closed(L"打开串口(&C)"));

    d.dlg.OnOpenClosePort();
    EXPECT_EQ(d.State(), Opened(5));
    EXPECT_EQ(d.port.OpenedPort(), 5);
    EXPECT_TRUE(d.window.boxes.empty());
    EXPECT_EQ(d.window.log, L"");
}

// A refused open shows one box, with the hint, and leaves the closed state, caption and lamp as
// before the press.
TEST(DlgPortButton, FailedOpenBoxesAndStaysClosed) {
    for (const bool atTimeouts : {false, true}) {
        SCOPED_TRACE(atTimeouts ? "time-outs refused" : "open refused");
        Dialog d;
        d.dlg.OnOpenClosePort(); // open and close once: the caption is the closing one
        d.dlg.OnOpenClosePort();
        d.window.selection = 31;
        d.port.FailOpen(EBUSY, L"Device or resource busy: /dev/x", atTimeouts);
        d.dlg.OnOpenClosePort();
        // The box's own first line, then the system's reason and the hint xq520ctl gives, in
        // the window's language.
        EXPECT_EQ(d.window.boxes, std::vector<std::wstring>{
                                      L"打开串口 32 失败\nDevice or resource busy: /dev/x "
                                      L"(另一个程序正在使用该串口：请关闭它或等它结束，然后重试)"});
        EXPECT_EQ(d.State(), Closed(L"打开串口(&C)"));
        // The next press tries again.
        d.dlg.OnOpenClosePort();
        EXPECT_EQ(d.window.boxes.size(), 2u);
    }
}

struct Refusal {
    const char* name;
    Handler press;
    int field;
    std::wstring text;
    std::wstring log; // stamped prompt or file-name message; empty: none
    std::wstring box; // empty: none
    std::wstring after;
    bool focus; // the focus goes to the field
};

void PrintTo(const Refusal& r, std::ostream* os) {
    *os << r.name;
}

class DlgInputRefusal : public testing::TestWithParam<Refusal> {};

// Refused input reaches no port call; a box comes before the field is reset and focused.
TEST_P(DlgInputRefusal, ReportsAndSendsNothing) {
    const Refusal& r = GetParam();
    Dialog d;
    d.Open();
    d.window.items[r.field] = r.text;
    d.window.focus = kPortButton;
    (d.dlg.*r.press)();
    EXPECT_EQ(d.port.Transcript(), "");
    EXPECT_EQ(d.window.log, r.log.empty() ? L"" : L"|" + r.log);
    EXPECT_EQ(d.window.boxes,
              r.box.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{r.box});
    if (!r.box.empty()) {
        EXPECT_EQ(d.window.itemsAtBox[0][r.field], r.text);
        EXPECT_EQ(d.window.focusAtBox[0], kPortButton);
    }
    EXPECT_EQ(d.window.ItemText(r.field), r.after);
    EXPECT_EQ(d.window.focus, r.focus ? r.field : kPortButton);
    EXPECT_TRUE(d.port.IsOpen());
}

using namespace DlgText;
const std::wstring kNameStart = L"文件名非法 必须与 / 或 \\ 字符开始\n";
INSTANTIATE_TEST_SUITE_P(
    Table, DlgInputRefusal,
    testing::Values(Refusal{"test_empty", &CDlgBehaviour::OnTestCommand, kTestValue, L"",
                            kTestPrompt, L"", L"", true},
                    Refusal{"test_not_hex", &CDlgBehaviour::OnTestCommand, kTestValue, L"zz", L"",
                            kTestRange, L"", true},
                    Refusal{"test_negative", &CDlgBehaviour::OnTestCommand, kTestValue, L"-1", L"",
                            kTestRange, L"", true},
                    Refusal{"mode_empty", &CDlgBehaviour::OnSetMode, kModeValue, L"", kModePrompt,
                            L"", L"", true},
                    Refusal{"mode_not_hex", &CDlgBehaviour::OnSetMode, kModeValue, L"zz", L"",
                            kModeRange, L" ", true},
                    // The space a refusal leaves is not empty: the box again, not the prompt.
                    Refusal{"mode_space", &CDlgBehaviour::OnSetMode, kModeValue, L" ", L"",
                            kModeRange, L" ", true},
                    Refusal{"create_empty", &CDlgBehaviour::OnCreateFile, kCreateName, L"",
                            kNamePrompt, L"", L"", true},
                    Refusal{"create_no_separator", &CDlgBehaviour::OnCreateFile, kCreateName,
                            L"A.TXT", kNameStart, L"", L"A.TXT", true},
                    Refusal{"open_lower_case", &CDlgBehaviour::OnOpenFile, kOpenName, L"\\a.txt",
                            L"文件名非法 字母必须大写\n", L"", L"\\a.txt", true},
                    Refusal{"offset_empty", &CDlgBehaviour::OnSetOffset, kOffsetValue, L"",
                            kOffsetPrompt, L"", L"", true},
                    Refusal{"offset_above_32_bits", &CDlgBehaviour::OnSetOffset, kOffsetValue,
                            L"4294967296", L"", kNotANumber, L"", true},
                    Refusal{"read_empty", &CDlgBehaviour::OnReadData, kReadCount, L"", kReadPrompt,
                            L"", L"", true},
                    Refusal{"read_not_a_number", &CDlgBehaviour::OnReadData, kReadCount, L"x1", L"",
                            kNotANumber, L"", true},
                    // Over the limit: the box and the focus, the text kept.
                    Refusal{"read_1025", &CDlgBehaviour::OnReadData, kReadCount, L"1025", L"",
                            L"每次最多读取字节数：1024", L"1025", true},
                    // Zero asks for nothing: nothing happens at all.
                    Refusal{"read_0", &CDlgBehaviour::OnReadData, kReadCount, L"0", L"", L"", L"0",
                            false},
                    Refusal{"write_empty", &CDlgBehaviour::OnWriteData, kWriteData, L"",
                            kWritePrompt, L"", L"", true}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

struct Action {
    const char* name;
    Handler press;
    int field; // 0: none
    std::wstring text;
    std::vector<int> chip;
    std::wstring log; // without the stamp
};

void PrintTo(const Action& a, std::ostream* os) {
    *os << a.name;
}

std::vector<int> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}
std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::wstring kRule = std::wstring(45, L'-') + L"\n";
const std::vector<int> kDiskBlock =
    std::vector<int>{36} + Bytes(std::string(8, '\x01') + "XQSIM   VIRTUAL DISK    1.00");

class DlgAction : public testing::TestWithParam<Action> {};

// One stamped line per press, formatted from the chip's answer.
TEST_P(DlgAction, LogsItsLine) {
    const Action& a = GetParam();
    Dialog d;
    d.Open();
    if (a.field != 0)
        d.window.items[a.field] = a.text;
    d.port.Chip(a.chip);
    (d.dlg.*a.press)();
    EXPECT_EQ(d.window.boxes, std::vector<std::wstring>{});
    EXPECT_EQ(d.window.log, L"|" + a.log);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DlgAction,
    testing::Values(
        Action{"version", &CDlgBehaviour::OnGetVersion, 0, L"", {0x12}, L"版本号： 18(0x12)\n"},
        Action{"test",
               &CDlgBehaviour::OnTestCommand,
               kTestValue,
               L"5a",
               {0xA5},
               L"测试命令值：0x5a 返回值：0xa5\n"},
        Action{"mode",
               &CDlgBehaviour::OnSetMode,
               kModeValue,
               L"6",
               {0x51},
               L"设置模式值：0x06 返回值：0x51\n"},
        Action{"int_status", &CDlgBehaviour::OnIntStatus, 0, L"", {0x14}, L"中断状态：0x14\n"},
        Action{"disk", &CDlgBehaviour::OnCheckDisk, 0, L"", {0x14, 0x82}, L"磁盘状态：0x82\n"},
        Action{"disk_not_ready",
               &CDlgBehaviour::OnCheckDiskReady,
               0,
               L"",
               {0x14, 0x82},
               L"磁盘就绪：0x82 \n"},
        Action{"disk_ready", &CDlgBehaviour::OnCheckDiskReady, 0, L"",
               std::vector<int>{0x14, 0x14} + kDiskBlock,
               L"磁盘就绪：0x14 磁盘信息： XQSIM    VIRTUAL DISK     1.00\n"},
        // A line break or another control byte from the chip must not break the log's line.
        Action{"disk_ready_control_bytes", &CDlgBehaviour::OnCheckDiskReady, 0, L"",
               std::vector<int>{0x14, 0x14, 36} + Bytes(std::string(8, '\x01') + "XQ\nSIM\r\t" +
                                                        "VIRTUAL\x7f"
                                                        "DISK    " +
                                                        "1.0\x1b"),
               L"磁盘就绪：0x14 磁盘信息： XQ.SIM.. VIRTUAL.DISK     1.0.\n"},
        Action{"create",
               &CDlgBehaviour::OnCreateFile,
               kCreateName,
               L"\\A.TXT",
               {0x14, 0x14},
               L"创建文件名： \\A.TXT 返回值：0x14\n"},
        Action{"open_missing",
               &CDlgBehaviour::OnOpenFile,
               kOpenName,
               L"/B.TXT",
               {0x14, 0x42},
               L"打开文件名： /B.TXT 返回值：0x42\n"},
        Action{"offset_from_2_31_unsigned",
               &CDlgBehaviour::OnSetOffset,
               kOffsetValue,
               L"4294967295",
               {0x14, 0x14},
               L"文件偏移值：4294967295 返回值：0x14\n"},
        // Completion, "write wanted", all 4 bytes taken, completion, final status.
        Action{"write",
               &CDlgBehaviour::OnWriteData,
               kWriteData,
               L"A\nB",
               {0x14, 0x1E, 4, 0x14, 0x14},
               L"写文件长度：4 返回值：0x14\n"},
        // Completion, "data ready", a chunk of 3, completion, final status.
        Action{"read", &CDlgBehaviour::OnReadData, kReadCount, L"8",
               std::vector<int>{0x14, 0x1D, 3} + Bytes("ab\x7f") + std::vector<int>{0x14, 0x14},
               L"读文件长度：8 实际读长度：3 返回值：0x14\n" + kRule + L"0000 61 62 7f" +
                   std::wstring(18, L' ') + L"ab.\n" + kRule},
        Action{"read_nothing_no_dump",
               &CDlgBehaviour::OnReadData,
               kReadCount,
               L"8",
               {0x14, 0x14},
               L"读文件长度：8 实际读长度：0 返回值：0x14\n"},
        Action{"close", &CDlgBehaviour::OnCloseFile, 0, L"", {0x14, 0xB4}, L"关闭文件：0xb4\n"}),
    [](const testing::TestParamInfo<Action>& info) { return std::string(info.param.name); });

// The write button sends, and the caption counts, each line break as CR LF however the window
// reports it.
TEST(DlgWriteField, LineBreaksGoOutAsCrLf) {
    struct Case {
        const wchar_t* text;
        std::string bytes;
    } cases[] = {{L"ABC", "ABC"},
                 {L"AB\nC", "AB\r\nC"},
                 {L"AB\r\nC", "AB\r\nC"},
                 {L"\n\n", "\r\n\r\n"},
                 {L"", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        Dialog d;
        d.Open();
        d.window.items[kWriteData] = c.text;
        d.dlg.OnWriteDataChange();
        EXPECT_EQ(d.window.ItemText(kWriteGroup),
                  L"字节写 - [ " + std::to_wstring(c.bytes.size()) + L" ]");
        if (c.bytes.empty())
            continue;
        const auto n = static_cast<int>(c.bytes.size());
        d.port.Chip({0x14, 0x1E, n, 0x14, 0x14});
        d.dlg.OnWriteData();
        // The data goes out just before the last two writes (57 AB 3D, then the status step).
        const auto writes = d.port.Writes();
        ASSERT_GE(writes.size(), 3u);
        const std::vector<uint8_t>& data = writes[writes.size() - 3];
        EXPECT_EQ(std::string(data.begin(), data.end()), c.bytes);
    }
}

// Every action's silent chip and failing port: one box, nothing logged, the port left open and
// the buttons enabled.
TEST(DlgActionConvention, TimeOutAndSerialFailureBoxes) {
    const struct {
        int id;
        Handler press;
    } buttons[] = {{kVersionButton, &CDlgBehaviour::OnGetVersion},
                   {kTestButton, &CDlgBehaviour::OnTestCommand},
                   {kModeButton, &CDlgBehaviour::OnSetMode},
                   {kIntStatusButton, &CDlgBehaviour::OnIntStatus},
                   {kDiskButton, &CDlgBehaviour::OnCheckDisk},
                   {kDiskReadyButton, &CDlgBehaviour::OnCheckDiskReady},
                   {kCreateButton, &CDlgBehaviour::OnCreateFile},
                   {kOpenButton, &CDlgBehaviour::OnOpenFile},
                   {kOffsetButton, &CDlgBehaviour::OnSetOffset},
                   {kWriteButton, &CDlgBehaviour::OnWriteData},
                   {kReadButton, &CDlgBehaviour::OnReadData},
                   {kCloseFileButton, &CDlgBehaviour::OnCloseFile}};
    for (const auto& b : buttons) {
        for (const bool serial : {false, true}) {
            SCOPED_TRACE(std::to_string(b.id) + (serial ? " serial failure" : " time-out"));
            Dialog d;
            d.Open();
            d.window.items[kCreateName] = L"\\A.TXT";
            d.window.items[kOpenName] = L"\\A.TXT";
            d.window.items[kWriteData] = L"X";
            if (serial)
                d.port.FailAtCall(0);
            else
                d.port.Chip({S});
            (d.dlg.*b.press)();
            const std::wstring box =
                !serial ? L"读串口超时 请检测硬件连接"
                : b.id == kTestButton ? L"串口操作： Input/output error\n下次操作时将重新打开串口"
                                      : L"串口操作：Input/output error\n下次操作时将重新打开串口";
            EXPECT_EQ(d.window.boxes, std::vector<std::wstring>{box});
            // A time-out logs nothing; a failed line is logged, and let go while the window
            // still shows the port open.
            EXPECT_EQ(d.window.log, serial ? L"|串口出错：Input/output error\n" : L"");
            EXPECT_EQ(d.State(), serial ? L"open=0" + Opened(1).substr(6) : Opened(1));
        }
    }
}

// After the line failed (an adapter pulled, a network line dropped) the next press reopens the
// same port once, logs it, and runs its exchange; while it cannot, each press says so and the
// one after tries again. The port button still closes the port as the window shows it.
TEST(DlgLineRecovery, TheNextPressReopensTheSamePort) {
    Dialog d;
    d.window.selection = 4;
    d.Open();
    d.port.FailAtCall(0);
    d.dlg.OnGetVersion();
    ASSERT_FALSE(d.port.IsOpen());
    d.window.selection = 0; // the list's selection is not what the window shows open
    d.window.log.clear();

    d.port.FailOpen(ENOENT, L"No such file or directory: /dev/ttyUSB0");
    d.dlg.OnGetVersion();
    EXPECT_EQ(d.window.log, L"|重新打开串口 COM5 失败：No such file or directory: /dev/ttyUSB0\n")
        << "the reason alone: the box has the hint";
    ASSERT_EQ(d.window.boxes.size(), 2u);
    EXPECT_EQ(d.window.boxes[1].substr(0, 10), L"打开串口 5 失败\n");
    EXPECT_EQ(d.window.boxes[1].substr(d.window.boxes[1].size() - 12), L"下次操作时将重新打开串口");
    EXPECT_EQ(d.State(), L"open=0" + Opened(5).substr(6));

    d.port.FailOpen(0, L"");
    d.window.log.clear();
    d.port.Chip({0x43});
    d.dlg.OnGetVersion();
    EXPECT_EQ(d.port.OpenedPort(), 5);
    EXPECT_EQ(d.window.log, L"|重新打开串口 COM5\n|版本号： 67(0x43)\n");
    EXPECT_EQ(d.window.boxes.size(), 2u);
    EXPECT_EQ(d.State(), Opened(5));

    // Failed again, then closed with the port button: closed, and the next open is a plain one.
    d.port.FailAtCall(d.port.Calls().size());
    d.dlg.OnGetVersion();
    d.dlg.OnOpenClosePort();
    EXPECT_EQ(d.State(), Closed(L"打开串口(&C)"));
    d.window.log.clear();
    d.dlg.OnOpenClosePort();
    EXPECT_EQ(d.State(), Opened(1));
    EXPECT_EQ(d.window.log, L"");
}

// What the chip still sends for an exchange that was cut (a killed program before the port
// opened; a time-out here) is waited out before the next exchange, never read as its answer.
TEST(DlgLineRecovery, LateBytesAreNeverTheAnswer) {
    for (const bool afterTimeout : {false, true}) {
        SCOPED_TRACE(afterTimeout ? "after a time-out" : "after opening");
        Dialog d;
        d.Open();
        if (afterTimeout) {
            d.port.Chip({S});
            d.dlg.OnGetVersion();
            ASSERT_EQ(d.window.boxes.size(), 1u);
        }
        d.port.Late({0x5F, 0xE0, 0x00, 0x14});
        d.port.Chip({0x43});
        d.dlg.OnGetVersion();
        EXPECT_EQ(d.window.log, L"|版本号： 67(0x43)\n");
        // The exchange itself is the described one.
        const std::string calls = d.port.Transcript();
        EXPECT_EQ(calls.substr(calls.size() - 19), "PT PR [57 AB 01] R1");
    }
}

// Each command button has one tip; the two transfer buttons' name the limit.
TEST(DlgTexts, OneTipPerCommandButton) {
    std::multiset<int> ids;
    for (const CDlgBehaviour::Tip& tip : CDlgBehaviour::CommandTips()) {
        ids.insert(tip.id);
        const bool transfer = tip.id == kWriteButton || tip.id == kReadButton;
        EXPECT_EQ(tip.text.find(L" 1024 字节") != std::wstring::npos, transfer) << tip.id;
    }
    EXPECT_EQ(ids, std::multiset<int>(std::begin(kCommandButtons), std::end(kCommandButtons)));
}

} // namespace
