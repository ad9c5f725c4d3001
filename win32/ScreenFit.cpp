// SPDX-License-Identifier: MIT
// The dialog's scroll bars over its own client area (ScrollWindowEx moves the children).
#include "ScreenFit.h"

#include "Dpi.h"

#include <algorithm>

namespace {

// The monitor is the one the window overlaps most, or the nearest if it lies off every screen. If
// that monitor cannot be read, the primary monitor's work area is used. The corner need not be 0,0
// (a taskbar on the left, a second monitor), so callers use left and top too.
RECT WorkArea(HWND window) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info))
        return info.rcWork;
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

SIZE Client(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    return SIZE{r.right, r.bottom};
}

} // namespace

// Scrolls back while the old content size still holds, so the controls stand at their unscrolled
// places before the new size counts. The window itself changes only at the next Fit.
void CScreenFit::SetContent(SIZE content) {
    ScrollTo(0, 0);
    m_content = content;
}

// ShowScrollBar switches the WS_VSCROLL and WS_HSCROLL style bits, so they are masked out here.
// The result then does not depend on which bars happen to be showing.
SIZE CScreenFit::WindowSize(SIZE content, UINT dpi) const {
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(m_dialog, GWL_STYLE)) &
                        ~static_cast<DWORD>(WS_VSCROLL | WS_HSCROLL);
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrW(m_dialog, GWL_EXSTYLE));
    return Dpi::WindowSize(content, style, exStyle, dpi);
}

SIZE CScreenFit::WorkAreaSize() const {
    const RECT work = WorkArea(m_dialog);
    return SIZE{work.right - work.left, work.bottom - work.top};
}

void CScreenFit::Fit(UINT dpi) {
    const RECT work = WorkArea(m_dialog);
    const int roomX = work.right - work.left;
    const int roomY = work.bottom - work.top;
    const SIZE whole = WindowSize(m_content, dpi);
    const int barX = Dpi::Metric(SM_CXVSCROLL, dpi);
    const int barY = Dpi::Metric(SM_CYHSCROLL, dpi);

    // Each bar takes room from the other direction, so one can bring on the second. With 1000 x
    // 700 of room, 17-pixel bars and a window of 1010 x 690, the width calls for a horizontal bar,
    // and 690 + 17 = 707 then calls for a vertical one.
    bool vertical = whole.cy > roomY;
    const bool horizontal = whole.cx + (vertical ? barX : 0) > roomX;
    vertical = vertical || (horizontal && whole.cy + barY > roomY);
    // Bars still showing from the last call rule out this early return, since they have to be
    // hidden below. A window that returns here also keeps its position.
    if (!vertical && !horizontal && !m_vertical && !m_horizontal) {
        RECT now{};
        GetWindowRect(m_dialog, &now);
        if (now.right - now.left == whole.cx && now.bottom - now.top == whole.cy)
            return; // it fits, and nothing has changed
    }
    const int cx = std::min<int>(roomX, whole.cx + (vertical ? barX : 0));
    const int cy = std::min<int>(roomY, whole.cy + (horizontal ? barY : 0));

    // Set before UpdateBars runs, because it and ScrollTo read these flags to decide which
    // directions may scroll.
    m_vertical = vertical;
    m_horizontal = horizontal;
    ShowScrollBar(m_dialog, SB_VERT, vertical ? TRUE : FALSE);
    ShowScrollBar(m_dialog, SB_HORZ, horizontal ? TRUE : FALSE);

    RECT at{};
    GetWindowRect(m_dialog, &at);
    // Pulls the window back inside the work area: with a work area from 0 to 1000 and cx 600, a
    // left edge at 700 becomes 400. The inner max keeps the upper bound from falling below the
    // lower, which std::clamp requires.
    const int x = std::clamp<int>(at.left, work.left, std::max<int>(work.left, work.right - cx));
    const int y = std::clamp<int>(at.top, work.top, std::max<int>(work.top, work.bottom - cy));
    SetWindowPos(m_dialog, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    // Comes after the resize because it measures the new client area.
    UpdateBars();
}

void CScreenFit::UpdateBars() {
    const SIZE client = Client(m_dialog);
    // Where the window grew, less to scroll.
    ScrollTo(std::min<int>(m_pos.x, std::max<int>(0, m_content.cx - client.cx)),
             std::min<int>(m_pos.y, std::max<int>(0, m_content.cy - client.cy)));
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    if (m_vertical) {
        // The range is inclusive and the page counts against it, so the thumb stops at nMax -
        // nPage + 1. Content of 900 in a client of 700 gives 899 - 700 + 1 = 200, the same limit
        // ScrollTo applies.
        info.nMax = m_content.cy - 1;
        info.nPage = static_cast<UINT>(client.cy);
        info.nPos = m_pos.y;
        SetScrollInfo(m_dialog, SB_VERT, &info, TRUE);
    }
    if (m_horizontal) {
        info.nMax = m_content.cx - 1;
        info.nPage = static_cast<UINT>(client.cx);
        info.nPos = m_pos.x;
        SetScrollInfo(m_dialog, SB_HORZ, &info, TRUE);
    }
}

// Callers may pass a position out of range: it is clamped here, and a direction without a bar is
// held at 0.
void CScreenFit::ScrollTo(int x, int y) {
    const SIZE client = Client(m_dialog);
    x = m_horizontal ? std::clamp<int>(x, 0, std::max<int>(0, m_content.cx - client.cx)) : 0;
    y = m_vertical ? std::clamp<int>(y, 0, std::max<int>(0, m_content.cy - client.cy)) : 0;
    if (x == m_pos.x && y == m_pos.y)
        return;
    // The distance is old minus new: going from 0 to 40 moves the controls up by 40. m_pos must
    // therefore change only after this call.
    ScrollWindowEx(m_dialog, m_pos.x - x, m_pos.y - y, nullptr, nullptr, nullptr, nullptr,
                   SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
    m_pos = POINT{x, y};
    if (m_vertical)
        SetScrollPos(m_dialog, SB_VERT, y, TRUE);
    if (m_horizontal)
        SetScrollPos(m_dialog, SB_HORZ, x, TRUE);
}

int CScreenFit::Line() const {
    // About one line of the dialog's text.
    return std::max(1, MulDiv(16, static_cast<int>(Dpi::OfWindow(m_dialog)), 96));
}

void CScreenFit::OnScroll(int bar, WORD code) {
    const bool vertical = bar == SB_VERT;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(m_dialog, bar, &info);
    const SIZE client = Client(m_dialog);
    const int page = vertical ? client.cy : client.cx;
    int pos = vertical ? m_pos.y : m_pos.x;
    switch (code) {
    case SB_LINEUP:
        pos -= Line();
        break;
    case SB_LINEDOWN:
        pos += Line();
        break;
    case SB_PAGEUP:
        pos -= page;
        break;
    case SB_PAGEDOWN:
        pos += page;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        // The position under a thumb still being dragged, which the bar's own nPos does not yet
        // show.
        pos = info.nTrackPos;
        break;
    case SB_TOP:
        pos = 0;
        break;
    case SB_BOTTOM:
        // Past the last position on purpose; ScrollTo brings it back to the end.
        pos = vertical ? m_content.cy : m_content.cx;
        break;
    default:
        return;
    }
    if (vertical)
        ScrollTo(m_pos.x, pos);
    else
        ScrollTo(pos, m_pos.y);
}

bool CScreenFit::OnWheel(short delta) {
    if (!m_vertical)
        return false;
    UINT lines = 3;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    // Fine-grained wheels send small deltas: they add up to a notch.
    m_wheelRest += delta;
    // Division truncates towards zero, so the remainder keeps its sign in either direction. Three
    // deltas of 50 make 150: one notch of 120, with 30 carried over.
    const int notches = m_wheelRest / WHEEL_DELTA;
    m_wheelRest -= notches * WHEEL_DELTA;
    // WHEEL_PAGESCROLL is a marker for a page per notch, not a line count, so it must not be
    // multiplied.
    const int step =
        lines == WHEEL_PAGESCROLL ? Client(m_dialog).cy : static_cast<int>(lines) * Line();
    ScrollTo(m_pos.x, m_pos.y - notches * step);
    return true;
}

void CScreenFit::ShowFocus() {
    if (!m_vertical && !m_horizontal)
        return;
    HWND focus = GetFocus();
    if (focus == nullptr || !IsChild(m_dialog, focus))
        return;
    // Ends because IsChild has shown that the dialog is among the ancestors.
    while (GetParent(focus) != m_dialog) // a combo box's edit, say
        focus = GetParent(focus);
    RECT r{};
    GetWindowRect(focus, &r);
    // Client coordinates already include the current scroll, so the distances below are added to
    // m_pos.
    MapWindowPoints(HWND_DESKTOP, m_dialog, reinterpret_cast<POINT*>(&r), 2);
    const SIZE client = Client(m_dialog);
    // Its far edge into view, then its near edge, which wins for a control larger than the view.
    int dx = std::max<int>(0, r.right - client.cx);
    // In a client 400 high, a control from 390 to 420 gives 20 and one from -30 to -10 gives -30.
    // One from 50 to 500 gives 100, cut to 50 so that its top shows.
    int dy = std::max<int>(0, r.bottom - client.cy);
    dx = std::min<int>(dx, r.left);
    dy = std::min<int>(dy, r.top);
    if (dx != 0 || dy != 0)
        ScrollTo(m_pos.x + dx, m_pos.y + dy);
}
