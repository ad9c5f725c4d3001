// SPDX-License-Identifier: MIT
// What xq520dbg makes of its command line and environment before any window exists.
#pragma once

#include "WorkbenchStart.h"

#include <functional>
#include <ostream>

namespace CommandLine {

// Looks up an environment variable; nullptr when it is unset.
using Environment = std::function<const char*(const char*)>;

// The program reads -h/--help, -V/--version and the workbench's options (into start, when given);
// the toolkit's own options pass on to it, and
// anything else is refused with the usage (exit 2) before any window opens. Without a display
// (no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM) the toolkit would abort with a message about
// plugins; instead one line names what runs without one. Returns the exit status when the
// program ends here, having printed its text to out or err; -1 to start the window.
int HandleBeforeWindow(int argc, const char* const* argv, const Environment& env, std::ostream& out,
                       std::ostream& err, WorkbenchStart* start = nullptr);

} // namespace CommandLine
