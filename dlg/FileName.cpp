// SPDX-License-Identifier: MIT
// The file-name check of the file actions, logged in the window.
#include "FileName.h"

#include "DlgWindow.h"

bool ValidateFileName(CDlgWindow& window, const std::wstring& name) {
    const std::optional<std::wstring> problem = CheckFileName(name);
    if (!problem) {
        return true;
    }
    window.AppendLogStamp();
    window.AppendLogText(*problem);
    return false;
}
