// SPDX-License-Identifier: MIT
// What a window offers the dialog's behaviour: its items by identifier, the application message
// box, the log pane, the title, the lamp and the port list's selection. Each toolkit's window
// implements it; the behaviour never sees a toolkit type.
#pragma once

#include <filesystem>
#include <string>

class CDlgWindow {
public:
    virtual ~CDlgWindow() = default;

    // The text of an edit field, or the caption of a button or group box. A multi-line field's
    // line breaks may come as "\n" or as "\r\n".
    virtual std::wstring ItemText(int id) const = 0;
    // Replaces it. Setting an edit field's text does not count against its typing limit.
    virtual void SetItemText(int id, const std::wstring& text) = 0;
    virtual void FocusItem(int id) = 0;
    virtual void EnableItem(int id, bool enable) = 0;

    // A modal box with the warning icon and one OK button, owned by this window, captioned with
    // the application name. Returns when it is closed.
    virtual void AppMessageBox(const std::wstring& text) = 0;

    // The log pane: the local time as "%H:%M:%S\t" at its end, returning the stamp as shown; text
    // at its end; all text gone.
    virtual std::wstring AppendLogStamp() = 0;
    virtual void AppendLogText(const std::wstring& text) = 0;
    virtual void ClearLog() = 0;

    virtual void SetTitle(const std::wstring& title) = 0;
    // The lamp beside the port button: the bright icon (131) when lit, the dark one (130) when not.
    virtual void SetLamp(bool lit) = 0;
    // The index of the port list's selected item; -1 when none is selected.
    virtual int PortSelection() const = 0;

    // The system's dialog that asks for a file to append the log to; empty when cancelled.
    virtual std::filesystem::path AskLogFile() = 0;
};
