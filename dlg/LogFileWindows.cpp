// SPDX-License-Identifier: MIT
// The log file's system calls on Windows: wide paths, GetLastError()'s text.
#include "LogFile.h"

#include "TextConvert.h"

#include <windows.h>

const char LogFileSystem::kNewFileMark[] = "\xEF\xBB\xBF";

std::FILE* LogFileSystem::OpenForAppend(const std::filesystem::path& path) {
    // Not inherited, so that a program the window starts never holds the file.
    return _wfopen(path.c_str(), L"abN");
}

std::wstring LogFileSystem::LastErrorText() {
    return SystemErrorText(GetLastError());
}

std::wstring LogFileSystem::FileName(const std::filesystem::path& path) {
    return path.filename().wstring();
}

std::filesystem::path LogFileSystem::PathFromArgument(const std::string& argument) {
    return std::filesystem::path(Utf8ToWide(argument));
}
