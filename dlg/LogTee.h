// SPDX-License-Identifier: MIT
// The window as the dialog's behaviour sees it: every call goes to the real window, and the log
// pane's stamps and texts also go to the log file while one is open, whose name the title then
// shows. A file that fails is closed after one box with the system's reason; the pane goes on.
#pragma once

#include "DlgWindow.h"
#include "LogFile.h"

class CLogTee final : public CDlgWindow {
public:
    // window outlives this object.
    explicit CLogTee(CDlgWindow& window) : m_window(window) {}

    // Appends from here on to path; a file already open is closed first only when this one
    // opens. False, after the box, when it cannot be opened.
    bool OpenFile(const std::filesystem::path& path);
    void CloseFile();
    bool FileOpen() const { return m_file.IsOpen(); }

    std::wstring ItemText(int id) const override { return m_window.ItemText(id); }
    void SetItemText(int id, const std::wstring& text) override { m_window.SetItemText(id, text); }
    void FocusItem(int id) override { m_window.FocusItem(id); }
    void EnableItem(int id, bool enable) override { m_window.EnableItem(id, enable); }
    void AppMessageBox(const std::wstring& text) override { m_window.AppMessageBox(text); }
    std::wstring AppendLogStamp() override;
    void AppendLogText(const std::wstring& text) override;
    // The pane only: the file keeps every line.
    void ClearLog() override { m_window.ClearLog(); }
    void SetTitle(const std::wstring& title) override;
    void SetLamp(bool lit) override { m_window.SetLamp(lit); }
    int PortSelection() const override { return m_window.PortSelection(); }
    std::filesystem::path AskLogFile() override { return m_window.AskLogFile(); }

private:
    void Write(const std::wstring& text);
    void ShowTitle();

    CDlgWindow& m_window;
    CLogFile m_file;
    std::wstring m_title; // as the behaviour set it
};
