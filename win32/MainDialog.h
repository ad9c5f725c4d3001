// SPDX-License-Identifier: MIT
// The main dialog on Win32: built from template 102, its controls' set-up, and the messages that
// reach CDlgBehaviour. The behaviour itself is dlg/'s.
#pragma once

#include "Win32Api.h"

// Runs the dialog until it ends (Escape, the close button), COM firstPort chosen in its port list;
// returns the process's exit code.
int RunMainDialog(HINSTANCE instance, int firstPort = 1);

// The About box (template 100), modal over owner.
void RunAboutBox(HINSTANCE instance, HWND owner);

// The system menu's About item.
inline constexpr UINT kAboutCommand = 0x0010;
