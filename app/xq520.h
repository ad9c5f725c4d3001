// SPDX-License-Identifier: MIT
// The application: starts Qt, runs the main window as the only window, and ends with it.
#pragma once

#include "WorkbenchStart.h"

#include <QString>

#include <memory>

class QApplication;

class Cxq520App {
public:
    // Takes the locale's character set for all text conversions and starts Qt.
    Cxq520App(int& argc, char** argv);
    ~Cxq520App();
    Cxq520App(const Cxq520App&) = delete;
    Cxq520App& operator=(const Cxq520App&) = delete;

    // Runs the main window, with what the command line asks of the line view and the log file,
    // until it ends; the port is closed on the way out whatever state the window was in. Returns
    // the process's exit code.
    int Run(const WorkbenchStart& start = {});

    // The executable's file name without its extension ("xq520dbg" for ".../xq520dbg.exe"),
    // the title of every message box.
    static QString NameFromPath(const QString& executablePath);

private:
    std::unique_ptr<QApplication> m_app;
};
