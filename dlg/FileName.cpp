// SPDX-License-Identifier: MIT
// The file-name checks for the file actions; the conversion to narrow text is per OS
// (WideToAnsiLinux.cpp, WideToAnsiWindows.cpp).
#include "FileName.h"

#include "DlgWindow.h"

std::optional<std::wstring> CheckFileName(const std::wstring& name) {
    if (name.empty() || (name[0] != L'/' && name[0] != L'\\')) {
        return std::wstring(L"文件名非法 必须与 / 或 \\ 字符开始\n");
    }
    if (name.size() == 1) {
        return std::wstring(L"文件名非法\n");
    }
    const std::wstring rest = name.substr(1);
    if (rest.find(L'/') != std::wstring::npos || rest.find(L'\\') != std::wstring::npos) {
        return std::wstring(L"文件名非法 演示只支持一级文件名\n");
    }
    for (wchar_t c : rest) {
        if (c >= L'a' && c <= L'z') {
            return std::wstring(L"文件名非法 字母必须大写\n");
        }
    }
    return std::nullopt;
}

bool ValidateFileName(CDlgWindow& window, const std::wstring& name) {
    const std::optional<std::wstring> problem = CheckFileName(name);
    if (!problem) {
        return true;
    }
    window.AppendLogStamp();
    window.AppendLogText(*problem);
    return false;
}
