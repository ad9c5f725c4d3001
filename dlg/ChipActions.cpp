// SPDX-License-Identifier: MIT
// The chip and disk buttons: version, echo test, working mode, interrupt status, disk checks.
#include "ActionConvention.h"
#include "ChipLink.h"
#include "ControlIds.h"
#include "InputScan.h"
#include "Printable.h"

#include <optional>
#include <string>

// QueryDiskReady gives this without a disk; the chip then has no identification to send.
using ChipLink::Status::kDiskNotReady;

void CDlgBehaviour::OnGetVersion() {
    uint8_t version = 0;
    if (RunChipCall([&](CSerialPort& port) { return ChipLink::QueryVersion(port, version); })) {
        LogLine(FormatText(Text(TextId::kVersionLine), version, version));
    }
}

void CDlgBehaviour::OnTestCommand() {
    if (PromptIfEmpty(DlgId::kTestValue, Text(TextId::kTestPrompt))) {
        return;
    }
    const std::optional<uint8_t> value = ScanTestValue(m_window.ItemText(DlgId::kTestValue));
    if (!value) {
        Refuse(DlgId::kTestValue, Text(TextId::kTestRange), L"");
        return;
    }
    uint8_t reply = 0;
    if (RunChipCall(
            [&](CSerialPort& port) { return ChipLink::RunTestCommand(port, *value, reply); },
            Text(TextId::kSerialFailureEcho))) {
        LogLine(FormatText(Text(TextId::kTestLine), *value, reply));
    }
}

void CDlgBehaviour::OnSetMode() {
    if (PromptIfEmpty(DlgId::kModeValue, Text(TextId::kModePrompt))) {
        return;
    }
    const std::optional<uint8_t> mode = ScanModeValue(m_window.ItemText(DlgId::kModeValue));
    if (!mode) {
        // One space, not empty: the next press shows this box again rather than the prompt.
        Refuse(DlgId::kModeValue, Text(TextId::kModeRange), L" ");
        return;
    }
    uint8_t reply = 0;
    if (RunChipCall([&](CSerialPort& port) { return ChipLink::SetChipMode(port, *mode, reply); })) {
        LogLine(FormatText(Text(TextId::kModeLine), *mode, reply));
    }
}

void CDlgBehaviour::OnIntStatus() {
    uint8_t status = 0;
    if (RunChipCall([&](CSerialPort& port) { return ChipLink::QueryIntStatus(port, status); })) {
        LogLine(FormatText(Text(TextId::kIntStatusLine), status));
    }
}

void CDlgBehaviour::OnCheckDisk() {
    uint8_t status = 0;
    if (RunChipCall(
            [&](CSerialPort& port) { return ChipLink::QueryDiskConnection(port, status); })) {
        LogLine(FormatText(Text(TextId::kDiskLine), status));
    }
}

void CDlgBehaviour::OnCheckDiskReady() {
    uint8_t status = 0;
    std::wstring info;
    const bool done = RunChipCall([&](CSerialPort& port) {
        return ChipLink::QueryDiskReady(port, status) &&
               (status == kDiskNotReady || ChipLink::ReadDiskInfo(port, info));
    });
    if (!done) {
        return;
    }
    std::wstring line = FormatText(Text(TextId::kDiskReadyLine), status);
    if (status != kDiskNotReady) {
        // The chip's bytes stay on the log's one line: a control character shows as ".", as in
        // the hex dump.
        line += Text(TextId::kDiskInfo) + Printable(info);
    }
    LogLine(line + L'\n');
}
