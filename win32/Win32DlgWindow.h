// SPDX-License-Identifier: MIT
// CDlgWindow over a Win32 dialog: each operation the system call it stands for.
#pragma once

#include "DlgWindow.h"
#include "Win32Api.h"

class CWin32DlgWindow : public CDlgWindow {
public:
    // The dialog and both lamp icons outlive this object.
    CWin32DlgWindow(HWND dialog, HICON lampOff, HICON lampOn);
    // The lamp at another size, after a DPI change.
    void SetLampIcons(HICON lampOff, HICON lampOn) {
        m_lampOff = lampOff;
        m_lampOn = lampOn;
    }

    std::wstring ItemText(int id) const override;
    void SetItemText(int id, const std::wstring& text) override;
    void FocusItem(int id) override;
    void EnableItem(int id, bool enable) override;
    void AppMessageBox(const std::wstring& text) override;
    std::wstring AppendLogStamp() override;
    void AppendLogText(const std::wstring& text) override;
    void ClearLog() override;
    void SetTitle(const std::wstring& title) override;
    void SetLamp(bool lit) override;
    int PortSelection() const override;
    std::filesystem::path AskLogFile() override;

private:
    HWND m_dialog;
    HICON m_lampOff;
    HICON m_lampOn;
};

// The application name: the executable's file name without its extension.
std::wstring AppName();
