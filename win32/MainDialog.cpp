// SPDX-License-Identifier: MIT
// The main dialog's window: the in-memory template, the set-up of the controls (limits, port list,
// tips, icons, the system menu's About item), the message loop that relays to the tooltip, and
// the map from each control's message to its CDlgBehaviour handler.
#include "MainDialog.h"

#include "ControlIds.h"
#include "DialogTemplateBuilder.h"
#include "DlgBehaviour.h"
#include "DlgTexts.h"
#include "Dpi.h"
#include "LayoutFit.h"
#include "LogPane.h"
#include "ScreenFit.h"
#include "SerialPort.h"
#include "Strings.h"
#include "WideLayout.h"
#include "Win32DlgWindow.h"

#include <algorithm>
#include <memory>

namespace {

constexpr int kAppIcon = 128;
constexpr int kLampOffIcon = 130;
constexpr int kLampOnIcon = 131;

// Posted after a focus change, once the dialog manager has moved the focus.
constexpr UINT kShowFocus = WM_APP + 1;

// A dialog's base units for its font, as the dialog manager measures them.
SIZE BaseUnits(HWND window, HFONT font) {
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    static const wchar_t kAlphabet[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE extent{};
    GetTextExtentPoint32W(dc, kAlphabet, 52, &extent);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return SIZE{(extent.cx / 26 + 1) / 2, metrics.tmHeight};
}

// Centres a window on its owner's, within the owner's monitor's work area.
void CentreOnOwner(HWND window) {
    HWND owner = GetWindow(window, GW_OWNER);
    RECT box{}, on{};
    if (owner == nullptr || !GetWindowRect(window, &box) || !GetWindowRect(owner, &on))
        return;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    const int cx = box.right - box.left, cy = box.bottom - box.top;
    const int x = std::clamp<int>((on.left + on.right - cx) / 2, work.left,
                                  std::max<int>(work.left, work.right - cx));
    const int y = std::clamp<int>((on.top + on.bottom - cy) / 2, work.top,
                                  std::max<int>(work.top, work.bottom - cy));
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Every button's behaviour, found by its id.
struct ButtonHandler {
    int id;
    void (CDlgBehaviour::*handler)();
};
constexpr ButtonHandler kButtons[] = {
    {DlgId::kPortButton, &CDlgBehaviour::OnOpenClosePort},
    {DlgId::kVersionButton, &CDlgBehaviour::OnGetVersion},
    {DlgId::kTestButton, &CDlgBehaviour::OnTestCommand},
    {DlgId::kModeButton, &CDlgBehaviour::OnSetMode},
    {DlgId::kIntStatusButton, &CDlgBehaviour::OnIntStatus},
    {DlgId::kDiskReadyButton, &CDlgBehaviour::OnCheckDiskReady},
    {DlgId::kDiskButton, &CDlgBehaviour::OnCheckDisk},
    {DlgId::kCreateButton, &CDlgBehaviour::OnCreateFile},
    {DlgId::kOpenButton, &CDlgBehaviour::OnOpenFile},
    {DlgId::kOffsetButton, &CDlgBehaviour::OnSetOffset},
    {DlgId::kReadButton, &CDlgBehaviour::OnReadData},
    {DlgId::kWriteButton, &CDlgBehaviour::OnWriteData},
    {DlgId::kCloseFileButton, &CDlgBehaviour::OnCloseFile},
    {DlgId::kClearButton, &CDlgBehaviour::OnClearLog},
};

class CMainDialog {
public:
    CMainDialog(HINSTANCE instance, int firstPort, const WorkbenchStart& start)
        : m_instance(instance), m_firstPort(firstPort), m_start(start) {}
    ~CMainDialog() {
        DestroyLamps();
        DestroyAppIcons();
        if (m_logFont != nullptr)
            DeleteObject(m_logFont);
        if (m_dialogFont != nullptr)
            DeleteObject(m_dialogFont);
    }

    HWND Create();
    HWND Tooltip() const { return m_tooltip; }
    HWND Handle() const { return m_dialog; }

private:
    static INT_PTR CALLBACK Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    void Init(HWND dialog);
    void InitTooltips();
    bool Command(WORD id, WORD code);
    void DestroyLamps();
    void DestroyAppIcons();
    void LoadIcons();
    void SetLogFont(HFONT dialogFont);
    void Relayout(UINT dpi);
    void Place(SIZE units);
    // The workbench items' ticks in the system menu, as the behaviour stands.
    void ShowWorkbenchChecks();

    bool m_wide = false; // the wide layout (res/WideLayout.h), where the template's does not fit
    HINSTANCE m_instance;
    int m_firstPort;
    WorkbenchStart m_start;
    HWND m_dialog = nullptr;
    HWND m_tooltip = nullptr;
    HICON m_appIcon = nullptr;
    HICON m_appIconSmall = nullptr;
    HICON m_lampOff = nullptr;
    HICON m_lampOn = nullptr;
    HFONT m_logFont = nullptr;
    HFONT m_dialogFont = nullptr; // after a DPI change; the template's own before
    UINT m_dpi = Dpi::kDefault;
    std::unique_ptr<CScreenFit> m_fit;
    CSerialPort m_port;
    std::unique_ptr<CWin32DlgWindow> m_window;
    std::unique_ptr<CDlgBehaviour> m_behaviour;
};

HWND CMainDialog::Create() {
    // Enter and Ctrl+Enter type a line break in the write field rather than reaching the dialog.
    const std::vector<unsigned short> words =
        BuildDialogTemplate(Res::MainDialogTemplate(),
                            {WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                             WS_EX_APPWINDOW, FW_NORMAL, GB2312_CHARSET},
                            {{DlgId::kWriteData, ES_WANTRETURN}});
    return CreateDialogIndirectParamW(m_instance, reinterpret_cast<LPCDLGTEMPLATEW>(words.data()),
                                      nullptr, Proc, reinterpret_cast<LPARAM>(this));
}

void CMainDialog::Init(HWND dialog) {
    m_dialog = dialog;
    m_dpi = Dpi::OfWindow(dialog);
    Dpi::TakeOverDialogScaling(dialog);
    LoadIcons();

    if (HMENU system = GetSystemMenu(dialog, FALSE)) {
        const std::wstring about = Text(TextId::kAboutItem);
        AppendMenuW(system, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(system, MF_STRING, kAboutCommand, about.c_str());
        AppendMenuW(system, MF_STRING, kShowBytesCommand, Text(TextId::kShowBytesItem));
        AppendMenuW(system, MF_STRING, kLogFileCommand, Text(TextId::kLogFileItem));
        AppendMenuW(system, MF_STRING, kOtherLangCommand, Text(TextId::kOtherLangItem));
    }

    SetLogFont(reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
    LogPane::Attach(GetDlgItem(dialog, DlgId::kLog));
    for (const CDlgBehaviour::FieldLimit& field : CDlgBehaviour::FieldLimits()) {
        SendDlgItemMessageW(dialog, field.id, EM_LIMITTEXT, static_cast<WPARAM>(field.limit), 0);
    }
    for (int n = 1; n <= CDlgBehaviour::kPortCount; ++n) {
        SendDlgItemMessageW(dialog, DlgId::kPortList, CB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(CDlgBehaviour::PortListItem(n).c_str()));
    }
    SendDlgItemMessageW(dialog, DlgId::kPortList, CB_SETCURSEL,
                        static_cast<WPARAM>(m_firstPort - 1), 0);
    // The template's "L" becomes the lamp.
    HWND led = GetDlgItem(dialog, DlgId::kLed);
    SetWindowLongPtrW(led, GWL_STYLE,
                      (GetWindowLongPtrW(led, GWL_STYLE) & ~static_cast<LONG_PTR>(SS_TYPEMASK)) |
                          SS_ICON);
    InitTooltips();

    // The template's size, whatever size the window was given at its creation.
    const Res::DialogTemplate& table = Res::MainDialogTemplate();
    RECT content{0, 0, table.cx, table.cy};
    MapDialogRect(dialog, &content);
    m_fit = std::make_unique<CScreenFit>(dialog);
    m_fit->SetContent(SIZE{content.right, content.bottom});
    Place(SIZE{0, 0});
    m_window = std::make_unique<CWin32DlgWindow>(dialog, m_lampOff, m_lampOn);
    m_behaviour = std::make_unique<CDlgBehaviour>(*m_window, m_port);
    m_behaviour->InitDialog();
    m_behaviour->ApplyStart(m_start);
    ShowWorkbenchChecks();
    m_fit->Fit(m_dpi);
}

void CMainDialog::ShowWorkbenchChecks() {
    if (HMENU system = GetSystemMenu(m_dialog, FALSE)) {
        CheckMenuItem(system, kShowBytesCommand,
                      MF_BYCOMMAND | (m_behaviour->LineViewOn() ? MF_CHECKED : MF_UNCHECKED));
        CheckMenuItem(system, kLogFileCommand,
                      MF_BYCOMMAND | (m_behaviour->LogFileOpen() ? MF_CHECKED : MF_UNCHECKED));
        CheckMenuItem(system, kOtherLangCommand,
                      MF_BYCOMMAND |
                          (CDlgBehaviour::OtherLangNextStart() ? MF_CHECKED : MF_UNCHECKED));
    }
}

void CMainDialog::LoadIcons() {
    DestroyAppIcons();
    m_appIcon = Dpi::LoadIconAt(m_instance, kAppIcon, SM_CXICON, m_dpi);
    m_appIconSmall = Dpi::LoadIconAt(m_instance, kAppIcon, SM_CXSMICON, m_dpi);
    SendMessageW(m_dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_appIcon));
    SendMessageW(m_dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_appIconSmall));
    // The lamp at the small icon's size: 16 pixels at 96 DPI, 24 at 144.
    const bool lit =
        m_lampOn != nullptr && SendDlgItemMessageW(m_dialog, DlgId::kLed, STM_GETICON, 0, 0) ==
                                   reinterpret_cast<LRESULT>(m_lampOn);
    HICON oldOff = m_lampOff, oldOn = m_lampOn;
    m_lampOff = Dpi::LoadIconAt(m_instance, kLampOffIcon, SM_CXSMICON, m_dpi);
    m_lampOn = Dpi::LoadIconAt(m_instance, kLampOnIcon, SM_CXSMICON, m_dpi);
    if (m_window) {
        m_window->SetLampIcons(m_lampOff, m_lampOn);
        SendDlgItemMessageW(m_dialog, DlgId::kLed, STM_SETICON,
                            reinterpret_cast<WPARAM>(lit ? m_lampOn : m_lampOff), 0);
    }
    if (oldOff != nullptr)
        DestroyIcon(oldOff);
    if (oldOn != nullptr)
        DestroyIcon(oldOn);
}

void CMainDialog::DestroyAppIcons() {
    for (HICON* icon : {&m_appIcon, &m_appIconSmall}) {
        if (*icon != nullptr)
            DestroyIcon(*icon);
        *icon = nullptr;
    }
}

// The dialog's size in a fixed-pitch face, so that the hex dump's columns line up.
void CMainDialog::SetLogFont(HFONT dialogFont) {
    LOGFONTW face{};
    if (GetObjectW(dialogFont, sizeof face, &face) == 0)
        return;
    face.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    wcscpy_s(face.lfFaceName, LF_FACESIZE, L"新宋体");
    HFONT old = m_logFont;
    m_logFont = CreateFontIndirectW(&face);
    SendDlgItemMessageW(m_dialog, DlgId::kLog, WM_SETFONT, reinterpret_cast<WPARAM>(m_logFont),
                        TRUE);
    if (old != nullptr)
        DeleteObject(old);
}

// The controls placed for these base units (none: the dialog manager's, as at creation, where
// the template's layout is already in place), in the layout Res::ChooseLayout picks for the work
// area. Template order is the children's order.
void CMainDialog::Place(SIZE units) {
    const Res::DialogTemplate& table = Res::MainDialogTemplate();
    const auto pixels = [this, units](const Res::Placement& p) {
        // Each figure on its own, as the dialog manager maps them: left, top, width, height.
        RECT r{p.x, p.y, p.cx, p.cy};
        if (units.cx == 0)
            MapDialogRect(m_dialog, &r);
        else
            r = RECT{MulDiv(p.x, units.cx, 4), MulDiv(p.y, units.cy, 8), MulDiv(p.cx, units.cx, 4),
                     MulDiv(p.cy, units.cy, 8)};
        return r;
    };
    const RECT described = pixels({0, 0, table.cx, table.cy});
    const RECT wide = pixels(Res::WideLayoutSize());
    const auto window = [this](const RECT& client) {
        const SIZE size = m_fit->WindowSize(SIZE{client.right, client.bottom}, m_dpi);
        return Res::Extent{size.cx, size.cy};
    };
    const SIZE room = m_fit->WorkAreaSize();
    m_wide = Res::ChooseLayout(window(described), window(wide), Res::Extent{room.cx, room.cy}) ==
             Res::Layout::Wide;
    const RECT content = m_wide ? wide : described;
    m_fit->SetContent(SIZE{content.right, content.bottom}); // back at the start
    if (units.cx == 0 && !m_wide)
        return;

    HDWP moves = BeginDeferWindowPos(table.count);
    int i = 0;
    for (HWND child = GetWindow(m_dialog, GW_CHILD); child != nullptr && i < table.count;
         child = GetWindow(child, GW_HWNDNEXT), ++i) {
        const Res::ControlTemplate& c = table.controls[i];
        const RECT r =
            pixels(m_wide ? Res::WidePlacement(c) : Res::Placement{c.x, c.y, c.cx, c.cy});
        if (moves != nullptr)
            moves = DeferWindowPos(moves, child, nullptr, r.left, r.top, r.right, r.bottom,
                                   SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (moves != nullptr)
        EndDeferWindowPos(moves);
}

// The template laid out anew at dpi, as the dialog manager lays it out when it creates a dialog:
// the template's face at that DPI, and each position and size through the face's base units.
void CMainDialog::Relayout(UINT dpi) {
    const Res::DialogTemplate& table = Res::MainDialogTemplate();
    m_dpi = dpi;
    LOGFONTW face{};
    face.lfHeight = -MulDiv(table.pointSize, static_cast<int>(dpi), 72);
    face.lfWeight = FW_NORMAL;
    face.lfCharSet = GB2312_CHARSET;
    wcscpy_s(face.lfFaceName, LF_FACESIZE, Utf8ToWide(table.fontFamily).c_str());
    HFONT font = CreateFontIndirectW(&face);
    if (font == nullptr)
        return;
    for (HWND child = GetWindow(m_dialog, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT))
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    Place(BaseUnits(m_dialog, font));
    SendMessageW(m_dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (m_dialogFont != nullptr)
        DeleteObject(m_dialogFont);
    m_dialogFont = font;
    SetLogFont(font);
    LoadIcons();
    if (m_tooltip != nullptr)
        SendMessageW(m_tooltip, TTM_SETMAXTIPWIDTH, 0, MulDiv(200, static_cast<int>(dpi), 96));
    InvalidateRect(m_dialog, nullptr, TRUE);
}

void CMainDialog::InitTooltips() {
    m_tooltip =
        CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, m_dialog, nullptr, m_instance, nullptr);
    if (m_tooltip == nullptr) {
        return;
    }
    // Shown 400 ms after the pointer stops, hidden after 4 s, 80 ms between buttons.
    SendMessageW(m_tooltip, TTM_SETDELAYTIME, TTDT_AUTOMATIC, MAKELPARAM(400, 0));
    SendMessageW(m_tooltip, TTM_SETMAXTIPWIDTH, 0, MulDiv(200, static_cast<int>(m_dpi), 96));
    for (const CDlgBehaviour::Tip& tip : CDlgBehaviour::CommandTips()) {
        TOOLINFOW info{};
        info.cbSize = sizeof info;
        info.uFlags = TTF_IDISHWND;
        info.hwnd = m_dialog;
        info.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(m_dialog, tip.id));
        info.lpszText = const_cast<wchar_t*>(tip.text.c_str()); // copied by the control
        SendMessageW(m_tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    }
}

bool CMainDialog::Command(WORD id, WORD code) {
    if (id == DlgId::kWriteData && code == EN_CHANGE) {
        m_behaviour->OnWriteDataChange();
        return true;
    }
    if (code != BN_CLICKED) {
        return false;
    }
    for (const ButtonHandler& button : kButtons) {
        if (button.id == id) {
            (m_behaviour.get()->*button.handler)();
            return true;
        }
    }
    switch (id) {
    case IDOK:
        // Enter where no push button has the focus: the log would be lost, so nothing ends.
        return true;
    case IDCANCEL:
        // Escape and the close button.
        DestroyWindow(m_dialog);
        return true;
    }
    return false;
}

void CMainDialog::DestroyLamps() {
    if (m_lampOff != nullptr)
        DestroyIcon(m_lampOff);
    if (m_lampOn != nullptr)
        DestroyIcon(m_lampOn);
    m_lampOff = m_lampOn = nullptr;
}

INT_PTR CALLBACK CMainDialog::Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* self = reinterpret_cast<CMainDialog*>(lParam);
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        self->Init(dialog);
        return FALSE; // the behaviour has set the focus
    }
    auto* self = reinterpret_cast<CMainDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (self == nullptr || !self->m_behaviour) {
        return FALSE;
    }
    switch (message) {
    case WM_COMMAND:
        return self->Command(LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case kAboutCommand:
            RunAboutBox(self->m_instance, dialog);
            return TRUE;
        case kShowBytesCommand:
            self->m_behaviour->OnToggleLineView();
            self->ShowWorkbenchChecks();
            return TRUE;
        case kLogFileCommand:
            self->m_behaviour->OnLogFileItem();
            self->ShowWorkbenchChecks();
            return TRUE;
        case kOtherLangCommand:
            self->m_behaviour->OnOtherLangItem();
            self->ShowWorkbenchChecks();
            return TRUE;
        }
        return FALSE;
    case WM_INITMENU:
        // A log file that failed has closed since the last command.
        self->ShowWorkbenchChecks();
        return FALSE;
    case WM_NEXTDLGCTL:
        // Tab, the arrow keys and the behaviour's own focus changes come this way.
        PostMessageW(dialog, kShowFocus, 0, 0);
        return FALSE;
    case kShowFocus:
        self->m_fit->ShowFocus();
        return TRUE;
    case WM_VSCROLL:
    case WM_HSCROLL:
        if (lParam != 0)
            return FALSE; // a scroll bar control's, not the dialog's
        self->m_fit->OnScroll(message == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(wParam));
        return TRUE;
    case WM_MOUSEWHEEL:
        if (!self->m_fit->OnWheel(static_cast<short>(HIWORD(wParam))))
            return FALSE;
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 0);
        return TRUE;
    case WM_DPICHANGED: {
        // The suggested rectangle's place; its size follows from the new layout and the screen.
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        if (suggested == nullptr || HIWORD(wParam) == 0)
            return FALSE; // not the system's
        self->Relayout(HIWORD(wParam));
        SetWindowPos(dialog, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        self->m_fit->Fit(self->m_dpi);
        return TRUE;
    }
    case WM_DISPLAYCHANGE:
    case WM_SETTINGCHANGE:
        // Another resolution, or a taskbar moved: the work area changed.
        if (message == WM_DISPLAYCHANGE || wParam == SPI_SETWORKAREA)
            self->m_fit->Fit(self->m_dpi);
        return FALSE;
    case WM_QUERYDRAGICON:
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, reinterpret_cast<LONG_PTR>(self->m_appIcon));
        return TRUE;
    case WM_LBUTTONDOWN:
        // A press on the dialog's free area, a group box frame or a label moves the window.
        ReleaseCapture();
        SendMessageW(dialog, WM_NCLBUTTONDOWN, HTCAPTION, 0);
        return TRUE;
    case WM_CLOSE:
        SendDlgItemMessageW(dialog, DlgId::kLed, STM_SETICON, 0, 0);
        self->DestroyLamps();
        DestroyWindow(dialog);
        return TRUE;
    case WM_DESTROY:
        // The port closes with the dialog, whatever state the window was in.
        self->m_port.Close();
        PostQuitMessage(0);
        return FALSE;
    }
    return FALSE;
}

// The About box's own procedure: its two lines, and OK or Escape end it.
INT_PTR CALLBACK AboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: {
        CentreOnOwner(dialog);
        const std::wstring name = Utf8ToWide(Res::kProgramName);
        const std::wstring version = Utf8ToWide(Res::kVersion);
        SetDlgItemTextW(dialog, DlgId::kAboutName, (name + L" v" + version).c_str());
        SetDlgItemTextW(dialog, DlgId::kAboutLine, Text(TextId::kAboutLine));
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        break;
    }
    return FALSE;
}

} // namespace

void RunAboutBox(HINSTANCE instance, HWND owner) {
    const std::vector<unsigned short> words =
        BuildDialogTemplate(Res::AboutDialogTemplate(),
                            {WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SHELLFONT, 0,
                             FW_NORMAL, DEFAULT_CHARSET});
    DialogBoxIndirectParamW(instance, reinterpret_cast<LPCDLGTEMPLATEW>(words.data()), owner,
                            AboutProc, 0);
}

int RunMainDialog(HINSTANCE instance, int firstPort, const WorkbenchStart& start) {
    CMainDialog dialog(instance, firstPort, start);
    if (dialog.Create() == nullptr) {
        return 1; // no rich edit class: nothing can be shown
    }
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // The tooltip learns of the pointer over the buttons only from this relay.
        if (dialog.Tooltip() != nullptr) {
            SendMessageW(dialog.Tooltip(), TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&message));
        }
        if (dialog.Handle() != nullptr && IsWindow(dialog.Handle()) &&
            IsDialogMessageW(dialog.Handle(), &message)) {
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
