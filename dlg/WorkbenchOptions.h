// SPDX-License-Identifier: MIT
// The workbench's options, declared once for every program that starts the window (the Qt
// window, the Win32 window, the tour): --bytes, --no-bytes, --log FILE and --lang zh|en.
#pragma once

#include "Options.h"
#include "WorkbenchStart.h"

#include <string>

struct WorkbenchFlags {
    bool bytes = false;
    bool noBytes = false;
    std::string log;  // as given: the locale's bytes on Linux, UTF-8 on Windows
    std::string lang; // "zh", "en" or "" for none
};

void DeclareWorkbenchOptions(Options::Command& program, WorkbenchFlags& flags);

// What the flags ask of the window. False, with the reason, when they contradict each other.
bool ToWorkbenchStart(const WorkbenchFlags& flags, WorkbenchStart& start, std::string& error);

// Makes the window's language current before it is built: --lang, else XQ520_LANG, else the
// choice last made in the menu, else the user's interface language.
void ApplyStartLang(const WorkbenchStart& start);
