// SPDX-License-Identifier: MIT
// The convention all twelve chip actions share: the guarded chip call and its failure boxes.
// Included only by the files that hold the actions (LogLine lives in ChipActions.cpp).
#pragma once

#include "MessageBox.h"
#include "SerialPort.h"
#include "xq520Dlg.h"

#include <QString>

// call(CSerialPort&) holds the ChipLink calls and nothing else, so that a serial failure can only
// come from the chip exchange; input checks come before, formatting and logging after. The port is
// left open and nothing is retried: the user decides what to press next.
template <class Call> bool Cxq520Dlg::RunChipCall(Call&& call, const wchar_t* serialFormat) {
    bool done = false;
    bool failed = false;
    QString failure;
    try {
        done = call(*m_pPort);
    } catch (const CSerialException& e) {
        failed = true;
        // The system's text goes in as it stands: it may hold "%" itself.
        failure = QString::fromWCharArray(serialFormat != nullptr ? serialFormat : L"串口操作：%s")
                      .replace(QStringLiteral("%s"), QString::fromStdWString(e.GetErrorMessage()));
    }
    if (failed) {
        AppMessageBox(this, failure);
        return false;
    }
    if (!done) {
        AppMessageBox(this, QStringLiteral("读串口超时 请检测硬件连接"));
        return false;
    }
    return true;
}
