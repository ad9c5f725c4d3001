// SPDX-License-Identifier: MIT
// The file buttons (create, open, offset, write, read with its dump, close) and the byte count of
// the write field.
#include "ActionConvention.h"
#include "ChipLink.h"
#include "FileName.h"
#include "HexDump.h"
#include "InputScan.h"
#include "MyEdit.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <optional>
#include <string>
#include <vector>

namespace {

const QString kNamePrompt = QStringLiteral("请输入文件名 8+3格式 字母必须大写\n");
const QString kNotANumber = QStringLiteral("输入数据错误");
const QString kDumpRule = QString(45, QLatin1Char('-')) + QLatin1Char('\n');

// The bytes the write button sends and the caption counts: the text as typed, each hard line break
// as CR LF. The field reports a break as one "\n" and wrapping adds none, so nothing soft is sent.
std::string WriteFieldBytes(const QPlainTextEdit* field) {
    // Line breaks are replaced before the conversion, so the CR counts towards the length: "ab", a
    // break and "c" make 5 bytes, not 4.
    QString text = field->toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return WideToAnsi(text.toStdWString());
}

// A view into s, not a copy: the pointer holds only while s is alive and unchanged.
const uint8_t* Bytes(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}

} // namespace

// Create and open differ only in their field, their command and their line.
void Cxq520Dlg::CreateOrOpenFile(QLineEdit* field, bool create) {
    const QString name = field->text();
    if (name.isEmpty()) {
        LogLine(kNamePrompt);
        field->setFocus();
        return;
    }
    // The text stays in the field after a refusal, so the user can correct it instead of typing it
    // again.
    if (!ValidateFileName(*this, name.toStdWString())) {
        field->setFocus();
        return;
    }
    const std::string bytes = WideToAnsi(name.toStdWString());
    uint8_t status = 0;
    if (RunChipCall([&](CSerialPort& port) {
            return create ? ChipLink::CreateChipFile(port, bytes, status)
                          : ChipLink::OpenChipFile(port, bytes, status);
        })) {
        // In QString::asprintf, %ls takes UTF-16, hence qUtf16Printable. The line shows the name
        // as typed, not the converted bytes that were sent.
        LogLine(QString::asprintf(create ? "创建文件名： %ls 返回值：0x%02x\n"
                                         : "打开文件名： %ls 返回值：0x%02x\n",
                                  qUtf16Printable(name), status));
    }
}

void Cxq520Dlg::OnCreateFile() {
    CreateOrOpenFile(m_createName, true);
}

void Cxq520Dlg::OnOpenFile() {
    CreateOrOpenFile(m_openName, false);
}

void Cxq520Dlg::OnSetOffset() {
    const QString text = m_offsetValue->text();
    if (text.isEmpty()) {
        LogLine(QStringLiteral("请输入文件文件偏移\n"));
        m_offsetValue->setFocus();
        return;
    }
    const std::optional<uint32_t> offset = ScanDlgItemUInt(text.toStdWString());
    // Tests whether there is a value, not whether it is zero: offset 0 passes and is sent to the
    // chip.
    if (!offset) {
        AppMessageBox(this, kNotANumber);
        m_offsetValue->clear();
        m_offsetValue->setFocus();
        return;
    }
    uint8_t status = 0;
    if (RunChipCall(
            [&](CSerialPort& port) { return ChipLink::SetFileOffset(port, *offset, status); })) {
        // Unsigned: offsets from 2^31 up would otherwise show as negative numbers.
        LogLine(QString::asprintf("文件偏移值：%u 返回值：0x%02x\n", *offset, status));
    }
}

void Cxq520Dlg::OnWriteData() {
    // Looks at the raw text, so a field holding just a line break is not empty and sends two
    // bytes.
    if (m_writeData->toPlainText().isEmpty()) {
        LogLine(QStringLiteral("请输入要写入的数据\n"));
        m_writeData->setFocus();
        return;
    }
    // Kept in a local because Bytes() points into it during the call. The same function feeds the
    // caption, so the count shown there matches what is sent.
    const std::string bytes = WriteFieldBytes(m_writeData);
    const auto count = static_cast<uint32_t>(bytes.size());
    uint8_t status = 0;
    if (RunChipCall([&](CSerialPort& port) {
            return ChipLink::WriteFileBytes(port, Bytes(bytes), count, status);
        })) {
        LogLine(
            QString::asprintf("写文件长度：%d 返回值：0x%02x\n", static_cast<int>(count), status));
    }
}

void Cxq520Dlg::OnReadData() {
    const QString text = m_readCount->text();
    if (text.isEmpty()) {
        LogLine(QStringLiteral("请输入需要读取的字节数\n"));
        m_readCount->setFocus();
        return;
    }
    const std::optional<uint32_t> requested = ScanDlgItemUInt(text.toStdWString());
    if (!requested) {
        AppMessageBox(this, kNotANumber);
        m_readCount->clear();
        m_readCount->setFocus();
        return;
    }
    // Zero scans as a number but ends here without a box, a log line or an exchange, so the buffer
    // below has at least one byte.
    if (*requested == 0) {
        return;
    }
    // Bounds the allocation below as well as the transfer. The field keeps its text here, unlike
    // after a scan failure, so the number can be edited.
    if (*requested > static_cast<uint32_t>(kMaxTransferBytes)) {
        AppMessageBox(this, QString::asprintf("每次最多读取字节数：%d", kMaxTransferBytes));
        m_readCount->setFocus();
        return;
    }
    std::vector<uint8_t> buffer(*requested);
    // Starts as the number asked for; after the call it is taken as the number read, for both the
    // log line and the dump. It must not exceed the buffer's size, since FormatHexDump gets it as
    // the length.
    uint32_t count = *requested;
    uint8_t status = 0;
    if (!RunChipCall([&](CSerialPort& port) {
            return ChipLink::ReadFileBytes(port, buffer.data(), count, status);
        })) {
        return;
    }
    std::wstring dump;
    FormatHexDump(buffer.data(), count, dump);
    LogLine(QString::asprintf("读文件长度：%d 实际读长度：%d 返回值：0x%02x\n", int(*requested),
                              int(count), status));
    // With nothing read, the summary line stands alone. The rules and the dump go straight to
    // AppendLogText, not through LogLine, so that they get no stamps of their own.
    if (count != 0) {
        m_log->AppendLogText(kDumpRule);
        m_log->AppendLogText(QString::fromStdWString(dump));
        m_log->AppendLogText(kDumpRule);
    }
}

void Cxq520Dlg::OnCloseFile() {
    uint8_t status = 0;
    if (RunChipCall([&](CSerialPort& port) { return ChipLink::CloseChipFile(port, status); })) {
        LogLine(QString::asprintf("关闭文件：0x%02x\n", status));
    }
}

// Shows the number of bytes the write button would send, not of characters. The whole text is
// converted again for this, so the cost of a change grows with the field's content.
void Cxq520Dlg::OnWriteDataChange() {
    const auto count = static_cast<int>(WriteFieldBytes(m_writeData).size());
    m_writeGroup->setTitle(QString::asprintf("字节写 - [ %d ]", count));
}
