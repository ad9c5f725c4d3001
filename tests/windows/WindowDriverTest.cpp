// SPDX-License-Identifier: MIT
// xq520dbg.exe driven from another process through window messages alone, as a user's clicks
// and keys reach it: the layout against the template table, the tips, the system menu, the start
// state, the port button, every button against the simulator, the input refusals, the time-out box
// and the keys that end or do not end the program. The program is XQ520_DBG_EXE; the simulator's
// COM number is XQ520_COM; the tour writes the log pane's text to XQ520_TOUR_LOG.
#include "DialogTemplateBuilder.h"
#include "DialogTemplates.h"
#include "Lang.h"
#include "TextConvert.h"
#include "WideLayout.h"
#include "Win32Api.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr DWORD kWaitMs = 20000;

std::wstring Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? Utf8ToWide(value) : std::wstring();
}

// A Linux path as Wine's Z: drive shows it.
std::wstring WindowsPath(std::wstring path) {
    if (!path.empty() && path[0] == L'/') {
        for (wchar_t& c : path)
            if (c == L'/')
                c = L'\\';
        path = L"Z:" + path;
    }
    return path;
}

std::wstring Text(HWND window) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, kWaitMs, &length))
        return L"<no answer>";
    std::vector<wchar_t> buffer(length + 2);
    DWORD_PTR n = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()),
                        SMTO_NORMAL, kWaitMs, &n);
    return std::wstring(buffer.data(), n);
}

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

std::string Narrow(const std::wstring& text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n > 0 ? n : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], n, nullptr, nullptr);
    out.resize(out.size() - 1);
    return out;
}

// The log's lines, each without its line break and with its time stamp checked and cut off.
std::vector<std::wstring> LogLines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring line = text.substr(start, end - start);
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

bool Stamped(const std::wstring& line) {
    static const wchar_t shape[] = L"dd:dd:dd\t";
    if (line.size() < 9)
        return false;
    for (int i = 0; i < 9; ++i) {
        const bool digit = line[i] >= L'0' && line[i] <= L'9';
        if (shape[i] == L'd' ? !digit : line[i] != shape[i])
            return false;
    }
    return true;
}

template <class Done> bool WaitFor(Done done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

struct Box {
    HWND window = nullptr;
    std::wstring caption;
    std::wstring text;
};

// One run of xq520dbg.exe, ended at the end of the test.
class Program {
public:
    // arguments: what follows the program's name on its command line.
    explicit Program(const std::wstring& arguments = L"") {
        std::wstring command = L"\"" + WindowsPath(Env("XQ520_DBG_EXE")) + L"\"" + arguments;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &m_process))
            return;
        // This run's window, not one another run left behind.
        WaitFor([this] {
            m_dialog = nullptr;
            for (HWND w = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); w != nullptr;
                 w = FindWindowExW(nullptr, w, L"#32770", nullptr)) {
                DWORD pid = 0;
                GetWindowThreadProcessId(w, &pid);
                if (pid == m_process.dwProcessId && GetWindow(w, GW_OWNER) == nullptr)
                    m_dialog = w;
            }
            return m_dialog != nullptr && IsWindowVisible(m_dialog) &&
                   GetDlgItem(m_dialog, 1023) != nullptr;
        });
        m_thread = GetWindowThreadProcessId(m_dialog, nullptr);
    }
    ~Program() {
        if (m_process.hProcess == nullptr)
            return;
        if (IsWindow(m_dialog))
            PostMessageW(m_dialog, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(m_process.hProcess, kWaitMs) != WAIT_OBJECT_0)
            TerminateProcess(m_process.hProcess, 1);
        CloseHandle(m_process.hThread);
        CloseHandle(m_process.hProcess);
    }

    HWND Dialog() const { return m_dialog; }
    HANDLE Process() const { return m_process.hProcess; }
    HWND Item(int id) const { return GetDlgItem(m_dialog, id); }
    std::wstring ItemText(int id) const { return Text(Item(id)); }
    void SetText(int id, const std::wstring& text) const {
        SendMessageW(Item(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    // Returns once the window has handled everything sent before.
    void Sync() const {
        DWORD_PTR result = 0;
        SendMessageTimeoutW(m_dialog, WM_NULL, 0, 0, SMTO_NORMAL, kWaitMs, &result);
    }
    // A system menu command that opens no box: returns when it has run.
    void SystemCommand(WPARAM command) const {
        DWORD_PTR result = 0;
        SendMessageTimeoutW(m_dialog, WM_SYSCOMMAND, command, 0, SMTO_NORMAL, kWaitMs, &result);
    }
    // A press that opens no box: returns when its handler has run.
    void Press(int id) const {
        DWORD_PTR result = 0;
        SendMessageTimeoutW(Item(id), BM_CLICK, 0, 0, SMTO_NORMAL, kWaitMs, &result);
    }
    // A press that opens a box: the box, still open.
    Box PressForBox(int id) const {
        PostMessageW(Item(id), BM_CLICK, 0, 0);
        return WaitForBox();
    }
    // The box open now, if any.
    HWND OpenBox() const {
        HWND found = nullptr;
        EnumThreadWindows(
            m_thread,
            [](HWND window, LPARAM found) {
                if (ClassOf(window) == L"#32770" && IsWindowVisible(window) &&
                    GetWindow(window, GW_OWNER) != nullptr) {
                    *reinterpret_cast<HWND*>(found) = window;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&found));
        return found;
    }
    Box WaitForBox() const {
        Box box;
        WaitFor([&] { return (box.window = OpenBox()) != nullptr; });
        if (box.window == nullptr)
            return box;
        box.caption = Text(box.window);
        for (HWND child = GetWindow(box.window, GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT)) {
            if (ClassOf(child) == L"Static" && !Text(child).empty())
                box.text = Text(child);
        }
        return box;
    }
    HWND Owner(HWND window) const { return GetWindow(window, GW_OWNER); }
    void CloseBox(const Box& box) const {
        PostMessageW(box.window, WM_COMMAND, IDOK, 0);
        WaitFor([&] { return !IsWindow(box.window); });
        Sync();
    }
    HWND Focus() const {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        GetGUIThreadInfo(m_thread, &info);
        return info.hwndFocus;
    }
    void FocusItem(int id) const {
        SendMessageW(m_dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(id)), TRUE);
    }
    // A key as the keyboard delivers it: posted, so that it passes the dialog manager.
    void Key(int id, WPARAM key, UINT scanCode) const {
        const LPARAM down = 1 | static_cast<LPARAM>(scanCode) << 16;
        PostMessageW(Item(id), WM_KEYDOWN, key, down);
        PostMessageW(Item(id), WM_KEYUP, key, down | 0xC0000000);
        Drain();
        Drain(); // the characters the keys were translated into
    }
    void Char(int id, wchar_t c) const {
        PostMessageW(Item(id), WM_CHAR, c, 1);
        Drain();
    }
    // Returns once the window has handled every message posted before. A sent message would
    // overtake them: the marker is posted too, as the port list's last item's data, which the
    // program does not use.
    void Drain() const {
        static LPARAM marker = 0x5A5A0000;
        ++marker;
        PostMessageW(Item(1000), CB_SETITEMDATA, 31, marker);
        WaitFor([&] {
            return !IsWindow(m_dialog) || SendMessageW(Item(1000), CB_GETITEMDATA, 31, 0) == marker;
        });
    }
    std::vector<std::wstring> Log() const { return LogLines(ItemText(1023)); }
    void OpenPort() const {
        SendMessageW(Item(1000), CB_SETCURSEL, std::stoi(Env("XQ520_COM")) - 1, 0);
        Press(1001);
    }

private:
    PROCESS_INFORMATION m_process{};
    HWND m_dialog = nullptr;
    DWORD m_thread = 0;
};

constexpr int kCommandButtons[] = {1003, 1004, 1006, 1007, 1009, 1010,
                                   1012, 1015, 1020, 1014, 1017, 1016};

class Window : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(app.Dialog(), nullptr) << "xq520dbg.exe showed no window"; }
    Program app;
};

// Whether the program must use the wide layout: the template's window does not fit the work area
// of dialog's monitor and the wide one does. probe maps dialog units as the program's dialog.
bool WideExpected(HWND dialog, HWND probe) {
    const Res::DialogTemplate& table = Res::MainDialogTemplate();
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(dialog, MONITOR_DEFAULTTONEAREST), &monitor);
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_STYLE)) &
                        ~static_cast<DWORD>(WS_VSCROLL | WS_HSCROLL);
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_EXSTYLE));
    const auto fits = [&](int cx, int cy) {
        RECT r{0, 0, cx, cy};
        MapDialogRect(probe, &r);
        AdjustWindowRectEx(&r, style, FALSE, exStyle);
        return r.right - r.left <= monitor.rcWork.right - monitor.rcWork.left &&
               r.bottom - r.top <= monitor.rcWork.bottom - monitor.rcWork.top;
    };
    const Res::Placement wide = Res::WideLayoutSize();
    return !fits(table.cx, table.cy) && fits(wide.cx, wide.cy);
}

// Where control c lies: the template's place, or the wide layout's where that applies.
RECT Expected(const Res::ControlTemplate& c, bool wide) {
    const Res::Placement p = wide ? Res::WidePlacement(c) : Res::Placement{c.x, c.y, c.cx, c.cy};
    return RECT{p.x, p.y, p.cx, p.cy};
}

TEST_F(Window, ControlsLieWhereTheTemplateSaysInDialogUnits) {
    // A dialog of this process with the same font maps the template's units as the program must.
    const Res::DialogTemplate& table = Res::MainDialogTemplate();
    const std::vector<unsigned short> words = BuildDialogTemplate(
        table, {WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, FW_NORMAL, GB2312_CHARSET},
        {}, false);
    HWND probe = CreateDialogIndirectParamW(GetModuleHandleW(nullptr),
                                            reinterpret_cast<LPCDLGTEMPLATEW>(words.data()),
                                            nullptr, nullptr, 0);
    ASSERT_NE(probe, nullptr);
    const bool wide = WideExpected(app.Dialog(), probe);
    SCOPED_TRACE(wide ? "the wide layout" : "the template's layout");

    int i = 0;
    for (HWND child = GetWindow(app.Dialog(), GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT), ++i) {
        ASSERT_LT(i, table.count) << "more controls than the template has";
        const Res::ControlTemplate& c = table.controls[i];
        SCOPED_TRACE("control " + std::to_string(i + 1) + " (" + c.text + ")");
        // Position and size are mapped each on its own, as the dialog manager maps them.
        RECT want = Expected(c, wide);
        MapDialogRect(probe, &want);
        RECT got;
        GetWindowRect(child, &got);
        MapWindowPoints(HWND_DESKTOP, app.Dialog(), reinterpret_cast<POINT*>(&got), 2);
        EXPECT_EQ(got.left, want.left);
        EXPECT_EQ(got.top, want.top);
        // The lamp takes its icon's size; the combo box's cy is its opened list's height.
        if (c.id != 1021) {
            EXPECT_EQ(got.right - got.left, want.right);
        }
        if (c.id != 1021 && c.kind != Res::ControlKind::ComboBox) {
            EXPECT_EQ(got.bottom - got.top, want.bottom);
        }
        if (c.id != 0) {
            EXPECT_EQ(GetDlgCtrlID(child), c.id);
        }
        // Tab order and group starts come from the same table.
        const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
        EXPECT_EQ((style & WS_TABSTOP) != 0, (c.style & Res::kTabStop) != 0);
        EXPECT_EQ((style & WS_GROUP) != 0, (c.style & Res::kGroupStart) != 0);
    }
    EXPECT_EQ(i, table.count);
    EXPECT_EQ(ClassOf(app.Item(1023)), L"RichEdit20W");
    DestroyWindow(probe);
}

// Each control's place and size relative to the first control's, as the dialog manager maps the
// template with its face at pointSize (twice the template's: as at twice the DPI); scrolled is
// where the first control lies from where the template puts it.
void ExpectLayoutAt(HWND dialog, int pointSize, POINT& scrolled) {
    Res::DialogTemplate table = Res::MainDialogTemplate();
    table.pointSize = pointSize;
    const std::vector<unsigned short> words = BuildDialogTemplate(
        table, {WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, FW_NORMAL, GB2312_CHARSET},
        {}, false);
    HWND probe = CreateDialogIndirectParamW(GetModuleHandleW(nullptr),
                                            reinterpret_cast<LPCDLGTEMPLATEW>(words.data()),
                                            nullptr, nullptr, 0);
    ASSERT_NE(probe, nullptr);
    const bool wide = WideExpected(dialog, probe);
    POINT origin{};
    int i = 0;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT), ++i) {
        ASSERT_LT(i, table.count);
        const Res::ControlTemplate& c = table.controls[i];
        SCOPED_TRACE("control " + std::to_string(i + 1) + " (" + c.text + ")");
        RECT want = Expected(c, wide);
        MapDialogRect(probe, &want);
        RECT got;
        GetWindowRect(child, &got);
        MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&got), 2);
        if (i == 0)
            origin = POINT{got.left - want.left, got.top - want.top};
        EXPECT_EQ(got.left - origin.x, want.left);
        EXPECT_EQ(got.top - origin.y, want.top);
        if (c.id != 1021) {
            EXPECT_EQ(got.right - got.left, want.right);
        }
        if (c.id != 1021 && c.kind != Res::ControlKind::ComboBox) {
            EXPECT_EQ(got.bottom - got.top, want.bottom);
        }
        EXPECT_EQ(GetParent(child), dialog);
        if (c.id != 0) {
            EXPECT_EQ(GetDlgItem(dialog, c.id), child);
        }
    }
    EXPECT_EQ(i, table.count);
    DestroyWindow(probe);
    scrolled = origin;
}

bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Inside the view; one larger than the view (the clear button at 300 %) from its near edge on.
bool InView(const RECT& item, const RECT& view) {
    const auto axis = [](LONG low, LONG high, LONG from, LONG to) {
        return high - low <= to - from ? low >= from && high <= to : low == from;
    };
    return axis(item.left, item.right, view.left, view.right) &&
           axis(item.top, item.bottom, view.top, view.bottom);
}

RECT ClientOnScreen(HWND window) {
    RECT r;
    GetClientRect(window, &r);
    MapWindowPoints(window, HWND_DESKTOP, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// WM_DPICHANGED as the system sends it: the new DPI and the suggested window rectangle, which
// lives in the program's memory.
void ChangeDpi(HWND dialog, UINT dpi, const RECT& suggested) {
    DWORD pid = 0;
    GetWindowThreadProcessId(dialog, &pid);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, pid);
    ASSERT_NE(process, nullptr);
    void* remote = VirtualAllocEx(process, nullptr, sizeof suggested, MEM_COMMIT | MEM_RESERVE,
                                  PAGE_READWRITE);
    ASSERT_NE(remote, nullptr);
    WriteProcessMemory(process, remote, &suggested, sizeof suggested, nullptr);
    DWORD_PTR result = 0;
    SendMessageTimeoutW(dialog, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                        reinterpret_cast<LPARAM>(remote), SMTO_NORMAL, kWaitMs, &result);
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
}

// On whatever screen and DPI the stage runs: the window within the work area, and every control,
// the clear button at the bottom too, brought into view by the focus.
TEST_F(Window, WholeWindowReachableOnThisScreen) {
    HWND dialog = app.Dialog();
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(dialog, MONITOR_DEFAULTTONEAREST), &monitor);
    RECT window;
    GetWindowRect(dialog, &window);
    EXPECT_TRUE(Inside(window, monitor.rcWork));
    for (const int id : {1026, 1024, 1023, 1000, 1001}) {
        app.FocusItem(id);
        app.Drain();
        RECT item;
        GetWindowRect(app.Item(id), &item);
        EXPECT_TRUE(InView(item, ClientOnScreen(dialog))) << id << " is not in view";
    }
}

// At twice the DPI the dialog outgrows this screen: it keeps to the work area, its own client
// area scrolls (the focus and the wheel move it), and every control stays where a dialog made at
// that DPI puts it. Back at the first DPI it is the window it was.
TEST_F(Window, FollowsDpiChangesAndScrollsWhereItDoesNotFit) {
    const Res::DialogTemplate& table = Res::MainDialogTemplate();
    HWND dialog = app.Dialog();
    HDC screen = GetDC(nullptr);
    const UINT dpi = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSY));
    ReleaseDC(nullptr, screen);
    RECT first;
    GetWindowRect(dialog, &first);
    RECT led;
    GetWindowRect(app.Item(1021), &led);
    const LONG lamp = led.right - led.left;
    EXPECT_EQ(lamp, MulDiv(16, static_cast<int>(dpi), 96));
    // None where the window fits this screen (at 96 DPI), the vertical one where it does not.
    const LONG_PTR bars = GetWindowLongPtrW(dialog, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL);

    const RECT twice{first.left + 8, first.top + 8, first.left + 8 + 2 * (first.right - first.left),
                     first.top + 8 + 2 * (first.bottom - first.top)};
    ChangeDpi(dialog, 2 * dpi, twice);
    POINT scrolled{};
    ExpectLayoutAt(dialog, 2 * table.pointSize, scrolled);
    GetWindowRect(app.Item(1021), &led);
    EXPECT_EQ(led.right - led.left, 2 * lamp);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(dialog, MONITOR_DEFAULTTONEAREST), &monitor);
    RECT now;
    GetWindowRect(dialog, &now);
    EXPECT_TRUE(Inside(now, monitor.rcWork));
    EXPECT_NE(GetWindowLongPtrW(dialog, GWL_STYLE) & WS_VSCROLL, 0);

    // Tab's way to the clear button at the bottom right, then back to the port list.
    for (const int id : {1026, 1000}) {
        app.FocusItem(id);
        app.Drain();
        RECT item;
        GetWindowRect(app.Item(id), &item);
        EXPECT_TRUE(InView(item, ClientOnScreen(dialog))) << id << " is not in view";
    }
    RECT before, after;
    GetWindowRect(app.Item(1000), &before);
    PostMessageW(dialog, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
    app.Drain();
    GetWindowRect(app.Item(1000), &after);
    EXPECT_LT(after.top, before.top) << "the wheel did not scroll";
    EXPECT_EQ(after.left, before.left);

    ChangeDpi(dialog, dpi, first);
    ExpectLayoutAt(dialog, table.pointSize, scrolled);
    EXPECT_EQ(scrolled.x, 0) << "not scrolled back";
    EXPECT_EQ(scrolled.y, 0) << "not scrolled back";
    GetWindowRect(dialog, &now);
    EXPECT_TRUE(EqualRect(&now, &first));
    EXPECT_EQ(GetWindowLongPtrW(dialog, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL), bars);
    GetWindowRect(app.Item(1021), &led);
    EXPECT_EQ(led.right - led.left, lamp);
}

// After every press, with no scrolling: the window within the work area without scroll bars, every
// button and the log pane inside its client area, and the log's newest line shown. The stage runs
// this on the screens and scales a user has (1366x768 at 100 % and 125 %, 1920x1080 at 125 % to
// 175 %); on a screen where even the wide layout does not fit, it does not apply.
TEST_F(Window, EveryButtonAndTheNewestLogLineShowAfterEachPress) {
    HWND dialog = app.Dialog();
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(dialog, MONITOR_DEFAULTTONEAREST), &monitor);
    const auto expectAllShown = [&](const char* after) {
        SCOPED_TRACE(std::string("after ") + after);
        RECT window;
        GetWindowRect(dialog, &window);
        EXPECT_TRUE(Inside(window, monitor.rcWork));
        EXPECT_EQ(GetWindowLongPtrW(dialog, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL), 0)
            << "the window scrolls";
        const RECT client = ClientOnScreen(dialog);
        for (const int id : {1001, 1003, 1004, 1006, 1007, 1009, 1010, 1012, 1015, 1020, 1014, 1017,
                             1016, 1026, 1023}) {
            RECT item;
            GetWindowRect(app.Item(id), &item);
            EXPECT_TRUE(Inside(item, client)) << id << " is not on screen";
        }
        // The newest line's first character lies within the log pane's text area.
        HWND log = app.Item(1023);
        const LRESULT lines = SendMessageW(log, EM_GETLINECOUNT, 0, 0);
        LRESULT last = lines - 1;
        while (last > 0 &&
               SendMessageW(log, EM_LINELENGTH, SendMessageW(log, EM_LINEINDEX, last, 0), 0) == 0)
            --last;
        const LRESULT at = SendMessageW(log, EM_LINEINDEX, last, 0);
        const LRESULT pos = SendMessageW(log, EM_POSFROMCHAR, at, 0);
        RECT text;
        SendMessageW(log, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text));
        const POINT p{static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos))};
        EXPECT_TRUE(last > 0 || lines > 0);
        EXPECT_TRUE(PtInRect(&text, p))
            << "line " << last << " of " << lines << " is at " << p.x << "," << p.y;
    };
    app.OpenPort();
    expectAllShown("opening the port");
    const std::wstring name = L"\\SHOW.TXT";
    struct Step {
        int field;
        const wchar_t* input;
        int button;
        const char* label;
    };
    const Step steps[] = {
        {0, L"", 1003, "version"},
        {1008, L"55", 1004, "test"},
        {1022, L"6", 1006, "mode"},
        {0, L"", 1007, "interrupt status"},
        {0, L"", 1009, "disk"},
        {0, L"", 1010, "disk ready"},
        {1011, name.c_str(), 1012, "create"},
        {1013, name.c_str(), 1015, "open"},
        {1019, L"0", 1020, "offset"},
        {1024, L"hello", 1014, "write"},
        {0, L"", 1020, "offset again"},
        {1018, L"5", 1017, "read"},
        {0, L"", 1016, "close"},
    };
    for (const Step& step : steps) {
        if (step.field != 0)
            app.SetText(step.field, step.input);
        app.Press(step.button);
        app.Sync();
        expectAllShown(step.label);
    }
}

TEST_F(Window, TwelveCommandButtonsHaveTheirTips) {
    struct Tip {
        int id;
        const wchar_t* text;
    };
    const Tip want[] = {
        {1003, L"获取固件版本号"},
        {1004, L"写入测试数据 返回测试数据按位取反"},
        {1006, L"3为SD卡模式 6为U盘模式"},
        {1007, L"获取中断状态"},
        {1009, L"检测磁盘连接状态 该命令不支持SD卡模式"},
        {1010, L"检测磁盘是否准备就绪 并返回磁盘信息"},
        {1012, L"创建文件 只演示根目录下创建文件 文件名必须为8+3格式 字母必须大写 文件名例子： "
               L"\\ABC.TXT"},
        {1015, L"打开文件 只演示根目录下打开文件 文件名必须为8+3格式 字母必须大写 文件名例子： "
               L"\\ABC.TXT"},
        {1020, L"设置读写文件的偏移指针 0-0xffffffff"},
        {1014, L"按字节方式写文件 每次最多写入 1024 字节"},
        {1017, L"按字节方式读文件 每次最多读入 1024 字节"},
        {1016, L"关闭文件"},
    };
    HWND tip = nullptr;
    for (HWND w = FindWindowExW(nullptr, nullptr, TOOLTIPS_CLASSW, nullptr); w != nullptr;
         w = FindWindowExW(nullptr, w, TOOLTIPS_CLASSW, nullptr)) {
        if (GetWindow(w, GW_OWNER) == app.Dialog())
            tip = w;
    }
    ASSERT_NE(tip, nullptr) << "no tooltip control owned by the dialog";
    EXPECT_EQ(SendMessageW(tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 400);
    EXPECT_EQ(SendMessageW(tip, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 4000);
    EXPECT_EQ(SendMessageW(tip, TTM_GETDELAYTIME, TTDT_RESHOW, 0), 80);
    EXPECT_EQ(SendMessageW(tip, TTM_GETMAXTIPWIDTH, 0, 0), 200);
    ASSERT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 12);

    // The tool records live in the program: read them through memory of its own.
    DWORD pid = 0;
    GetWindowThreadProcessId(tip, &pid);
    HANDLE process =
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    ASSERT_NE(process, nullptr);
    auto* remote = static_cast<char*>(
        VirtualAllocEx(process, nullptr, 8192, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    ASSERT_NE(remote, nullptr);
    for (int i = 0; i < 12; ++i) {
        TOOLINFOW info{};
        info.cbSize = sizeof info;
        info.lpszText = reinterpret_cast<wchar_t*>(remote + 1024);
        std::vector<wchar_t> text(2048, L'\0');
        WriteProcessMemory(process, remote + 1024, text.data(), 4096, nullptr);
        WriteProcessMemory(process, remote, &info, sizeof info, nullptr);
        ASSERT_TRUE(SendMessageW(tip, TTM_ENUMTOOLSW, i, reinterpret_cast<LPARAM>(remote)));
        ReadProcessMemory(process, remote, &info, sizeof info, nullptr);
        ReadProcessMemory(process, remote + 1024, text.data(), 4094, nullptr);
        SCOPED_TRACE("tool " + std::to_string(i));
        EXPECT_EQ(info.uFlags & TTF_IDISHWND, static_cast<UINT>(TTF_IDISHWND));
        EXPECT_EQ(reinterpret_cast<HWND>(info.uId), app.Item(want[i].id));
        EXPECT_EQ(std::wstring(text.data()), want[i].text);
    }
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
}

TEST_F(Window, SystemMenuItemOpensTheAboutBox) {
    // The menu itself lives in the program's process; its About command is 16.
    PostMessageW(app.Dialog(), WM_SYSCOMMAND, 0x0010, 0);
    const Box about = app.WaitForBox();
    ASSERT_NE(about.window, nullptr);
    EXPECT_EQ(about.caption, L"关于");
    EXPECT_EQ(Text(GetDlgItem(about.window, 1029)), L"xq520dbg v1.0");
    EXPECT_EQ(app.Owner(about.window), app.Dialog());
    // Centred on the main window, as a dialog framework centres a dialog on its owner.
    RECT box, main;
    GetWindowRect(about.window, &box);
    GetWindowRect(app.Dialog(), &main);
    EXPECT_NEAR(box.left + box.right, main.left + main.right, 2);
    EXPECT_NEAR(box.top + box.bottom, main.top + main.bottom, 2);
    app.CloseBox(about);
    EXPECT_TRUE(IsWindow(app.Dialog()));
}

TEST_F(Window, StartsClosedWithItsDefaults) {
    EXPECT_EQ(Text(app.Dialog()), L"xq520dbg v1.0");
    for (const int id : kCommandButtons) {
        EXPECT_FALSE(IsWindowEnabled(app.Item(id))) << id;
    }
    for (const int id : {1001, 1026, 1000, 1008, 1022, 1011, 1013, 1019, 1024, 1018}) {
        EXPECT_TRUE(IsWindowEnabled(app.Item(id))) << id;
    }
    ASSERT_EQ(SendMessageW(app.Item(1000), CB_GETCOUNT, 0, 0), 32);
    EXPECT_EQ(SendMessageW(app.Item(1000), CB_GETCURSEL, 0, 0), 0);
    for (const int n : {1, 9, 10, 32}) {
        wchar_t item[32] = {};
        SendMessageW(app.Item(1000), CB_GETLBTEXT, n - 1, reinterpret_cast<LPARAM>(item));
        EXPECT_EQ(std::wstring(item), L"COM " + std::to_wstring(n));
    }
    EXPECT_EQ(app.ItemText(1008), L"55");
    EXPECT_EQ(app.ItemText(1022), L"6");
    EXPECT_EQ(app.ItemText(1019), L"0");
    EXPECT_EQ(app.ItemText(1018), L"1");
    EXPECT_EQ(app.ItemText(1001), L"打开串口(&O)");
}

// The lamp's colour as the screen shows it, at the centre of the LED control.
COLORREF LampColour(HWND led) {
    RECT r;
    GetWindowRect(led, &r);
    HDC screen = GetDC(nullptr);
    const COLORREF colour = GetPixel(screen, (r.left + r.right) / 2 - 1, (r.top + r.bottom) / 2);
    ReleaseDC(nullptr, screen);
    return colour;
}

TEST_F(Window, PortButtonSwitchesTitleCaptionButtonsAndLamp) {
    HWND led = app.Item(1021);
    const auto dark = reinterpret_cast<HICON>(SendMessageW(led, STM_GETICON, 0, 0));
    ASSERT_NE(dark, nullptr);
    app.OpenPort();
    const std::wstring com = Env("XQ520_COM");
    EXPECT_EQ(Text(app.Dialog()), L"xq520dbg v1.0 - COM" + com + L"(9600,8,N,1)");
    EXPECT_EQ(app.ItemText(1001), L"关闭串口(&O)");
    for (const int id : kCommandButtons) {
        EXPECT_TRUE(IsWindowEnabled(app.Item(id))) << id;
    }
    const auto bright = reinterpret_cast<HICON>(SendMessageW(led, STM_GETICON, 0, 0));
    EXPECT_NE(bright, nullptr);
    EXPECT_NE(bright, dark);
    UpdateWindow(led);
    WaitFor([&] { return GetGValue(LampColour(led)) == 255; });
    EXPECT_EQ(LampColour(led), RGB(0, 255, 0));

    app.Press(1001);
    EXPECT_EQ(Text(app.Dialog()), L"xq520dbg v1.0");
    EXPECT_EQ(app.ItemText(1001), L"打开串口(&C)");
    for (const int id : kCommandButtons) {
        EXPECT_FALSE(IsWindowEnabled(app.Item(id))) << id;
    }
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(led, STM_GETICON, 0, 0)), dark);
    WaitFor([&] { return GetGValue(LampColour(led)) == 128; });
    EXPECT_EQ(LampColour(led), RGB(0, 128, 0));
}

// Every button in the order of the window's groups, with the Linux tour's inputs and the window's
// options in XQ520_TOUR_ARGS (the line view's --bytes); the log pane's text goes to XQ520_TOUR_LOG
// for the comparison with the Linux window's.
TEST(WindowTour, EveryButtonInGroupOrder) {
    const std::wstring arguments = Env("XQ520_TOUR_ARGS");
    Program app(arguments.empty() ? L"" : L" " + arguments);
    ASSERT_NE(app.Dialog(), nullptr) << "xq520dbg.exe showed no window";
    app.OpenPort();
    ASSERT_TRUE(IsWindowEnabled(app.Item(1003)));
    const std::wstring name = L"\\DEMO.TXT";
    std::wstring text = Env("XQ520_TOUR_TEXT");
    // The field's line breaks are CR LF.
    for (std::size_t at = 0; (at = text.find(L'\n', at)) != std::wstring::npos; at += 2)
        text.insert(at, 1, L'\r');
    struct Step {
        int field;
        std::wstring input;
        int button;
    };
    const Step steps[] = {
        {0, L"", 1003},     {1008, L"55", 1004}, {1022, L"6", 1006}, {0, L"", 1007},
        {0, L"", 1009},     {0, L"", 1010},      {1011, name, 1012}, {1013, name, 1015},
        {1019, L"0", 1020}, {1024, text, 1014},  {0, L"", 1020},     {1018, L"64", 1017},
        {0, L"", 1016},
    };
    for (const Step& step : steps) {
        if (step.field != 0)
            app.SetText(step.field, step.input);
        app.Press(step.button);
        ASSERT_TRUE(IsWindowEnabled(app.Item(step.button)));
    }
    app.Sync();
    const std::wstring log = app.ItemText(1023);
    int stamped = 0;
    for (const std::wstring& line : LogLines(log))
        stamped += Stamped(line) ? 1 : 0;
    EXPECT_EQ(stamped, 13);
    const std::wstring out = WindowsPath(Env("XQ520_TOUR_LOG"));
    ASSERT_FALSE(out.empty()) << "XQ520_TOUR_LOG is not set";
    FILE* file = _wfopen(out.c_str(), L"wb");
    ASSERT_NE(file, nullptr);
    const std::string utf8 = Narrow(log);
    std::fwrite(utf8.data(), 1, utf8.size(), file);
    std::fclose(file);
}

// A refused input: the box with its text, the field reset only once the box has closed, the focus
// on the field, nothing logged.
TEST_F(Window, RefusedInputsShowTheirBoxAndFocusTheField) {
    struct Case {
        int field;
        const wchar_t* input;
        int button;
        const wchar_t* box;
        const wchar_t* after;
    };
    const Case cases[] = {
        {1008, L"zz", 1004, L"输入范围： 0 1 2 ... fe ff", L""},
        {1008, L"-1", 1004, L"输入范围： 0 1 2 ... fe ff", L""},
        {1022, L"100", 1006, L"输入范围: 0 1 2 ... fe ff", L" "},
        {1019, L"9999999999", 1020, L"输入数据错误", L""},
        {1018, L"x", 1017, L"输入数据错误", L""},
        {1018, L"1025", 1017, L"每次最多读取字节数：1024", L"1025"},
    };
    app.OpenPort();
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.input));
        app.SetText(c.field, c.input);
        const Box box = app.PressForBox(c.button);
        ASSERT_NE(box.window, nullptr);
        EXPECT_EQ(box.text, c.box);
        EXPECT_EQ(box.caption, L"xq520dbg");
        EXPECT_EQ(app.Owner(box.window), app.Dialog());
        EXPECT_EQ(app.ItemText(c.field), c.input); // not before the box has closed
        app.CloseBox(box);
        EXPECT_EQ(app.ItemText(c.field), c.after);
        EXPECT_EQ(app.Focus(), app.Item(c.field));
    }
    EXPECT_EQ(app.ItemText(1023), L"");
}

// An empty or bad field: its prompt as a stamped line, the focus on the field, its text kept.
TEST_F(Window, EmptyFieldsAndBadNamesAreLoggedWithTheFocusOnTheField) {
    struct Case {
        int field;
        const wchar_t* input;
        int button;
        const wchar_t* line;
    };
    const Case cases[] = {
        {1008, L"", 1004, L"请输入测试命令数据"},
        {1022, L"", 1006, L"请输入要设置的模式值"},
        {1011, L"", 1012, L"请输入文件名 8+3格式 字母必须大写"},
        {1011, L"ABC.TXT", 1012, L"文件名非法 必须与 / 或 \\ 字符开始"},
        {1013, L"\\abc.txt", 1015, L"文件名非法 字母必须大写"},
        {1019, L"", 1020, L"请输入文件文件偏移"},
        {1024, L"", 1014, L"请输入要写入的数据"},
        {1018, L"", 1017, L"请输入需要读取的字节数"},
    };
    app.OpenPort();
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.line));
        app.FocusItem(1001);
        app.SetText(c.field, c.input);
        app.Press(c.button);
        const std::vector<std::wstring> log = app.Log();
        ASSERT_GE(log.size(), 1u);
        const std::wstring& last =
            log.size() >= 2 && log.back().empty() ? log[log.size() - 2] : log.back();
        ASSERT_TRUE(Stamped(last));
        EXPECT_EQ(last.substr(9), c.line);
        EXPECT_EQ(app.Focus(), app.Item(c.field));
        EXPECT_EQ(app.ItemText(c.field), c.input);
    }
}

TEST_F(Window, EnterKeepsTheProgramEscapeEndsIt) {
    constexpr UINT kEnter = 0x1C, kEscape = 0x01;
    app.FocusItem(1011);
    app.Key(1011, VK_RETURN, kEnter);
    ASSERT_TRUE(IsWindow(app.Dialog())) << "Enter in a field ended the program";
    app.FocusItem(1000);
    app.Key(1000, VK_RETURN, kEnter);
    ASSERT_TRUE(IsWindow(app.Dialog())) << "Enter on the port list ended the program";
    // Enter on a push button presses it: the clear button empties the log.
    app.OpenPort();
    app.Press(1003);
    ASSERT_FALSE(app.ItemText(1023).empty());
    app.FocusItem(1026);
    app.Key(1026, VK_RETURN, kEnter);
    EXPECT_EQ(app.ItemText(1023), L"");
    EXPECT_TRUE(IsWindow(app.Dialog()));
    // Enter in the write field is a line break.
    app.FocusItem(1024);
    app.SetText(1024, L"");
    app.Char(1024, L'A');
    app.Key(1024, VK_RETURN, kEnter);
    app.Char(1024, L'B');
    // Ctrl+Enter arrives as a line feed character: a line break too.
    app.Char(1024, L'\n');
    app.Char(1024, L'C');
    EXPECT_EQ(app.ItemText(1024), L"A\r\nB\r\nC");
    EXPECT_EQ(app.ItemText(1025), L"字节写 - [ 7 ]");
    EXPECT_TRUE(IsWindow(app.Dialog()));

    app.FocusItem(1011);
    PostMessageW(app.Item(1011), WM_KEYDOWN, VK_ESCAPE, 1 | kEscape << 16);
    EXPECT_EQ(WaitForSingleObject(app.Process(), kWaitMs), WAIT_OBJECT_0);
}

// The log pane's menu opens on the right button's press with the focus on the pane; its
// commands select all and clear, as the clear button does.
TEST_F(Window, LogPaneMenuSelectsAllAndClears) {
    app.OpenPort();
    app.Press(1003);
    app.Press(1007);
    HWND pane = app.Item(1023);
    const std::wstring text = app.ItemText(1023);
    ASSERT_FALSE(text.empty());

    PostMessageW(pane, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 20));
    HWND menu = nullptr;
    WaitFor([&] {
        menu = FindWindowW(L"#32768", nullptr);
        return menu != nullptr && IsWindowVisible(menu);
    });
    ASSERT_NE(menu, nullptr) << "no menu opened";
    EXPECT_EQ(app.Focus(), pane);
    PostMessageW(pane, WM_KEYDOWN, VK_ESCAPE, 1 | 0x01 << 16);
    WaitFor([&] { return !IsWindowVisible(menu); });
    app.Sync();

    SendMessageW(pane, WM_COMMAND, 1102, 0); // select all
    const auto selection = static_cast<DWORD>(SendMessageW(pane, EM_GETSEL, 0, 0));
    EXPECT_EQ(LOWORD(selection), 0u);
    EXPECT_GT(HIWORD(selection), 20u);       // two lines
    SendMessageW(pane, WM_COMMAND, 1100, 0); // clear
    EXPECT_EQ(app.ItemText(1023), L"");
    EXPECT_TRUE(IsWindow(app.Dialog()));
}

// Against a chip that never answers.
TEST_F(Window, SilentChipShowsTheTimeoutBoxAndLogsNothing) {
    app.OpenPort();
    const Box box = app.PressForBox(1003);
    ASSERT_NE(box.window, nullptr);
    EXPECT_EQ(box.text, L"读串口超时 请检测硬件连接");
    EXPECT_EQ(box.caption, L"xq520dbg");
    EXPECT_EQ(app.Owner(box.window), app.Dialog());
    app.CloseBox(box);
    EXPECT_EQ(app.ItemText(1023), L"");
    EXPECT_TRUE(IsWindowEnabled(app.Item(1003)));
    EXPECT_EQ(app.ItemText(1001), L"关闭串口(&O)");
}

// The line over the network drops (ser2net killed) and comes back on the same port: the press in
// between shows the box that says the next press reconnects, and logs the failure; once the line
// is back, the next press reopens the port, logs it and gets its answer, with no press of the port
// button. Run by window-recovery-wine-test.sh, which serves the line and kills and restarts it
// when asked through files.
TEST_F(Window, RecoversOnTheNextPressWhenTheLineIsBack) {
    const auto request = [](const char* variable) {
        const HANDLE marker = CreateFileA(std::getenv(variable), GENERIC_WRITE, 0, nullptr,
                                          CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        CloseHandle(marker);
        return marker != INVALID_HANDLE_VALUE;
    };
    const auto lastLine = [&] {
        const std::vector<std::wstring> log = app.Log();
        const std::wstring last = log.size() >= 2 && log.back().empty() ? log[log.size() - 2]
                                  : log.empty()                         ? L""
                                                                        : log.back();
        return Stamped(last) ? last.substr(9) : L"<unstamped> " + last;
    };
    ASSERT_NE(std::getenv("XQ520_RESTARTED"), nullptr) << "run by window-recovery-wine-test.sh";
    const std::wstring com = Env("XQ520_COM");
    app.OpenPort();
    app.Press(1003);
    ASSERT_EQ(lastLine(), L"版本号： 67(0x43)");

    ASSERT_TRUE(request("XQ520_KILL_REQUEST"));
    ASSERT_TRUE(WaitFor(
        [] { return GetFileAttributesA(std::getenv("XQ520_KILLED")) != INVALID_FILE_ATTRIBUTES; }));
    const Box lost = app.PressForBox(1003);
    ASSERT_NE(lost.window, nullptr);
    EXPECT_EQ(lost.text.rfind(L"串口操作：", 0), 0u) << Narrow(lost.text);
    const std::wstring reconnects = L"\n下次操作时将重新打开串口";
    EXPECT_TRUE(
        lost.text.size() > reconnects.size() &&
        lost.text.compare(lost.text.size() - reconnects.size(), reconnects.size(), reconnects) == 0)
        << Narrow(lost.text);
    app.CloseBox(lost);
    EXPECT_EQ(lastLine().rfind(L"串口出错：", 0), 0u) << Narrow(lastLine());

    ASSERT_TRUE(request("XQ520_RESTART_REQUEST"));
    ASSERT_TRUE(WaitFor([] {
        return GetFileAttributesA(std::getenv("XQ520_RESTARTED")) != INVALID_FILE_ATTRIBUTES;
    }));
    app.Press(1003);
    const std::vector<std::wstring> log = app.Log();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(lastLine(), L"版本号： 67(0x43)");
    const std::wstring& reopened = log.back().empty() ? log[log.size() - 3] : log[log.size() - 2];
    EXPECT_EQ(Stamped(reopened) ? reopened.substr(9) : reopened, L"重新打开串口 COM" + com);
    EXPECT_EQ(app.ItemText(1001), L"关闭串口(&O)");
}

// The registry value the window keeps its line view's choice in; empty when there is none.
std::wstring ShowBytesSetting() {
    wchar_t data[16] = {};
    DWORD size = sizeof data;
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\xq520dbg", L"ShowBytes", RRF_RT_REG_SZ, nullptr,
                     data, &size) != ERROR_SUCCESS)
        return L"";
    return data;
}

std::string FileText(const std::wstring& path) {
    std::string text;
    if (FILE* file = _wfopen(path.c_str(), L"rb")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            text.append(buffer, n);
        std::fclose(file);
    }
    return text;
}

// The system menu's two workbench items: the line view shows each exchange's bytes under its
// line and is remembered in the registry; the log file, chosen in the save dialog, gets the pane's
// lines and its name in the title until it is chosen again.
TEST_F(Window, SystemMenuShowsBytesAndLogsToAFile) {
    app.OpenPort();
    const std::wstring title = Text(app.Dialog());
    app.SystemCommand(0x0020);
    EXPECT_EQ(ShowBytesSetting(), L"1");
    app.Press(1003);
    std::vector<std::wstring> log = app.Log();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0].substr(9), L"版本号： 67(0x43)");
    EXPECT_EQ(log[1], L"    → 57 AB 01");
    EXPECT_EQ(log[2].rfind(L"    ← 43  (", 0), 0u) << Narrow(log[2]);

    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    const std::wstring path = std::wstring(folder) + L"xq520-workbench.log";
    DeleteFileW(path.c_str());
    PostMessageW(app.Dialog(), WM_SYSCOMMAND, 0x0030, 0);
    const Box ask = app.WaitForBox();
    ASSERT_NE(ask.window, nullptr) << "no save dialog";
    // The file name field: the Explorer dialog's combo box (its edit) or the old dialog's edit.
    HWND name = GetDlgItem(ask.window, 0x047C);
    if (name != nullptr && FindWindowExW(name, nullptr, L"Edit", nullptr) != nullptr)
        name = FindWindowExW(name, nullptr, L"Edit", nullptr);
    if (name == nullptr)
        name = GetDlgItem(ask.window, 0x0480);
    ASSERT_NE(name, nullptr) << "no file name field";
    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    PostMessageW(ask.window, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([&] { return Text(app.Dialog()) == title + L" - xq520-workbench.log"; }))
        << Narrow(Text(app.Dialog()));

    SendMessageW(app.Item(1023), WM_COMMAND, 1100, 0); // the pane cleared, the file not
    app.Press(1007);
    app.Press(1009);
    std::wstring pane;
    for (const std::wstring& line : app.Log())
        pane += line.empty() ? L"" : line + L"\n";
    // A new file starts with the UTF-8 mark, so that Notepad reads it as UTF-8.
    EXPECT_EQ(FileText(path), "\xEF\xBB\xBF" + Narrow(pane));
    EXPECT_NE(pane.find(L"    → 57 AB 22\n"), std::wstring::npos) << Narrow(pane);

    app.SystemCommand(0x0030);
    EXPECT_EQ(Text(app.Dialog()), title);
    app.SystemCommand(0x0020);
    EXPECT_EQ(ShowBytesSetting(), L"0");
    DeleteFileW(path.c_str());
}

// The command line starts the workbench without the menu: the line view for this run only (the
// registry keeps what the menu chose) and the log file, named in the title.
TEST(WindowOptions, BytesAndLogFromTheCommandLine) {
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    const std::wstring path = std::wstring(folder) + L"xq520 选项.log";
    DeleteFileW(path.c_str());
    // Gone after the window (declared before it, so ended after it), however the test ends: the
    // installer's test, later in the same prefix, counts every file named after the program.
    struct Removed {
        const std::wstring& path;
        ~Removed() { DeleteFileW(path.c_str()); }
    } removed{path};
    // A file that is there is appended to, without a second mark.
    if (FILE* earlier = _wfopen(path.c_str(), L"wb")) {
        std::fputs("earlier\n", earlier);
        std::fclose(earlier);
    }
    const std::wstring chosen = ShowBytesSetting();
    Program app(L" --bytes --log \"" + path + L"\"");
    ASSERT_NE(app.Dialog(), nullptr) << "xq520dbg.exe showed no window";
    EXPECT_EQ(Text(app.Dialog()), L"xq520dbg v1.0 - xq520 选项.log");
    app.OpenPort();
    app.Press(1003);
    const std::vector<std::wstring> log = app.Log();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[1], L"    → 57 AB 01");
    std::wstring pane;
    for (const std::wstring& line : log)
        pane += line.empty() ? L"" : line + L"\n";
    EXPECT_EQ(FileText(path), "earlier\n" + Narrow(pane));
    EXPECT_EQ(ShowBytesSetting(), chosen);
}

// A log file on a full disk (Wine's Z:\dev\full opens and refuses every write): one box with the
// system's reason, the file let go, and the window goes on as before.
TEST(WindowOptions, FullDiskBoxesOnceAndTheWindowGoesOn) {
    Program app(L" --log Z:\\dev\\full");
    ASSERT_NE(app.Dialog(), nullptr) << "xq520dbg.exe showed no window";
    ASSERT_EQ(Text(app.Dialog()), L"xq520dbg v1.0 - full");
    app.OpenPort();
    const Box box = app.PressForBox(1003);
    ASSERT_NE(box.window, nullptr) << "no box for the full disk";
    const std::wstring head = L"写日志文件 full 失败，已停止记录\n";
    EXPECT_EQ(box.text.substr(0, head.size()), head) << Narrow(box.text);
    EXPECT_GT(box.text.size(), head.size()) << "no reason given";
    EXPECT_EQ(box.caption, L"xq520dbg");
    app.CloseBox(box);
    EXPECT_EQ(Text(app.Dialog()).find(L"full"), std::wstring::npos) << "the title still names it";
    for (int i = 0; i < 3; ++i)
        app.Press(1007);
    EXPECT_EQ(app.OpenBox(), nullptr) << "a second box";
    int versions = 0, statuses = 0;
    for (const std::wstring& line : app.Log()) {
        versions += line.find(L"版本号") != std::wstring::npos ? 1 : 0;
        statuses += line.find(L"中断状态：0x14") != std::wstring::npos ? 1 : 0;
    }
    EXPECT_EQ(versions, 1);
    EXPECT_EQ(statuses, 3);
}

// The window started with --lang en: its captions, the title, the About box, the log's lines and
// the boxes of refused input, of an open failure and of a lost chip hold no Chinese.
TEST(WindowOptions, EnglishShowsNoChinese) {
    Program app(L" --lang en");
    ASSERT_NE(app.Dialog(), nullptr) << "xq520dbg.exe showed no window";
    std::vector<std::wstring> seen{Text(app.Dialog())};
    const auto seeWindow = [&] {
        EnumChildWindows(
            app.Dialog(),
            [](HWND child, LPARAM texts) {
                reinterpret_cast<std::vector<std::wstring>*>(texts)->push_back(Text(child));
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&seen));
    };
    const auto seeBox = [&](const Box& box) {
        ASSERT_NE(box.window, nullptr);
        seen.push_back(box.caption);
        for (HWND child = GetWindow(box.window, GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT))
            seen.push_back(Text(child));
        app.CloseBox(box);
    };
    seeWindow();
    EXPECT_EQ(app.ItemText(1016), L"Close file");

    PostMessageW(app.Dialog(), WM_SYSCOMMAND, 0x0010, 0);
    seeBox(app.WaitForBox());

    SendMessageW(app.Item(1000), CB_SETCURSEL, 31, 0); // COM32: mapped to nothing here
    seeBox(app.PressForBox(1001));
    app.OpenPort();
    for (const int field : {1008, 1022, 1019, 1018, 1011})
        app.SetText(field, L"");
    for (const int id : {1004, 1006, 1020, 1017, 1012})
        app.Press(id);
    app.SetText(1008, L"zz");
    seeBox(app.PressForBox(1004));
    app.SetText(1018, L"1025");
    seeBox(app.PressForBox(1017));

    const struct {
        int field;
        const wchar_t* input;
        int button;
    } steps[] = {{0, L"", 1003},
                 {1008, L"55", 1004},
                 {1022, L"6", 1006},
                 {0, L"", 1007},
                 {0, L"", 1009},
                 {0, L"", 1010},
                 {1011, L"\\EN.TXT", 1012},
                 {1013, L"\\EN.TXT", 1015},
                 {1019, L"0", 1020},
                 {1024, L"Hello", 1014},
                 {1019, L"0", 1020},
                 {1018, L"5", 1017},
                 {0, L"", 1016}};
    for (const auto& step : steps) {
        if (step.field != 0)
            app.SetText(step.field, step.input);
        app.Press(step.button);
        app.Sync();
    }
    const std::vector<std::wstring> log = app.Log();
    bool version = false;
    for (const std::wstring& line : log)
        version = version || (line.size() > 9 && line.substr(9) == L"Version: 67(0x43)");
    EXPECT_TRUE(version) << Narrow(app.ItemText(1023));
    seeWindow();

    const std::wstring offersChinese = L"中文（重新启动后生效）";
    std::string chinese;
    for (const std::wstring& text : seen) {
        for (const wchar_t c : text) {
            if (text != offersChinese && c >= 0x2e80 && c <= 0x9fff) {
                chinese += Narrow(text) + "\n";
                break;
            }
        }
    }
    EXPECT_EQ(chinese, "");
    EXPECT_GT(seen.size(), 60u);
}

// Every caption fits its control in both languages at this display's resolution: a dialog of this
// process from the same table with the same font, each text measured in its control's font.
TEST(WindowText, CaptionsFitTheirControlsInBothLanguages) {
    LoadLibraryW(L"riched20.dll");
    HDC screen = GetDC(nullptr);
    SCOPED_TRACE(std::to_string(GetDeviceCaps(screen, LOGPIXELSX)) + " dpi");
    ReleaseDC(nullptr, screen);
    for (const Lang lang : {Lang::Zh, Lang::En}) {
        SetCurrentLang(lang);
        SCOPED_TRACE(LangName(lang));
        const Res::DialogTemplate& table = Res::MainDialogTemplate();
        const std::vector<unsigned short> words =
            BuildDialogTemplate(table, {WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0,
                                        FW_NORMAL, GB2312_CHARSET});
        HWND dialog = CreateDialogIndirectParamW(GetModuleHandleW(nullptr),
                                                 reinterpret_cast<LPCDLGTEMPLATEW>(words.data()),
                                                 nullptr, nullptr, 0);
        ASSERT_NE(dialog, nullptr);
        int i = 0;
        for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr && i < table.count;
             child = GetWindow(child, GW_HWNDNEXT), ++i) {
            const Res::ControlTemplate& c = table.controls[i];
            const bool button = c.kind == Res::ControlKind::PushButton;
            const bool group = c.kind == Res::ControlKind::GroupBox;
            if (!button && !group && c.kind != Res::ControlKind::Static)
                continue;
            std::wstring text;
            for (const wchar_t ch : Utf8ToWide(c.text)) {
                if (ch != L'&')
                    text += ch;
            }
            if (text.size() < 2)
                continue; // the lamp
            HDC dc = GetDC(child);
            const HGDIOBJ old =
                SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)));
            SIZE extent{};
            GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
            TEXTMETRICW metrics{};
            GetTextMetricsW(dc, &metrics);
            SelectObject(dc, old);
            ReleaseDC(child, dc);
            RECT room;
            GetClientRect(child, &room);
            // A button's frame and a group box's indent take their share.
            const int needs = extent.cx + (button ? 2 * GetSystemMetrics(SM_CXEDGE) + 2 : 0) +
                              (group ? 2 * metrics.tmAveCharWidth : 0);
            EXPECT_LE(needs, room.right - room.left) << c.text;
        }
        DestroyWindow(dialog);
    }
    SetCurrentLang(Lang::Zh);
}

} // namespace
