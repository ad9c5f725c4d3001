// SPDX-License-Identifier: MIT
// The log file's system calls on Linux: the C library's, errno's text, paths as the locale's bytes.
#include "LogFile.h"

#include "TextConvert.h"

#include <cerrno>

const char LogFileSystem::kNewFileMark[] = "";

std::FILE* LogFileSystem::OpenForAppend(const std::filesystem::path& path) {
    // Close-on-exec, so that a program the window starts never holds the file.
    return std::fopen(path.c_str(), "abe");
}

std::wstring LogFileSystem::LastErrorText() {
    return SystemErrorText(static_cast<unsigned long>(errno));
}

std::wstring LogFileSystem::FileName(const std::filesystem::path& path) {
    return NarrowToWide(path.filename().string());
}

std::filesystem::path LogFileSystem::PathFromArgument(const std::string& argument) {
    return std::filesystem::path(argument);
}
