// SPDX-License-Identifier: MIT
// xq520dbg: the XQ520 serial debugging tool. It reads --help, --version and the workbench's
// options (the line view, a log file, the language).
#include "CommandLine.h"
#include "WorkbenchOptions.h"
#include "xq520.h"

#include <cstdlib>
#include <iostream>

int main(int argc, char** argv) {
    WorkbenchStart start;
    const int early = CommandLine::HandleBeforeWindow(
        argc, argv, [](const char* name) { return std::getenv(name); }, std::cout, std::cerr,
        &start);
    if (early >= 0)
        return early;
    ApplyStartLang(start);
    Cxq520App app(argc, argv);
    return app.Run(start);
}
