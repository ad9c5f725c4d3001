// SPDX-License-Identifier: MIT
// The main dialog's behaviour, written once for every window: the port button, the twelve chip,
// disk and file actions (input rules, exchanges, log lines, boxes, focus moves), the write
// field's byte count, the title and the command buttons' state. It reaches the window only
// through CDlgWindow and the chip only through ChipLink over the port it is given.
#pragma once

#include "DlgWindow.h"
#include "LineView.h"
#include "LogTee.h"
#include "Texts.h"
#include "WorkbenchStart.h"

#include <string>
#include <vector>

// Declared only, so that a window's own platform headers meet no serial definitions here.
class CSerialPort;

class CDlgBehaviour {
public:
    // Both outlive this object. The port starts closed; only OnOpenClosePort opens it.
    CDlgBehaviour(CDlgWindow& window, CSerialPort& port);
    ~CDlgBehaviour();
    CDlgBehaviour(const CDlgBehaviour&) = delete;
    CDlgBehaviour& operator=(const CDlgBehaviour&) = delete;

    // The most bytes one press of the read button asks for, and the write field's typing limit.
    static constexpr int kMaxTransferBytes = 1024;
    // The port list holds COM 1 to COM kPortCount; item i stands for COM i + 1.
    static constexpr int kPortCount = 32;

    // The start state: title without a port, the command buttons disabled, the fields' defaults
    // (test value 55, mode 6, offset 0, read count 1), the lamp dark, the focus on the port
    // button. The window has built its controls, tips, limits and port list before.
    void InitDialog();

    // "xq520dbg v1.0" for 0, "xq520dbg v1.0 - COMn(9600,8,N,1)" for port n.
    void UpdateTitle(int portNumber);
    // The twelve command buttons (DlgId::kCommandButtons); nothing else changes.
    void EnableCommandButtons(bool enable);

    // Port button 1001: opens COM n (n = the port list's selection + 1) with the chip's read
    // time-outs, or closes the open port; the title, command buttons, caption and lamp follow.
    // A failed open shows "打开串口 n 失败" and the system's text, and leaves the closed state
    // with caption and lamp as they were. An opened port is settled (LineSettle.h) before the
    // first exchange.
    void OnOpenClosePort();

    // Chip and disk buttons. Each action checks its input before anything is sent (an empty
    // field: a stamped prompt in the log; a value out of range: a box; either way the focus goes
    // to the field); a silent chip shows the time-out box and logs nothing. A failing port (an
    // adapter pulled, a network line dropped) logs the failure, shows the serial-failure box,
    // which says that the next press reconnects, and closes the line while the window stays in
    // its open state: the next press reopens the same port once, logging it, before its
    // exchange. After a failed exchange the line is settled before the next one.
    void OnGetVersion();     // 1003
    void OnTestCommand();    // 1004, field 1008: hex, refused values empty the field
    void OnSetMode();        // 1006, field 1022: hex, refused values leave one space
    void OnIntStatus();      // 1007
    void OnCheckDisk();      // 1009
    void OnCheckDiskReady(); // 1010, with the disk's identification unless the status is 0x82

    // File buttons, under the same rules.
    void OnCreateFile(); // 1012, field 1011: the file-name checks, the name in the locale's bytes
    void OnOpenFile();   // 1015, field 1013: as create
    void OnSetOffset();  // 1020, field 1019: unsigned decimal
    void OnWriteData();  // 1014, field 1024: its text with line breaks as CR LF
    void OnReadData();   // 1017, field 1018: 1 to kMaxTransferBytes, 0 does nothing; a hex dump
    void OnCloseFile();  // 1016
    // The write field changed: group box 1025 shows the byte count the write button would send.
    void OnWriteDataChange();
    // Clear button 1026.
    void OnClearLog();

    // The workbench: the line view (each exchange's bytes under its log line, from the port's
    // record) and the log file. Both are off in the start state; ApplyStart turns on what the
    // command line asks, and the line view as last chosen where it asks nothing.
    void ApplyStart(const WorkbenchStart& start);
    void SetLineView(bool on);
    bool LineViewOn() const { return m_showBytes; }
    // The menu item "显示收发字节": the view switched, and the choice remembered (Settings.h).
    void OnToggleLineView();
    // The menu item "记录日志到文件...": stops the log file, or asks for one and starts it.
    void OnLogFileItem();
    bool OpenLogFile(const std::filesystem::path& path); // false after its box
    void CloseLogFile() { m_tee.CloseFile(); }
    bool LogFileOpen() const { return m_tee.FileOpen(); }
    // The menu item that names the other language: the next start in that language, remembered;
    // chosen again, the next start in this one. Shown ticked while the next start changes it.
    void OnOtherLangItem();
    static bool OtherLangNextStart();

    // The texts each window gives its controls when it builds them.
    struct Tip {
        int id;
        std::wstring text;
    };
    static std::vector<Tip> CommandTips();
    struct FieldLimit {
        int id;
        int limit; // characters; the write field counts a line break as two
    };
    static std::vector<FieldLimit> FieldLimits();
    static std::wstring PortListItem(int portNumber);

private:
    // The convention all twelve actions share (ActionConvention.h).
    template <class Call> bool RunChipCall(Call&& call, const wchar_t* serialFormat = nullptr);
    // One stamped line in the log, and the last exchange's bytes under it while the view is on.
    void LogLine(const std::wstring& line);
    // The last exchange's bytes, taken from the line view when it is on, and put in the log.
    void TakeExchangeBytes();
    void FlushExchangeBytes();
    // An empty field: its prompt logged and the focus on it. True when empty.
    bool PromptIfEmpty(int fieldId, const wchar_t* prompt);
    // A refused value: the box, then (after it closes) the field reset and focused.
    void Refuse(int fieldId, const std::wstring& box, const wchar_t* resetTo);
    void CreateOrOpenFile(int fieldId, bool create);

    // Before an exchange: the line reopened if it failed, and settled if the last exchange
    // failed. False (with its box shown) when the line could not be made ready.
    bool PrepareLine(const wchar_t* serialFormat);
    // After a port call raised: the line closed, the failure logged; the text for the box.
    std::wstring LineFailed(const std::wstring& reason, const wchar_t* serialFormat);
    // The state the port button and title show while open: the port they name.
    void ShowOpen(int portNumber);
    void ShowClosed();

    CLogTee m_tee;        // the window with the log file beside its log pane
    CDlgWindow& m_window; // m_tee
    CSerialPort& m_port;
    CLineView m_lineView; // attached to the port's record while on
    bool m_showBytes = false;
    std::wstring m_exchangeBytes; // the last exchange's lines, until its log line is written
    int m_openPort = 0;           // the port the window shows as open; 0 when closed
    bool m_lineFailed = false;    // the line failed and was closed: the next press reopens it
    bool m_settleFirst = false;   // an exchange failed or the port just opened: settle first
};
