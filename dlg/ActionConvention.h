// SPDX-License-Identifier: MIT
// The convention all twelve chip actions share: the guarded chip call and its failure boxes.
// Included only by the files that hold the actions (LogLine lives in DlgBehaviour.cpp).
#pragma once

#include "DlgBehaviour.h"
#include "DlgTexts.h"
#include "SerialPort.h"

#include <string>

// call(CSerialPort&) holds the ChipLink calls and nothing else, so that a serial failure can only
// come from the chip exchange; input checks come before, formatting and logging after. The port is
// left open and nothing is retried: the user decides what to press next.
template <class Call> bool CDlgBehaviour::RunChipCall(Call&& call, const wchar_t* serialFormat) {
    bool done = false;
    bool failed = false;
    std::wstring failure;
    try {
        done = call(m_port);
    } catch (const CSerialException& e) {
        failed = true;
        // The system's text goes in as it stands: it may hold "%" itself.
        failure = serialFormat != nullptr ? serialFormat : DlgText::kSerialFailure;
        const std::size_t at = failure.find(L"%s");
        if (at != std::wstring::npos) {
            failure.replace(at, 2, e.GetErrorMessage());
        }
    }
    if (failed) {
        m_window.AppMessageBox(failure);
        return false;
    }
    if (!done) {
        m_window.AppMessageBox(DlgText::kTimeout);
        return false;
    }
    return true;
}
