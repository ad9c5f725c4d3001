// SPDX-License-Identifier: MIT
// xq520dbg.exe: reads -h/--help and -V/--version and refuses anything else before any window
// opens; then loads the rich edit and the common controls and runs the main dialog.
#include "MainDialog.h"
#include "SimulatedChip.h"
#include "Strings.h"

#include <shellapi.h>

#include <string>

namespace {

const char kHelp[] =
    "Usage: xq520dbg [--simulate] [-h | --help] [-V | --version]\r\n"
    "Debugs an XQ520 chip over a serial line at 9600 baud, 8N1: pick a COM port in the window,\r\n"
    "open it and press the buttons from the top. xq520sim simulates a chip; xq520ctl runs the\r\n"
    "same commands from a console.\r\n"
    "\r\n"
    "  --simulate      start a simulated chip (xq520sim.exe, no console) on the first free\r\n"
    "                  COM number and choose it in the list; it stops with the window\r\n"
    "  -h, --help      print this text\r\n"
    "  -V, --version   print the version\r\n";

// A window program has no console: cmd does not wait for it, so text written to the console it
// was started from would land over the next prompt. The text goes to a redirection (a file or a
// pipe, as scripts and tests give) and otherwise into a box, which also holds the exit status
// back until it is read.
void Say(const std::string& text, bool error) {
    const HANDLE handle = GetStdHandle(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    const DWORD type = handle != nullptr && handle != INVALID_HANDLE_VALUE ? GetFileType(handle)
                                                                           : FILE_TYPE_UNKNOWN;
    DWORD written = 0;
    if ((type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE) &&
        WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr))
        return;
    MessageBoxA(nullptr, text.c_str(), Res::kProgramName,
                MB_OK | (error ? MB_ICONWARNING : MB_ICONINFORMATION));
}

std::string Narrow(const wchar_t* wide) {
    std::string text;
    for (; *wide != L'\0'; ++wide)
        text += *wide < 0x80 ? static_cast<char>(*wide) : '?';
    return text;
}

// The exit status when the command line ends the program here; -1 to open the window.
int HandleCommandLine(bool& simulate) {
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
        } else if (arg == L"--simulate") {
            simulate = true;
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
    bool simulate = false;
    const int early = HandleCommandLine(simulate);
    if (early >= 0)
        return early;
    int firstPort = 1;
    if (simulate) {
        std::string problem;
        firstPort = SimulatedChip::Start(problem);
        if (firstPort == 0) {
            Say("xq520dbg: " + problem + "\r\n", true);
            return 1;
        }
    }
    // The log pane's window class; the library stays loaded until the process ends.
    LoadLibraryW(L"riched20.dll");
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    return RunMainDialog(instance, firstPort);
}
