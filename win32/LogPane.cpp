// SPDX-License-Identifier: MIT
// The log pane's appends, clearing and right-click menu over the rich edit's own messages.
#include "LogPane.h"

#include "Texts.h"

namespace {

// Together with PaneProc this identifies the subclass, so setting and removing it must use the
// same value.
constexpr UINT_PTR kSubclassId = 1;

void SelectAll(HWND pane) {
    // From 0 to -1 means the whole text, whatever its length.
    CHARRANGE all{0, -1};
    SendMessageW(pane, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
}

void ShowMenu(HWND pane, LPARAM clientPoint) {
    SetFocus(pane);
    HMENU menu = CreatePopupMenu();
    if (menu == nullptr) {
        return;
    }
    AppendMenuW(menu, MF_STRING, LogPane::kCopy, Text(TextId::kCopyItem));
    AppendMenuW(menu, MF_STRING, LogPane::kSelectAll, Text(TextId::kSelectAllItem));
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, LogPane::kClear, Text(TextId::kClearCaption));
    // Copy is greyed while nothing is selected.
    const bool empty = (SendMessageW(pane, EM_SELECTIONTYPE, 0, 0) & 0xFFFF) == SEL_EMPTY;
    EnableMenuItem(menu, LogPane::kCopy, MF_BYCOMMAND | (empty ? MF_GRAYED : MF_ENABLED));
    EnableMenuItem(menu, LogPane::kSelectAll, MF_BYCOMMAND | MF_ENABLED);
    // The cast to short keeps the sign: 0xFFFB is -5, not 65531.
    POINT at{static_cast<short>(LOWORD(clientPoint)), static_cast<short>(HIWORD(clientPoint))};
    ClientToScreen(pane, &at);
    // Without TPM_RETURNCMD the choice arrives as a WM_COMMAND at the pane, where PaneProc handles
    // it.
    TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, pane,
                   nullptr);
    // The menu belongs to no window, so nothing else would free it.
    DestroyMenu(menu);
}

// Handles the menu's own commands and passes everything else on to the rich edit, including the
// right press after its menu has closed.
LRESULT CALLBACK PaneProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                          DWORD_PTR) {
    switch (message) {
    case WM_RBUTTONDOWN:
        // On the press, not the release; the control's own handling follows.
        ShowMenu(pane, lParam);
        break;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case LogPane::kCopy:
            SendMessageW(pane, WM_COPY, 0, 0);
            return 0;
        case LogPane::kClear:
            LogPane::Clear(pane);
            return 0;
        case LogPane::kSelectAll:
            SelectAll(pane);
            return 0;
        }
        break;
    case WM_NCDESTROY:
        // The subclass must come off before the window is gone; the message still goes on to the
        // control below.
        RemoveWindowSubclass(pane, PaneProc, kSubclassId);
        break;
    }
    return DefSubclassProc(pane, message, wParam, lParam);
}

} // namespace

void LogPane::Attach(HWND pane) {
    // The rich edit refuses a change of text mode once it holds text, hence the call on an empty
    // pane.
    SendMessageW(pane, EM_SETTEXTMODE, TM_PLAINTEXT, 0);
    SetWindowSubclass(pane, PaneProc, kSubclassId, 0);
}

void LogPane::Append(HWND pane, const std::wstring& text) {
    const LRESULT end = GetWindowTextLengthW(pane); // at or past the end: the end
    SendMessageW(pane, EM_SETSEL, static_cast<WPARAM>(end), end);
    // With the selection collapsed at the end, replacing it inserts. FALSE keeps the insertion out
    // of the undo buffer.
    SendMessageW(pane, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    // Posted, so the scroll waits until the message loop runs again.
    PostMessageW(pane, WM_VSCROLL, SB_BOTTOM, 0);
}

void LogPane::Clear(HWND pane) {
    // The selection must cover everything first, since the next message replaces only what is
    // selected.
    SelectAll(pane);
    SendMessageW(pane, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));
}
