// SPDX-License-Identifier: MIT
// xq520dbg's --help, --version, the refusal of what is neither its option nor the toolkit's,
// and the check for a display.
#include "CommandLine.h"

#include "xq520_version.h"

#include <cstring>
#include <iterator>
#include <string>

namespace CommandLine {

namespace {

const char kHelp[] =
    "Usage: xq520dbg [-h | --help] [-V | --version]\n"
    "Debugs an XQ520 chip over a serial line at 9600 baud, 8N1: pick a COM port in the window,\n"
    "open it and press the buttons from the top. COM n opens the device that\n"
    "$XDG_CONFIG_HOME/xq520dbg/ports/COMn (~/.config/xq520dbg/ports/COMn) links to, as\n"
    "xq520dbg-ports maps it, else /dev/ttyS<n-1>. xq520sim simulates a chip; xq520ctl runs the\n"
    "same commands from a shell.\n"
    "\n"
    "  -h, --help      print this text\n"
    "  -V, --version   print the version\n"
    "\n"
    "The toolkit's own options (-platform, -style, -display, -geometry, -reverse, ...) pass on\n"
    "to it.\n";

// The toolkit's documented options, with one dash or two; those of the first list take a value.
const char* const kToolkitWithValue[] = {"platform",      "platformpluginpath",
                                         "platformtheme", "plugin",
                                         "qmljsdebugger", "qwindowgeometry",
                                         "qwindowicon",   "qwindowtitle",
                                         "session",       "style",
                                         "stylesheet",    "display",
                                         "geometry",      "name",
                                         "title",         "visual"};
const char* const kToolkitFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

bool IsSet(const Environment& env, const char* name) {
    const char* value = env(name);
    return value != nullptr && *value != '\0';
}

bool OneOf(const std::string& name, const char* const* first, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (name == first[i])
            return true;
    return false;
}

// Why the argument at i (and the value it takes) is not the toolkit's; "" when it is. Moves i
// past a value.
std::string NotToolkit(int argc, const char* const* argv, int& i) {
    std::string arg = argv[i];
    if (arg.size() < 2 || arg[0] != '-')
        return "unexpected argument '" + arg + "'";
    std::string name = arg.substr(arg[1] == '-' ? 2 : 1);
    const std::size_t equals = name.find('=');
    const bool inline_ = equals != std::string::npos;
    name = name.substr(0, equals);
    if (OneOf(name, kToolkitFlags, std::size(kToolkitFlags)) && !inline_)
        return {};
    if (!OneOf(name, kToolkitWithValue, std::size(kToolkitWithValue)))
        return "unknown option " + arg;
    if (inline_)
        return {};
    if (i + 1 >= argc)
        return arg + " needs a value";
    ++i;
    return {};
}

} // namespace

int HandleBeforeWindow(int argc, const char* const* argv, const Environment& env, std::ostream& out,
                       std::ostream& err) {
    std::string refused;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            out << kHelp;
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-V") == 0) {
            out << "xq520dbg " XQ520_VERSION "\n";
            return 0;
        }
        const std::string why = NotToolkit(argc, argv, i);
        if (refused.empty())
            refused = why;
    }
    if (!refused.empty()) {
        err << "xq520dbg: " << refused << "\n" << kHelp;
        return 2;
    }
    if (!IsSet(env, "DISPLAY") && !IsSet(env, "WAYLAND_DISPLAY") &&
        !IsSet(env, "QT_QPA_PLATFORM")) {
        err << "xq520dbg: no display (DISPLAY and WAYLAND_DISPLAY are unset): start it in a "
               "desktop session, or with ssh -X; from a shell, xq520ctl runs the chip's commands "
               "and xq520sim simulates a chip\n";
        return 1;
    }
    return -1;
}

} // namespace CommandLine
