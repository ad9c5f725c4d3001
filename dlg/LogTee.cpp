// SPDX-License-Identifier: MIT
// The log pane's calls copied to the log file, and the file's name in the title.
#include "LogTee.h"

#include "DlgBehaviour.h"
#include "DlgTexts.h"

// Copies log text to the file after the window has taken it, and keeps the title in step with the
// file. Opening, closing and title changes all end in ShowTitle, which builds the title from
// m_title and the file's state. A failed open skips it, as a file opened earlier is still in use.
bool CLogTee::OpenFile(const std::filesystem::path& path) {
    std::wstring reason;
    if (!m_file.Open(path, reason)) {
        m_window.AppMessageBox(FormatText(Text(TextId::kLogFileOpenFailure),
                                          LogFileSystem::FileName(path).c_str(), reason.c_str()));
        return false;
    }
    ShowTitle();
    return true;
}

void CLogTee::CloseFile() {
    m_file.Close();
    ShowTitle();
}

std::wstring CLogTee::AppendLogStamp() {
    const std::wstring stamp = m_window.AppendLogStamp();
    // Writes the stamp the window returned, so pane and file show the same one.
    Write(stamp);
    return stamp;
}

void CLogTee::AppendLogText(const std::wstring& text) {
    m_window.AppendLogText(text);
    Write(text);
}

void CLogTee::SetTitle(const std::wstring& title) {
    // Kept without the file name, so names never pile up in the title.
    m_title = title;
    ShowTitle();
}

void CLogTee::Write(const std::wstring& text) {
    std::wstring reason;
    if (m_file.Append(text, reason))
        return;
    // Copied before CloseFile, which clears the name the box needs.
    const std::wstring name = m_file.Name();
    CloseFile();
    m_window.AppMessageBox(
        FormatText(Text(TextId::kLogFileWriteFailure), name.c_str(), reason.c_str()));
}

void CLogTee::ShowTitle() {
    m_window.SetTitle(m_file.IsOpen()
                          ? m_title + FormatText(DlgText::kLogFileTitle, m_file.Name().c_str())
                          : m_title);
}
