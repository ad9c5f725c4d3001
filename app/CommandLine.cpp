// SPDX-License-Identifier: MIT
// xq520dbg's options (--help, --version, the toolkit's passed on) and the check for a display.
#include "CommandLine.h"

#include "Options.h"
#include "WorkbenchOptions.h"

namespace CommandLine {

namespace {

const char kHead[] =
    // One line: a refusal repeats the first line of the help.
    "Usage: xq520dbg [--bytes | --no-bytes] [--log FILE] [--lang zh|en] [-h | --help] "
    "[-V | --version]\n"
    "Debugs an XQ520 chip over a serial line at 9600 baud, 8N1: pick a COM port in the window,\n"
    "open it and press the buttons from the top. COM n opens the device that\n"
    "$XDG_CONFIG_HOME/xq520dbg/ports/COMn (~/.config/xq520dbg/ports/COMn) links to, as\n"
    "xq520dbg-ports maps it, else /dev/ttyS<n-1>. xq520sim simulates a chip; xq520ctl runs the\n"
    "same commands from a shell.\n"
    "\n";

const char kTail[] =
    "\n"
    "The toolkit's own options (-platform, -style, -display, -geometry, -reverse, ...) pass on\n"
    "to it.\n";

// An empty value counts as unset, so DISPLAY="" leads to the same message as no DISPLAY at all.
// The null test comes first because env gives nullptr for a missing variable.
bool IsSet(const Environment& env, const char* name) {
    const char* value = env(name);
    return value != nullptr && *value != '\0';
}

} // namespace

// The display check comes last, so --help, --version and a refused option give their answer on a
// machine without a display too. start is already filled when the check fails with 1.
int HandleBeforeWindow(int argc, const char* const* argv, const Environment& env, std::ostream& out,
                       std::ostream& err, WorkbenchStart* start) {
    Options::Parser parser("xq520dbg");
    parser.Help(kHead, kTail, 18);
    WorkbenchFlags flags;
    DeclareWorkbenchOptions(parser.Program(), flags);
    parser.HelpFlag("print this text");
    parser.VersionFlag("print the version");
    // The toolkit's documented options; those of the first list take a value.
    parser.PassOn({"platform", "platformpluginpath", "platformtheme", "plugin", "qmljsdebugger",
                   "qwindowgeometry", "qwindowicon", "qwindowtitle", "session", "style",
                   "stylesheet", "display", "geometry", "name", "title", "visual"},
                  {"reverse", "widgetcount", "nograb", "dograb", "sync"});
    // Zero also ends the program, with success; only a negative status goes on to the workbench's
    // options.
    if (const int status = parser.Run(argc, argv, out, err); status >= 0)
        return status;
    // Converted into a local first, so a refused value leaves the caller's start as it was.
    WorkbenchStart asked;
    if (std::string error; !ToWorkbenchStart(flags, asked, error)) {
        err << "xq520dbg: " << error << "\n" << parser.Refusal();
        return 2;
    }
    if (start != nullptr)
        *start = asked;
    // One of the three is enough. QT_QPA_PLATFORM counts because it can select a platform that
    // needs no display, such as offscreen.
    if (!IsSet(env, "DISPLAY") && !IsSet(env, "WAYLAND_DISPLAY") &&
        !IsSet(env, "QT_QPA_PLATFORM")) {
        err << "xq520dbg: no display (DISPLAY and WAYLAND_DISPLAY are unset): start it in a "
               "desktop session, or with ssh -X; from a shell, xq520ctl runs the chip's commands "
               "and xq520sim simulates a chip\n";
        return 1;
    }
    // Negative because 0, 1 and 2 are exit statuses here; main starts the window only below zero.
    return -1;
}

} // namespace CommandLine
