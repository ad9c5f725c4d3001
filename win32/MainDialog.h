// SPDX-License-Identifier: MIT
// The main dialog on Win32: built from template 102, its controls' set-up, and the messages that
// reach CDlgBehaviour. The behaviour itself is dlg/'s.
#pragma once

#include "Win32Api.h"
#include "WorkbenchStart.h"

// Runs the dialog until it ends (Escape, the close button), COM firstPort chosen in its port list,
// with what the command line asks of the line view and the log file;
// returns the process's exit code.
int RunMainDialog(HINSTANCE instance, int firstPort = 1, const WorkbenchStart& start = {});

// The About box (template 100), modal over owner.
void RunAboutBox(HINSTANCE instance, HWND owner);

// The system menu's items: About, then the line view and the log file, both shown ticked while on,
// and the other language, ticked while the next start speaks it.
inline constexpr UINT kAboutCommand = 0x0010;
inline constexpr UINT kShowBytesCommand = 0x0020;
inline constexpr UINT kLogFileCommand = 0x0030;
inline constexpr UINT kOtherLangCommand = 0x0040;
