// SPDX-License-Identifier: MIT
// The log file's line assembly and its writes, one system write per line.
#include "LogFile.h"

#include "TextConvert.h"

bool CLogFile::Open(const std::filesystem::path& path, std::wstring& reason) {
    std::FILE* file = LogFileSystem::OpenForAppend(path);
    if (file == nullptr) {
        reason = LogFileSystem::LastErrorText();
        return false;
    }
    Close();
    m_file = file;
    m_name = LogFileSystem::FileName(path);
    // Appending to what is there: only an empty file gets the mark, with its first line.
    m_marked = std::fseek(file, 0, SEEK_END) != 0 || std::ftell(file) != 0;
    return true;
}

void CLogFile::Close() {
    if (m_file != nullptr)
        std::fclose(m_file);
    m_file = nullptr;
    m_name.clear();
    m_line.clear();
}

bool CLogFile::Append(const std::wstring& text, std::wstring& reason) {
    if (m_file == nullptr)
        return true;
    std::size_t from = 0;
    for (;;) {
        const std::size_t end = text.find(L'\n', from);
        if (end == std::wstring::npos) {
            m_line += WideToUtf8(text.substr(from));
            return true;
        }
        // A pane fed "\r\n" shows one line break; the file keeps one too.
        std::size_t stop = end;
        if (stop > from && text[stop - 1] == L'\r')
            --stop;
        m_line += WideToUtf8(text.substr(from, stop - from));
        m_line += '\n';
        from = end + 1;
        if (!m_marked) {
            m_line.insert(0, LogFileSystem::kNewFileMark);
            m_marked = true;
        }
        const bool written = std::fwrite(m_line.data(), 1, m_line.size(), m_file) == m_line.size();
        m_line.clear();
        if (!written || std::fflush(m_file) != 0) {
            reason = LogFileSystem::LastErrorText();
            return false;
        }
    }
}
