// SPDX-License-Identifier: MIT
// The chip and disk buttons: version, echo test, working mode, interrupt status, disk checks.
#include "ActionConvention.h"
#include "ChipLink.h"
#include "InputScan.h"
#include "MyEdit.h"

#include <QLineEdit>

#include <optional>
#include <string>

namespace {

// The status QueryDiskReady gives without a disk; the chip then has no identification to send.
constexpr uint8_t kDiskNotReady = 0x82;

} // namespace

// The stamp goes in first so that it stands in front of the text. No line break is added here:
// callers end line with "\n" themselves.
void Cxq520Dlg::LogLine(const QString& line) {
    m_log->AppendLogStamp();
    m_log->AppendLogText(line);
}

void Cxq520Dlg::OnGetVersion() {
    uint8_t version = 0;
    // The lambda fills version through its captured reference, so the value means something only
    // when RunChipCall returns true. On false the user has already seen a box, and nothing is
    // logged.
    if (RunChipCall([&](CSerialPort& port) { return ChipLink::QueryVersion(port, version); })) {
        LogLine(QString::asprintf("版本号： %d(0x%x)\n", version, version));
    }
}

void Cxq520Dlg::OnTestCommand() {
    const QString text = m_testValue->text();
    if (text.isEmpty()) {
        LogLine(QStringLiteral("请输入测试命令数据\n"));
        m_testValue->setFocus();
        return;
    }
    // Text that doesn't scan gets a box and an emptied field, so pressing again straight away
    // leads to the prompt above.
    const std::optional<uint8_t> value = ScanTestValue(text.toStdWString());
    if (!value) {
        AppMessageBox(this, QStringLiteral("输入范围： 0 1 2 ... fe ff"));
        m_testValue->clear();
        m_testValue->setFocus();
        return;
    }
    uint8_t reply = 0;
    // Passes its own serial error format, with a space after the colon; the other actions in this
    // file use RunChipCall's default.
    if (RunChipCall(
            [&](CSerialPort& port) { return ChipLink::RunTestCommand(port, *value, reply); },
            L"串口操作： %s")) {
        LogLine(QString::asprintf("测试命令值：0x%02x 返回值：0x%02x\n", *value, reply));
    }
}

void Cxq520Dlg::OnSetMode() {
    const QString text = m_modeValue->text();
    if (text.isEmpty()) {
        LogLine(QStringLiteral("请输入要设置的模式值\n"));
        m_modeValue->setFocus();
        return;
    }
    const std::optional<uint8_t> mode = ScanModeValue(text.toStdWString());
    if (!mode) {
        AppMessageBox(this, QStringLiteral("输入范围: 0 1 2 ... fe ff"));
        // One space, not empty: the next press shows this box again rather than the prompt.
        m_modeValue->setText(QStringLiteral(" "));
        m_modeValue->setFocus();
        return;
    }
    uint8_t reply = 0;
    if (RunChipCall([&](CSerialPort& port) { return ChipLink::SetChipMode(port, *mode, reply); })) {
        LogLine(QString::asprintf("设置模式值：0x%02x 返回值：0x%02x\n", *mode, reply));
    }
}

void Cxq520Dlg::OnIntStatus() {
    uint8_t status = 0;
    if (RunChipCall([&](CSerialPort& port) { return ChipLink::QueryIntStatus(port, status); })) {
        LogLine(QString::asprintf("中断状态：0x%02x\n", status));
    }
}

void Cxq520Dlg::OnCheckDisk() {
    uint8_t status = 0;
    if (RunChipCall(
            [&](CSerialPort& port) { return ChipLink::QueryDiskConnection(port, status); })) {
        LogLine(QString::asprintf("磁盘状态：0x%02x\n", status));
    }
}

void Cxq520Dlg::OnCheckDiskReady() {
    uint8_t status = 0;
    std::wstring info;
    // Both exchanges share one guarded call, so a failure in either gives one box and no log line.
    // The order inside matters: status is compared only after QueryDiskReady has succeeded, and
    // for 0x82 the right side is true at once, so ReadDiskInfo is not called and done still
    // becomes true.
    const bool done = RunChipCall([&](CSerialPort& port) {
        return ChipLink::QueryDiskReady(port, status) &&
               (status == kDiskNotReady || ChipLink::ReadDiskInfo(port, info));
    });
    if (!done) {
        return;
    }
    QString line = QString::asprintf("磁盘就绪：0x%02x ", status);
    // Same test as inside the call: for 0x82 info was never filled, and the line ends after the
    // status.
    if (status != kDiskNotReady) {
        line += QStringLiteral("磁盘信息： ") + QString::fromStdWString(info);
    }
    LogLine(line + QLatin1Char('\n'));
}
