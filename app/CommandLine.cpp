// SPDX-License-Identifier: MIT
// xq520dbg's --help, --version and the check for a display.
#include "CommandLine.h"

#include "xq520_version.h"

#include <cstring>

namespace CommandLine {

namespace {

const char kHelp[] =
    "Usage: xq520dbg [--help | --version]\n"
    "Debugs an XQ520 chip over a serial line at 9600 baud, 8N1: pick a COM port in the window,\n"
    "open it and press the buttons from the top. COM n opens the device that\n"
    "$XDG_CONFIG_HOME/xq520dbg/ports/COMn (~/.config/xq520dbg/ports/COMn) links to, as\n"
    "xq520dbg-ports maps it, else /dev/ttyS<n-1>. xq520sim simulates a chip.\n"
    "\n"
    "  --help      print this text\n"
    "  --version   print the version\n";

bool IsSet(const Environment& env, const char* name) {
    const char* value = env(name);
    return value != nullptr && *value != '\0';
}

} // namespace

int HandleBeforeWindow(int argc, const char* const* argv, const Environment& env, std::ostream& out,
                       std::ostream& err) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            out << kHelp;
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            out << "xq520dbg " XQ520_VERSION "\n";
            return 0;
        }
    }
    if (!IsSet(env, "DISPLAY") && !IsSet(env, "WAYLAND_DISPLAY") &&
        !IsSet(env, "QT_QPA_PLATFORM")) {
        err << "xq520dbg: no display (DISPLAY and WAYLAND_DISPLAY are unset); scripts/run.sh in "
               "the source tree runs the headless tour of the window instead\n";
        return 1;
    }
    return -1;
}

} // namespace CommandLine
