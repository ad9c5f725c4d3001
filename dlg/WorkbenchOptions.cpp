// SPDX-License-Identifier: MIT
// The workbench's options and what they ask of the window.
#include "WorkbenchOptions.h"

#include "LogFile.h"
#include "Settings.h"

#include <cstdlib>

// Carries the command line's choices to the window's start. The options declared here fill
// WorkbenchFlags, ToWorkbenchStart turns those into a WorkbenchStart, and ApplyStartLang sets the
// language from it, so it has to run after the conversion.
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
                  // The check returns the error text, empty for a good value. An empty name is
                  // refused because an empty path in WorkbenchStart means no log file.
                  return value.empty() ? std::string("needs a file name") : std::string();
              })
        .Text("--lang", "zh|en", flags.lang,
              "the window's language: Chinese or English (else XQ520_LANG, else the\n"
              "choice last made in the menu, else the user's interface language)",
              [](const std::string& value) {
                  return ParseLang(value) ? std::string() : std::string("must be zh or en");
              });
}

bool ToWorkbenchStart(const WorkbenchFlags& flags, WorkbenchStart& start, std::string& error) {
    // Checked before start is touched, so a refusal leaves it as it was.
    if (flags.bytes && flags.noBytes) {
        error = "--bytes and --no-bytes exclude each other";
        return false;
    }
    // Stays unset when neither flag is given, which lets the saved choice decide; --no-bytes alone
    // stores false.
    start.showBytes.reset();
    if (flags.bytes || flags.noBytes)
        start.showBytes = flags.bytes;
    start.logFile = LogFileSystem::PathFromArgument(flags.log);
    start.lang = ParseLang(flags.lang);
    return true;
}

void ApplyStartLang(const WorkbenchStart& start) {
    std::optional<Lang> remembered;
    // A stored value ParseLang does not know leaves remembered unset, as if nothing had been
    // saved.
    if (const std::optional<std::string> value = Settings::Load(Settings::kLanguage))
        remembered = ParseLang(*value);
    // getenv gives null when the variable is not set, and that null is passed on as it is.
    SetCurrentLang(ChooseLang(start.lang, std::getenv("XQ520_LANG"), remembered, SystemLang()));
}
