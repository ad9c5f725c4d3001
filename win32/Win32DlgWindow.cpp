// SPDX-License-Identifier: MIT
// Each CDlgWindow operation as the Win32 call it stands for.
#include "Win32DlgWindow.h"

#include "ControlIds.h"
#include "DlgTexts.h"
#include "LogPane.h"
#include "LogStamp.h"

#include <commdlg.h>

#include <iterator>
#include <string>

// Carries out the behaviour's requests on the real dialog, one system call or log pane call for
// most of them. Controls are looked up by identifier on each call, so the only state is the dialog
// handle and the two lamp icons, which are borrowed and not destroyed here. Text is read from and
// written to the controls directly, with no copy kept. The message box takes its caption from
// AppName, and the file dialog is modal over the same window.
CWin32DlgWindow::CWin32DlgWindow(HWND dialog, HICON lampOff, HICON lampOn)
    : m_dialog(dialog), m_lampOff(lampOff), m_lampOn(lampOn) {}

std::wstring AppName() {
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A return of MAX_PATH means the path was cut short and 0 means failure; both give an empty
    // name.
    std::wstring name(path, n < MAX_PATH ? n : 0);
    const std::size_t slash = name.find_last_of(L"\\/");
    if (slash != std::wstring::npos) {
        name.erase(0, slash + 1);
    }
    const std::size_t dot = name.rfind(L'.');
    // A dot in first place is part of the name, not the start of an extension.
    if (dot != std::wstring::npos && dot != 0) {
        name.erase(dot);
    }
    return name;
}

std::wstring CWin32DlgWindow::ItemText(int id) const {
    HWND item = GetDlgItem(m_dialog, id);
    const int length = GetWindowTextLengthW(item);
    if (item == nullptr || length <= 0) {
        return std::wstring();
    }
    // One extra character for the terminator that GetWindowTextW writes. The length asked for
    // beforehand may be larger than the real text, so the string is then cut to the count copied.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int n = GetWindowTextW(item, &text[0], length + 1);
    text.resize(static_cast<std::size_t>(n > 0 ? n : 0));
    return text;
}

void CWin32DlgWindow::SetItemText(int id, const std::wstring& text) {
    SetDlgItemTextW(m_dialog, id, text.c_str());
}

void CWin32DlgWindow::FocusItem(int id) {
    // Through the dialog manager, so that the default-button look follows the focus.
    if (HWND item = GetDlgItem(m_dialog, id)) {
        // TRUE says that wParam is the control's handle; with FALSE it would mean the next or
        // previous control.
        SendMessageW(m_dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item), TRUE);
    }
}

void CWin32DlgWindow::EnableItem(int id, bool enable) {
    EnableWindow(GetDlgItem(m_dialog, id), enable ? TRUE : FALSE);
}

void CWin32DlgWindow::AppMessageBox(const std::wstring& text) {
    MessageBoxW(m_dialog, text.c_str(), AppName().c_str(), MB_ICONEXCLAMATION | MB_OK);
}

std::wstring CWin32DlgWindow::AppendLogStamp() {
    // Taken once, so that the pane and the caller get the same stamp.
    const std::wstring stamp = LogStamp();
    LogPane::Append(GetDlgItem(m_dialog, DlgId::kLog), stamp);
    return stamp;
}

void CWin32DlgWindow::AppendLogText(const std::wstring& text) {
    LogPane::Append(GetDlgItem(m_dialog, DlgId::kLog), text);
}

void CWin32DlgWindow::ClearLog() {
    LogPane::Clear(GetDlgItem(m_dialog, DlgId::kLog));
}

void CWin32DlgWindow::SetTitle(const std::wstring& title) {
    SetWindowTextW(m_dialog, title.c_str());
}

void CWin32DlgWindow::SetLamp(bool lit) {
    SendDlgItemMessageW(m_dialog, DlgId::kLed, STM_SETICON,
                        reinterpret_cast<WPARAM>(lit ? m_lampOn : m_lampOff), 0);
}

int CWin32DlgWindow::PortSelection() const {
    const LRESULT index = SendDlgItemMessageW(m_dialog, DlgId::kPortList, CB_GETCURSEL, 0, 0);
    return index == CB_ERR ? -1 : static_cast<int>(index);
}

std::filesystem::path CWin32DlgWindow::AskLogFile() {
    // Starts empty because the dialog offers whatever the buffer holds as the first file name.
    wchar_t file[MAX_PATH * 4] = L"";
    OPENFILENAMEW ask{};
    ask.lStructSize = sizeof ask;
    ask.hwndOwner = m_dialog;
    ask.lpstrFile = file;
    ask.nMaxFile = static_cast<DWORD>(std::size(file));
    ask.lpstrTitle = Text(TextId::kLogFileItem);
    using namespace std::string_literals;
    // The filter is a list of label and pattern pairs, each ended by a null, with one more null at
    // the end. The s suffix keeps the nulls inside the literals, and c_str() supplies the last
    // one. The string is named so that it lives until the dialog closes.
    const std::wstring filter = Text(TextId::kLogFileKind) + L" (*.log;*.txt)\0*.log;*.txt\0"s +
                                Text(TextId::kAnyFileKind) + L" (*.*)\0*.*\0"s;
    ask.lpstrFilter = filter.c_str();
    // Added when the user types no extension: "session" becomes "session.log".
    ask.lpstrDefExt = L"log";
    // The file is appended to, never replaced: no question about overwriting it.
    ask.Flags = OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_EXPLORER;
    // Cancelling and a failed dialog look the same to the caller: an empty path.
    if (!GetSaveFileNameW(&ask)) {
        return {};
    }
    return std::filesystem::path(file);
}
