// SPDX-License-Identifier: MIT
// The file-name check of the file actions, logged in the window.
#include "FileName.h"

#include "DlgWindow.h"
#include "Texts.h"

// Puts a failed name check into the log: ValidateFileName asks FindFileNameProblem and, only when
// a rule fails, writes a stamp and then the text FileNameMessage picks for that rule, so a name
// that passes leaves the log untouched.
std::wstring FileNameMessage(FileNameProblem problem) {
    switch (problem) {
    case FileNameProblem::NoLeadingSlash:
        return Text(TextId::kNameNoLeadingSlash);
    case FileNameProblem::NothingAfter:
        return Text(TextId::kNameNothingAfter);
    case FileNameProblem::MoreThanOneLevel:
        return Text(TextId::kNameMoreThanOneLevel);
    case FileNameProblem::LowerCase:
        break;
    }
    return Text(TextId::kNameLowerCase);
}

bool ValidateFileName(CDlgWindow& window, const std::wstring& name) {
    const std::optional<FileNameProblem> problem = FindFileNameProblem(name);
    if (!problem) {
        return true;
    }
    // The stamp goes first, because the message ends the line with its own line feed.
    window.AppendLogStamp();
    window.AppendLogText(FileNameMessage(*problem));
    return false;
}
