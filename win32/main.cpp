// SPDX-License-Identifier: MIT
// xq520dbg.exe: reads -h/--help and -V/--version and refuses anything else before any window
// opens; then loads the rich edit and the common controls and runs the main dialog.
#include "MainDialog.h"
#include "Strings.h"

#include <shellapi.h>

#include <string>

namespace {

const char kHelp[] =
    "Usage: xq520dbg [-h | --help] [-V | --version]\r\n"
    "Debugs an XQ520 chip over a serial line at 9600 baud, 8N1: pick a COM port in the window,\r\n"
    "open it and press the buttons from the top. xq520sim simulates a chip; xq520ctl runs the\r\n"
    "same commands from a console.\r\n"
    "\r\n"
    "  -h, --help      print this text\r\n"
    "  -V, --version   print the version\r\n";

// A window program has no console of its own: the text goes to the standard handle it was given
// (a redirection), else to the console it was started from, else into a box.
void Say(const std::string& text, bool error) {
    const DWORD which = error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE;
    HANDLE handle = GetStdHandle(which);
    DWORD written = 0;
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE &&
        WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr))
        return;
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        handle = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                             nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
            CloseHandle(handle);
            return;
        }
    }
    MessageBoxA(nullptr, text.c_str(), Res::kProgramName, error ? MB_ICONWARNING : MB_OK);
}

std::string Narrow(const wchar_t* wide) {
    std::string text;
    for (; *wide != L'\0'; ++wide)
        text += *wide < 0x80 ? static_cast<char>(*wide) : '?';
    return text;
}

// The exit status when the command line ends the program here; -1 to open the window.
int HandleCommandLine() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr)
        return -1;
    std::string refused;
    int status = -1;
    for (int i = 1; i < argc && status < 0; ++i) {
        const std::wstring arg = argv[i];
        if (arg == L"-h" || arg == L"--help" || arg == L"/?") {
            Say(kHelp, false);
            status = 0;
        } else if (arg == L"-V" || arg == L"--version") {
            Say(std::string(Res::kProgramName) + " " + Res::kVersion + "\r\n", false);
            status = 0;
        } else if (refused.empty()) {
            refused =
                (arg.size() > 1 && (arg[0] == L'-' || arg[0] == L'/') ? "unknown option "
                                                                      : "unexpected argument ") +
                Narrow(arg.c_str());
        }
    }
    LocalFree(argv);
    if (status < 0 && !refused.empty()) {
        Say("xq520dbg: " + refused + "\r\n" + kHelp, true);
        status = 2;
    }
    return status;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    const int early = HandleCommandLine();
    if (early >= 0)
        return early;
    // The log pane's window class; the library stays loaded until the process ends.
    LoadLibraryW(L"riched20.dll");
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    return RunMainDialog(instance);
}
