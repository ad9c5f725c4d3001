// SPDX-License-Identifier: MIT
// The workbench's options, declared once for every program that starts the window (the Qt
// window, the Win32 window, the tour): --bytes, --no-bytes and --log FILE.
#pragma once

#include "Options.h"
#include "WorkbenchStart.h"

#include <string>

struct WorkbenchFlags {
    bool bytes = false;
    bool noBytes = false;
    std::string log; // as given: the locale's bytes on Linux, UTF-8 on Windows
};

void DeclareWorkbenchOptions(Options::Command& program, WorkbenchFlags& flags);

// What the flags ask of the window. False, with the reason, when they contradict each other.
bool ToWorkbenchStart(const WorkbenchFlags& flags, WorkbenchStart& start, std::string& error);
