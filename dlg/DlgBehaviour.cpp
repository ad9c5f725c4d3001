// SPDX-License-Identifier: MIT
// The dialog's start state, title, command-button state, log lines and input refusals, and the
// texts each window gives its controls.
#include "DlgBehaviour.h"

#include "ControlIds.h"
#include "DlgTexts.h"
#include "Strings.h"
#include "TextConvert.h"

#include <cstdarg>
#include <cwchar>

// m_window is bound to m_tee, not to the window passed in, so whatever the methods send through
// m_window passes the log tee first. This relies on m_tee being declared before m_window, since
// members are built in declaration order.
CDlgBehaviour::CDlgBehaviour(CDlgWindow& window, CSerialPort& port)
    : m_tee(window), m_window(m_tee), m_port(port) {}

CDlgBehaviour::~CDlgBehaviour() {
    // The port outlives this object, while m_lineView is a member and dies with it. The view has
    // to be off, and so detached from the port's record, before the members go.
    SetLineView(false);
}

void CDlgBehaviour::InitDialog() {
    UpdateTitle(0);
    EnableCommandButtons(false);
    m_window.SetItemText(DlgId::kTestValue, L"55");
    m_window.SetItemText(DlgId::kModeValue, L"6");
    m_window.SetItemText(DlgId::kOffsetValue, L"0");
    m_window.SetItemText(DlgId::kReadCount, L"1");
    m_window.SetLamp(false);
    m_window.FocusItem(DlgId::kPortButton);
}

void CDlgBehaviour::UpdateTitle(int portNumber) {
    const std::wstring name = Utf8ToWide(Res::kProgramName);
    const std::wstring version = Utf8ToWide(Res::kVersion);
    m_window.SetTitle(portNumber == 0 ? FormatText(DlgText::kTitle, name.c_str(), version.c_str())
                                      : FormatText(DlgText::kTitleWithPort, name.c_str(),
                                                   version.c_str(), portNumber));
}

void CDlgBehaviour::EnableCommandButtons(bool enable) {
    for (const int id : DlgId::kCommandButtons) {
        m_window.EnableItem(id, enable);
    }
}

void CDlgBehaviour::OnClearLog() {
    m_window.ClearLog();
}

// Adds no line break of its own: the text has to bring one, as OnCheckDiskReady does with its
// final L'\n'. The exchange bytes come last so that they stand under the line they belong to.
void CDlgBehaviour::LogLine(const std::wstring& line) {
    m_window.AppendLogStamp();
    m_window.AppendLogText(line);
    FlushExchangeBytes();
}

bool CDlgBehaviour::PromptIfEmpty(int fieldId, const wchar_t* prompt) {
    // Only a field with no characters counts as empty. The single space OnSetMode leaves after a
    // refusal gets past this test and reaches the range check.
    if (!m_window.ItemText(fieldId).empty()) {
        return false;
    }
    LogLine(prompt);
    m_window.FocusItem(fieldId);
    return true;
}

void CDlgBehaviour::Refuse(int fieldId, const std::wstring& box, const wchar_t* resetTo) {
    m_window.AppMessageBox(box);
    // A null resetTo keeps the refused text for editing, L"" clears the field, and any other
    // string replaces the text.
    if (resetTo != nullptr) {
        m_window.SetItemText(fieldId, resetTo);
    }
    m_window.FocusItem(fieldId);
}

std::vector<CDlgBehaviour::Tip> CDlgBehaviour::CommandTips() {
    using T = TextId;
    return {
        {DlgId::kVersionButton, Text(T::kVersionTip)},
        {DlgId::kTestButton, Text(T::kTestTip)},
        {DlgId::kModeButton, Text(T::kModeTip)},
        {DlgId::kIntStatusButton, Text(T::kIntStatusTip)},
        {DlgId::kDiskButton, Text(T::kDiskTip)},
        {DlgId::kDiskReadyButton, Text(T::kDiskReadyTip)},
        {DlgId::kCreateButton, Text(T::kCreateTip)},
        {DlgId::kOpenButton, Text(T::kOpenTip)},
        {DlgId::kOffsetButton, Text(T::kOffsetTip)},
        {DlgId::kWriteButton, FormatText(Text(T::kWriteTip), kMaxTransferBytes)},
        {DlgId::kReadButton, FormatText(Text(T::kReadTip), kMaxTransferBytes)},
        {DlgId::kCloseFileButton, Text(T::kCloseFileTip)},
    };
}

std::vector<CDlgBehaviour::FieldLimit> CDlgBehaviour::FieldLimits() {
    // Two characters hold any hex byte up to FF, and ten digits hold the largest uint32_t,
    // 4294967295. The limits cover typing only, so the actions still check values: 5000 fits the
    // read count field, but OnReadData refuses it.
    return {{DlgId::kTestValue, 2},
            {DlgId::kModeValue, 2},
            {DlgId::kCreateName, 13},
            {DlgId::kOpenName, 13},
            {DlgId::kOffsetValue, 10},
            {DlgId::kReadCount, 10},
            {DlgId::kWriteData, kMaxTransferBytes}};
}

// Takes the port number, not the list index: the item at index 0 needs 1 to read "COM 1".
std::wstring CDlgBehaviour::PortListItem(int portNumber) {
    return FormatText(DlgText::kPortListItem, portNumber);
}
