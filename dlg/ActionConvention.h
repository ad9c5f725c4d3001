// SPDX-License-Identifier: MIT
// The convention all twelve chip actions share: the guarded chip call and its failure boxes.
// Included only by the files that hold the actions (LogLine lives in DlgBehaviour.cpp).
#pragma once

#include "DlgBehaviour.h"
#include "DlgTexts.h"
#include "SerialPort.h"

#include <string>

// call(CSerialPort&) holds the ChipLink calls and nothing else, so that a serial failure can only
// come from the chip exchange; input checks come before, formatting and logging after. Nothing is
// retried: the user decides what to press next. A line that failed is reopened by the next press,
// and what the chip still sends for a failed exchange is waited out before the next one.
template <class Call> bool CDlgBehaviour::RunChipCall(Call&& call, const wchar_t* serialFormat) {
    if (!PrepareLine(serialFormat)) {
        return false;
    }
    bool done = false;
    bool failed = false;
    std::wstring failure;
    if (m_showBytes) {
        m_lineView.Begin();
    }
    try {
        done = call(m_port);
    } catch (const CSerialException& e) {
        failed = true;
        TakeExchangeBytes(); // under the failure's log line
        failure = LineFailed(e.GetErrorMessage(), serialFormat);
    }
    if (failed) {
        m_window.AppMessageBox(failure);
        return false;
    }
    TakeExchangeBytes();
    if (!done) {
        // No log line for a time-out: what went out (and any part of a reply) stands alone.
        FlushExchangeBytes();
        m_settleFirst = true;
        m_window.AppMessageBox(Text(TextId::kTimeout));
        return false;
    }
    return true;
}
