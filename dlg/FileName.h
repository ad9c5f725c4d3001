// SPDX-License-Identifier: MIT
// The file actions' name check, with its failure logged in the window.
#pragma once

#include "FileNameCheck.h"

#include <string>

class CDlgWindow;

// The window's message for a rule the name fails, in the window's language, with its line feed.
std::wstring FileNameMessage(FileNameProblem problem);

// The name's check, logging the first failing rule's message as a stamped line in the log.
bool ValidateFileName(CDlgWindow& window, const std::wstring& name);
