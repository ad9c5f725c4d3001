// SPDX-License-Identifier: MIT
// The log file: every line the log pane shows, appended as UTF-8 as soon as the line is complete
// and handed to the system at once, so that a crash loses nothing already shown. The pane's
// stamps and texts come in as the pane gets them; a line is written when its "\n" comes.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

class CLogFile {
public:
    CLogFile() = default;
    ~CLogFile() { Close(); }
    CLogFile(const CLogFile&) = delete;
    CLogFile& operator=(const CLogFile&) = delete;

    // Opens path for appending (created if missing). False, with the system's reason, when it
    // cannot; an open file stays open then.
    bool Open(const std::filesystem::path& path, std::wstring& reason);
    void Close();
    bool IsOpen() const { return m_file != nullptr; }
    // The file's name without its folder, as the title shows it; empty when closed.
    const std::wstring& Name() const { return m_name; }

    // The pane's text as it comes (stamps included). False, with the system's reason, when a
    // line could not be written; the caller decides whether to go on.
    bool Append(const std::wstring& text, std::wstring& reason);

private:
    std::FILE* m_file = nullptr;
    std::wstring m_name;
    std::string m_line;   // UTF-8 of the line not yet complete
    bool m_marked = true; // whether a new file has had its mark
};

// Per OS (LogFileLinux.cpp, LogFileWindows.cpp): the open call, the text of the last failure,
// a path's last part as text, a path from a command-line argument (the locale's bytes on Linux,
// UTF-8 on Windows), and what a new file starts with (on Windows the UTF-8 byte-order mark, without
// which Notepad before Windows 10 and the editors set to a Chinese code page misread the file).
namespace LogFileSystem {
extern const char kNewFileMark[];
std::filesystem::path PathFromArgument(const std::string& argument);
std::FILE* OpenForAppend(const std::filesystem::path& path);
std::wstring LastErrorText();
std::wstring FileName(const std::filesystem::path& path);
} // namespace LogFileSystem
