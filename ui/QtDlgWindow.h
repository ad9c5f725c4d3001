// SPDX-License-Identifier: MIT
// The main dialog's CDlgWindow on Qt widgets: the controls found by identifier, the application
// message box, the log pane CMyEdit, the window title and the lamp's two images.
#pragma once

#include "DlgWindow.h"

#include <QPixmap>

class Cxq520Dlg;

class CQtDlgWindow final : public CDlgWindow {
public:
    // dialog has built its controls and outlives this object.
    explicit CQtDlgWindow(Cxq520Dlg& dialog);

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
    Cxq520Dlg& m_dialog;
    QPixmap m_ledOff; // icon 130
    QPixmap m_ledOn;  // icon 131
};
