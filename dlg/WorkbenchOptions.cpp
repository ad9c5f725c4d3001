// SPDX-License-Identifier: MIT
// The workbench's options and what they ask of the window.
#include "WorkbenchOptions.h"

#include "LogFile.h"

void DeclareWorkbenchOptions(Options::Command& program, WorkbenchFlags& flags) {
    program
        .Flag("--bytes", flags.bytes,
              "start with the line view on: each exchange's bytes under its log line\n"
              "(the choice last made in the menu otherwise)")
        .Flag("--no-bytes", flags.noBytes, "start with the line view off")
        .Text("--log", "FILE", flags.log,
              "append every log line to FILE (UTF-8, line by line), as the menu's\n"
              "log file item does",
              [](const std::string& value) {
                  return value.empty() ? std::string("needs a file name") : std::string();
              });
}

bool ToWorkbenchStart(const WorkbenchFlags& flags, WorkbenchStart& start, std::string& error) {
    if (flags.bytes && flags.noBytes) {
        error = "--bytes and --no-bytes exclude each other";
        return false;
    }
    start.showBytes.reset();
    if (flags.bytes || flags.noBytes)
        start.showBytes = flags.bytes;
    start.logFile = LogFileSystem::PathFromArgument(flags.log);
    return true;
}
