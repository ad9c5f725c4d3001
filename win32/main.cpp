// SPDX-License-Identifier: MIT
// xq520dbg.exe: reads its options (--simulate, the workbench's, -h/--help, -V/--version, /?) and
// refuses anything
// else before any window opens; then loads the rich edit and the common controls and runs the
// main dialog.
#include "MainDialog.h"
#include "Options.h"
#include "SimulatedChip.h"
#include "Strings.h"
#include "TextConvert.h"
#include "WorkbenchOptions.h"

#include <shellapi.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

const char kHead[] =
    // One line: a refusal repeats the first line of the help.
    "Usage: xq520dbg [--simulate] [--bytes | --no-bytes] [--log FILE] [--lang zh|en] [-h | "
    "--help] [-V | --version]\n"
    "Debugs an XQ520 chip over a serial line at 9600 baud, 8N1: pick a COM port in the window,\n"
    "open it and press the buttons from the top. xq520sim simulates a chip; xq520ctl runs the\n"
    "same commands from a console.\n"
    "\n";

// A window program has no console: cmd does not wait for it, so text written to the console it
// was started from would land over the next prompt. The text goes to a redirection (a file or a
// pipe, as scripts and tests give) and otherwise into a box, which also holds the exit status
// back until it is read.
void Say(const std::string& lines, bool error) {
    std::string text;
    for (const char c : lines)
        text += c == '\n' ? std::string("\r\n") : std::string(1, c);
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

// The exit status when the command line ends the program here; -1 to open the window.
int HandleCommandLine(bool& simulate, WorkbenchStart& start) {
    int argc = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (wide == nullptr)
        return -1;
    std::vector<std::string> words;
    // UTF-8, so that a log file's name keeps every character.
    for (int i = 0; i < argc; ++i)
        words.push_back(WideToUtf8(wide[i]));
    LocalFree(wide);
    std::vector<const char*> argv;
    for (const std::string& word : words)
        argv.push_back(word.c_str());

    Options::Parser parser(Res::kProgramName);
    parser.Help(kHead, {}, 18);
    parser.Program().Flag("--simulate", simulate,
                          "start a simulated chip (xq520sim.exe, no console) on the first free\n"
                          "COM number and choose it in the list; it stops with the window");
    WorkbenchFlags flags;
    DeclareWorkbenchOptions(parser.Program(), flags);
    parser.HelpFlag("print this text");
    parser.VersionFlag("print the version");
    std::ostringstream out, err;
    int status = parser.Run(argc, argv.data(), out, err);
    if (std::string error; status < 0 && !ToWorkbenchStart(flags, start, error)) {
        err << Res::kProgramName << ": " << error << "\n" << parser.Refusal();
        status = 2;
    }
    if (!out.str().empty())
        Say(out.str(), false);
    if (!err.str().empty())
        Say(err.str(), true);
    return status;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    bool simulate = false;
    WorkbenchStart start;
    const int early = HandleCommandLine(simulate, start);
    if (early >= 0)
        return early;
    int firstPort = 1;
    if (simulate) {
        std::string problem;
        firstPort = SimulatedChip::Start(problem);
        if (firstPort == 0) {
            Say("xq520dbg: " + problem + "\n", true);
            return 1;
        }
    }
    ApplyStartLang(start);
    // The log pane's window class; the library stays loaded until the process ends.
    LoadLibraryW(L"riched20.dll");
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    return RunMainDialog(instance, firstPort, start);
}
