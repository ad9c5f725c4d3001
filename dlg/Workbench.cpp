// SPDX-License-Identifier: MIT
// The workbench's switches: the line view on the port's record, its lines in the log, the log
// file, the language of the next start, and what the window starts with.
#include "DlgBehaviour.h"

#include "SerialPort.h"
#include "Settings.h"

void CDlgBehaviour::ApplyStart(const WorkbenchStart& start) {
    SetLineView(start.showBytes ? *start.showBytes
                                : Settings::LoadFlag(Settings::kShowBytes).value_or(false));
    if (!start.logFile.empty()) {
        OpenLogFile(start.logFile);
    }
}

void CDlgBehaviour::SetLineView(bool on) {
    if (on == m_showBytes) {
        return;
    }
    m_showBytes = on;
    // While off, the port keeps no record at all: the exchanges run as they always did.
    if (on) {
        m_port.Record().Attach(m_lineView);
    } else {
        m_port.Record().Detach(m_lineView);
        m_exchangeBytes.clear();
    }
}

void CDlgBehaviour::OnToggleLineView() {
    SetLineView(!m_showBytes);
    Settings::SaveFlag(Settings::kShowBytes, m_showBytes);
}

bool CDlgBehaviour::OtherLangNextStart() {
    const std::optional<std::string> next = Settings::Load(Settings::kLanguage);
    return next && ParseLang(*next) == OtherLang(CurrentLang());
}

void CDlgBehaviour::OnOtherLangItem() {
    const Lang next = OtherLangNextStart() ? CurrentLang() : OtherLang(CurrentLang());
    Settings::Save(Settings::kLanguage, LangName(next));
}

void CDlgBehaviour::OnLogFileItem() {
    if (m_tee.FileOpen()) {
        m_tee.CloseFile();
        return;
    }
    const std::filesystem::path path = m_window.AskLogFile();
    if (!path.empty()) {
        OpenLogFile(path);
    }
}

bool CDlgBehaviour::OpenLogFile(const std::filesystem::path& path) {
    return m_tee.OpenFile(path);
}

void CDlgBehaviour::TakeExchangeBytes() {
    if (m_showBytes) {
        m_exchangeBytes = m_lineView.Take();
    }
}

void CDlgBehaviour::FlushExchangeBytes() {
    if (m_exchangeBytes.empty()) {
        return;
    }
    const std::wstring lines = std::move(m_exchangeBytes);
    m_exchangeBytes.clear();
    m_window.AppendLogText(lines);
}
