// SPDX-License-Identifier: MIT
// The main dialog's window: the in-memory template, the set-up of the controls (limits, port list,
// tips, icons, the system menu's About item), the message loop that relays to the tooltip, and
// the map from each control's message to its CDlgBehaviour handler.
#include "MainDialog.h"

#include "ControlIds.h"
#include "DialogTemplateBuilder.h"
#include "DlgBehaviour.h"
#include "LogPane.h"
#include "SerialPort.h"
#include "Strings.h"
#include "Win32DlgWindow.h"

#include <memory>

namespace {

constexpr int kAppIcon = 128;
constexpr int kLampOffIcon = 130;
constexpr int kLampOnIcon = 131;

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
    explicit CMainDialog(HINSTANCE instance) : m_instance(instance) {}
    ~CMainDialog() {
        DestroyLamps();
        if (m_logFont != nullptr)
            DeleteObject(m_logFont);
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

    HINSTANCE m_instance;
    HWND m_dialog = nullptr;
    HWND m_tooltip = nullptr;
    HICON m_appIcon = nullptr;
    HICON m_lampOff = nullptr;
    HICON m_lampOn = nullptr;
    HFONT m_logFont = nullptr;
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
    m_appIcon = LoadIconW(m_instance, MAKEINTRESOURCEW(kAppIcon));
    SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_appIcon));
    SendMessageW(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_appIcon));
    m_lampOff = static_cast<HICON>(
        LoadImageW(m_instance, MAKEINTRESOURCEW(kLampOffIcon), IMAGE_ICON, 16, 16, 0));
    m_lampOn = static_cast<HICON>(
        LoadImageW(m_instance, MAKEINTRESOURCEW(kLampOnIcon), IMAGE_ICON, 16, 16, 0));

    if (HMENU system = GetSystemMenu(dialog, FALSE)) {
        const std::wstring about = Utf8ToWide(Res::kAboutItem);
        AppendMenuW(system, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(system, MF_STRING, kAboutCommand, about.c_str());
    }

    // The dialog's size in a fixed-pitch face, so that the hex dump's columns line up.
    LOGFONTW face{};
    if (GetObjectW(reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)), sizeof face,
                   &face) != 0) {
        face.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        wcscpy_s(face.lfFaceName, LF_FACESIZE, L"新宋体");
        m_logFont = CreateFontIndirectW(&face);
        SendDlgItemMessageW(dialog, DlgId::kLog, WM_SETFONT, reinterpret_cast<WPARAM>(m_logFont),
                            FALSE);
    }
    LogPane::Attach(GetDlgItem(dialog, DlgId::kLog));
    for (const CDlgBehaviour::FieldLimit& field : CDlgBehaviour::FieldLimits()) {
        SendDlgItemMessageW(dialog, field.id, EM_LIMITTEXT, static_cast<WPARAM>(field.limit), 0);
    }
    for (int n = 1; n <= CDlgBehaviour::kPortCount; ++n) {
        SendDlgItemMessageW(dialog, DlgId::kPortList, CB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(CDlgBehaviour::PortListItem(n).c_str()));
    }
    SendDlgItemMessageW(dialog, DlgId::kPortList, CB_SETCURSEL, 0, 0);
    // The template's "L" becomes the lamp.
    HWND led = GetDlgItem(dialog, DlgId::kLed);
    SetWindowLongPtrW(led, GWL_STYLE,
                      (GetWindowLongPtrW(led, GWL_STYLE) & ~static_cast<LONG_PTR>(SS_TYPEMASK)) |
                          SS_ICON);
    InitTooltips();

    m_window = std::make_unique<CWin32DlgWindow>(dialog, m_lampOff, m_lampOn);
    m_behaviour = std::make_unique<CDlgBehaviour>(*m_window, m_port);
    m_behaviour->InitDialog();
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
    SendMessageW(m_tooltip, TTM_SETMAXTIPWIDTH, 0, 200);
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
        if ((wParam & 0xFFF0) == kAboutCommand) {
            RunAboutBox(self->m_instance, dialog);
            return TRUE;
        }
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
        const std::wstring name = Utf8ToWide(Res::kProgramName);
        const std::wstring version = Utf8ToWide(Res::kVersion);
        SetDlgItemTextW(dialog, DlgId::kAboutName, (name + L" v" + version).c_str());
        SetDlgItemTextW(dialog, DlgId::kAboutLine, Utf8ToWide(Res::kAboutSecondLine).c_str());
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

int RunMainDialog(HINSTANCE instance) {
    CMainDialog dialog(instance);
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
