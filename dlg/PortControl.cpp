// SPDX-License-Identifier: MIT
// The port button, and the line made ready before each exchange: reopened after it failed,
// settled after an exchange failed.
#include "DlgBehaviour.h"

#include "ChipLink.h"
#include "ControlIds.h"
#include "DlgTexts.h"
#include "LineSettle.h"
#include "PortAdvice.h"
#include "SerialPort.h"

void CDlgBehaviour::ShowOpen(int portNumber) {
    m_openPort = portNumber;
    UpdateTitle(portNumber);
    EnableCommandButtons(true);
}

void CDlgBehaviour::ShowClosed() {
    m_openPort = 0;
    m_lineFailed = false;
    m_settleFirst = false;
    UpdateTitle(0);
    EnableCommandButtons(false);
}

void CDlgBehaviour::OnOpenClosePort() {
    const int portNumber = m_window.PortSelection() + 1;
    // A line that failed is closed already, but the window still shows it open: the button
    // closes it as the user sees it.
    if (m_port.IsOpen() || m_lineFailed) {
        ShowClosed();
        m_port.Close();
        m_window.SetItemText(DlgId::kPortButton, Text(TextId::kReopenPortCaption));
        m_window.SetLamp(false);
        return;
    }
    try {
        m_port.Open(portNumber);
        ShowOpen(portNumber);
        ChipLink::SetChipTimeouts(m_port);
        m_settleFirst = true;
        m_window.SetItemText(DlgId::kPortButton, Text(TextId::kClosePortCaption));
        m_window.SetLamp(true);
    } catch (const CSerialException& e) {
        // Back to the closed state before the box shows; caption and LED never changed.
        m_port.Close();
        ShowClosed();
        // The same reason and hint as xq520ctl gives, the hint in the window's language.
        const std::wstring detail = PortAdvice::OpenFailureDetail(
            e.GetErrorCode(), e.GetErrorMessage(), m_port.DevicePath(), portNumber, CurrentLang());
        m_window.AppMessageBox(FormatText(Text(TextId::kOpenFailure), portNumber, detail.c_str()));
    }
}

bool CDlgBehaviour::PrepareLine(const wchar_t* serialFormat) {
    if (m_lineFailed) {
        try {
            m_port.Open(m_openPort);
            ChipLink::SetChipTimeouts(m_port);
        } catch (const CSerialException& e) {
            m_port.Close();
            const std::wstring detail =
                PortAdvice::OpenFailureDetail(e.GetErrorCode(), e.GetErrorMessage(),
                                              m_port.DevicePath(), m_openPort, CurrentLang());
            // The log keeps the reason; the box adds what helps.
            const std::wstring reason =
                PortAdvice::Reason(e.GetErrorMessage(), m_port.DevicePath());
            LogLine(FormatText(Text(TextId::kReopenFailedLine), m_openPort, reason.c_str()));
            m_window.AppMessageBox(
                FormatText(Text(TextId::kOpenFailure), m_openPort, detail.c_str()) +
                Text(TextId::kNextPressReconnects));
            return false;
        }
        m_lineFailed = false;
        m_settleFirst = true;
        LogLine(FormatText(Text(TextId::kReopenedLine), m_openPort));
    }
    if (m_settleFirst) {
        try {
            ChipLink::SettleLine(m_port);
        } catch (const CSerialException& e) {
            m_window.AppMessageBox(LineFailed(e.GetErrorMessage(), serialFormat));
            return false;
        }
        m_settleFirst = false;
    }
    return true;
}

std::wstring CDlgBehaviour::LineFailed(const std::wstring& reason, const wchar_t* serialFormat) {
    // A dead line is let go at once: a USB adapter plugged back in gets its old name only once
    // nothing holds the old one.
    m_port.Close();
    m_lineFailed = true;
    LogLine(FormatText(Text(TextId::kLineFailedLine), reason.c_str()));
    // The system's text goes in as it stands: it may hold "%" itself.
    std::wstring failure = serialFormat != nullptr ? serialFormat : Text(TextId::kSerialFailure);
    const std::size_t at = failure.find(L"%s");
    if (at != std::wstring::npos) {
        failure.replace(at, 2, reason);
    }
    return failure + Text(TextId::kNextPressReconnects);
}
