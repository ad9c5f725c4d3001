// SPDX-License-Identifier: MIT
// The log pane on the rich edit "RichEdit20W": appends at the end, clearing, its right-click menu.
#pragma once

#include "Win32Api.h"

#include <string>

namespace LogPane {

// Plain-text mode and the right-click menu; call once while the pane is still empty.
void Attach(HWND pane);
// Inserts at the end through the selection (the text already there is never read or rewritten)
// and queues a scroll to the bottom.
void Append(HWND pane, const std::wstring& text);
void Clear(HWND pane);

// The menu's commands, sent to the pane itself.
inline constexpr UINT kClear = 1100;
inline constexpr UINT kCopy = 1101;
inline constexpr UINT kSelectAll = 1102;

} // namespace LogPane
