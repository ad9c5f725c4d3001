// SPDX-License-Identifier: MIT
// The port button: opens the COM port chosen in the list, or closes the open one.
#include "DlgBehaviour.h"

#include "ChipLink.h"
#include "ControlIds.h"
#include "DlgTexts.h"
#include "PortAdvice.h"
#include "SerialPort.h"

void CDlgBehaviour::OnOpenClosePort() {
    const int portNumber = m_window.PortSelection() + 1;
    if (m_port.IsOpen()) {
        UpdateTitle(0);
        EnableCommandButtons(false);
        m_port.Close();
        m_window.SetItemText(DlgId::kPortButton, DlgText::kOpenPortCaption);
        m_window.SetLamp(false);
        return;
    }
    try {
        m_port.Open(portNumber);
        UpdateTitle(portNumber);
        EnableCommandButtons(true);
        ChipLink::SetChipTimeouts(m_port);
        m_window.SetItemText(DlgId::kPortButton, DlgText::kClosePortCaption);
        m_window.SetLamp(true);
    } catch (const CSerialException& e) {
        // Back to the closed state before the box shows; caption and LED never changed.
        m_port.Close();
        UpdateTitle(0);
        EnableCommandButtons(false);
        // The same reason and hint as xq520ctl gives.
        const std::wstring detail = PortAdvice::OpenFailureDetail(
            e.GetErrorCode(), e.GetErrorMessage(), m_port.DevicePath(), portNumber);
        m_window.AppMessageBox(FormatText(DlgText::kOpenFailure, portNumber, detail.c_str()));
    }
}
