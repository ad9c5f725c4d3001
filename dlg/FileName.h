// SPDX-License-Identifier: MIT
// The file actions' name check, with its failure logged in the window.
#pragma once

#include "FileNameCheck.h"

#include <string>

class CDlgWindow;

// CheckFileName, logging the failing test's message as a stamped line in the window's log.
bool ValidateFileName(CDlgWindow& window, const std::wstring& name);
