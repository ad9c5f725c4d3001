// SPDX-License-Identifier: MIT
// A dialog larger than its monitor's work area: the window keeps to the work area and the
// dialog's own client area scrolls, its controls moving with it, so that every control stays a
// direct child of the dialog under its own identifier.
#pragma once

#include "Win32Api.h"

class CScreenFit {
public:
    explicit CScreenFit(HWND dialog) : m_dialog(dialog) {}

    // The client size that shows every control, at the current DPI; scrolls back to the start.
    void SetContent(SIZE content);
    // The size of the window around this client size, without scroll bars.
    SIZE WindowSize(SIZE content, UINT dpi) const;
    // The size of the work area of the window's monitor.
    SIZE WorkAreaSize() const;
    // Sizes the window for its content within the work area of its monitor, with scroll bars
    // only where the content does not fit; a window that fits is left as it is.
    void Fit(UINT dpi);

    // WM_VSCROLL / WM_HSCROLL of the dialog's own bars.
    void OnScroll(int bar, WORD code);
    // WM_MOUSEWHEEL: false where the dialog does not scroll.
    bool OnWheel(short delta);
    // Scrolls the focused control (or the dialog child that holds it) into view.
    void ShowFocus();

private:
    void ScrollTo(int x, int y);
    void UpdateBars();
    int Line() const;

    HWND m_dialog;
    SIZE m_content{0, 0};
    POINT m_pos{0, 0};
    bool m_vertical = false;
    bool m_horizontal = false;
    int m_wheelRest = 0;
};
