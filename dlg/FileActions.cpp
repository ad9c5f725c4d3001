// SPDX-License-Identifier: MIT
// The file buttons (create, open, offset, write, read with its dump, close) and the byte count of
// the write field.
#include "ActionConvention.h"
#include "ChipLink.h"
#include "ControlIds.h"
#include "FileName.h"
#include "HexDump.h"
#include "InputScan.h"
#include "TextConvert.h"

#include <optional>
#include <string>
#include <vector>

namespace {

// The bytes the write button sends and the caption counts: the text as typed, each hard line break
// as CR LF, whether the window reports it as "\n" or as "\r\n". Wrapping adds nothing.
std::string WriteFieldBytes(const std::wstring& field) {
    std::wstring text;
    // The extra eighth is only a guess at the line breaks to expand: 80 characters reserve room
    // for 90. With more breaks the string simply grows.
    text.reserve(field.size() + field.size() / 8);
    for (std::size_t i = 0; i < field.size(); ++i) {
        // The i == 0 test keeps field[i - 1] from reading before the start when the text opens
        // with a line break. "a\nb\r\nc" gains one '\r', before the first '\n' only, and goes from
        // 6 characters to 7.
        if (field[i] == L'\n' && (i == 0 || field[i - 1] != L'\r')) {
            text += L'\r';
        }
        text += field[i];
    }
    // Converted last, so that the size callers take from the result is in bytes, not characters;
    // the two can differ outside ASCII.
    return WideToAnsi(text);
}

// The pointer is valid only while the string lives unchanged, so pass a named string that outlasts
// the exchange, as OnWriteData does.
const uint8_t* Bytes(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}

} // namespace

// Create and open differ only in their field, their command and their line.
void CDlgBehaviour::CreateOrOpenFile(int fieldId, bool create) {
    if (PromptIfEmpty(fieldId, Text(TextId::kNamePrompt))) {
        return;
    }
    const std::wstring name = m_window.ItemText(fieldId);
    if (!ValidateFileName(m_window, name)) {
        // Unlike Refuse, this path does not reset the field; it only moves the focus there.
        m_window.FocusItem(fieldId);
        return;
    }
    // Converted before RunChipCall, because the callable may hold nothing but the ChipLink call.
    const std::string bytes = WideToAnsi(name);
    uint8_t status = 0;
    if (RunChipCall([&](CSerialPort& port) {
            return create ? ChipLink::CreateChipFile(port, bytes, status)
                          : ChipLink::OpenChipFile(port, bytes, status);
        })) {
        // Reached once the exchange is complete, whatever the status says: the value is logged as
        // received and no status is treated as a failure here. The log gets the name as typed, not
        // the converted bytes.
        LogLine(FormatText(create ? Text(TextId::kCreateLine) : Text(TextId::kOpenLine),
                           name.c_str(), status));
    }
}

void CDlgBehaviour::OnCreateFile() {
    CreateOrOpenFile(DlgId::kCreateName, true);
}

void CDlgBehaviour::OnOpenFile() {
    CreateOrOpenFile(DlgId::kOpenName, false);
}

void CDlgBehaviour::OnSetOffset() {
    if (PromptIfEmpty(DlgId::kOffsetValue, Text(TextId::kOffsetPrompt))) {
        return;
    }
    const std::optional<uint32_t> offset = ScanDlgItemUInt(m_window.ItemText(DlgId::kOffsetValue));
    // Tests whether a number was read, not its value: 0 is a valid offset and goes on to the chip.
    if (!offset) {
        Refuse(DlgId::kOffsetValue, Text(TextId::kNotANumber), L"");
        return;
    }
    uint8_t status = 0;
    if (RunChipCall(
            [&](CSerialPort& port) { return ChipLink::SetFileOffset(port, *offset, status); })) {
        // Unsigned: offsets from 2^31 up would otherwise show as negative numbers.
        LogLine(FormatText(Text(TextId::kOffsetLine), static_cast<unsigned>(*offset), status));
    }
}

void CDlgBehaviour::OnWriteData() {
    if (PromptIfEmpty(DlgId::kWriteData, Text(TextId::kWritePrompt))) {
        return;
    }
    // The same conversion feeds the caption in OnWriteDataChange, so both counts agree. The bytes
    // are held in a local because the call below works on a pointer into them.
    const std::string bytes = WriteFieldBytes(m_window.ItemText(DlgId::kWriteData));
    const auto count = static_cast<uint32_t>(bytes.size());
    uint8_t status = 0;
    if (RunChipCall([&](CSerialPort& port) {
            return ChipLink::WriteFileBytes(port, Bytes(bytes), count, status);
        })) {
        LogLine(FormatText(Text(TextId::kWriteLine), static_cast<int>(count), status));
    }
}

void CDlgBehaviour::OnReadData() {
    if (PromptIfEmpty(DlgId::kReadCount, Text(TextId::kReadPrompt))) {
        return;
    }
    const std::optional<uint32_t> requested = ScanDlgItemUInt(m_window.ItemText(DlgId::kReadCount));
    if (!requested) {
        Refuse(DlgId::kReadCount, Text(TextId::kNotANumber), L"");
        return;
    }
    // Zero is a readable number, so it gets no box, log line or focus move, and no exchange
    // starts.
    if (*requested == 0) {
        return;
    }
    // Checked before the buffer is sized, which keeps the allocation to 1024 bytes at most: 1024
    // passes, 1025 is refused. The null reset leaves the number in the field to be corrected.
    if (*requested > static_cast<uint32_t>(kMaxTransferBytes)) {
        Refuse(DlgId::kReadCount, FormatText(Text(TextId::kReadLimit), kMaxTransferBytes), nullptr);
        return;
    }
    std::vector<uint8_t> buffer(*requested);
    // Goes in as the number of bytes asked for, which is also the buffer's size, and is used after
    // the call as the number received. The request stays in its own variable because the log line
    // shows both.
    uint32_t count = *requested;
    uint8_t status = 0;
    if (!RunChipCall([&](CSerialPort& port) {
            return ChipLink::ReadFileBytes(port, buffer.data(), count, status);
        })) {
        return;
    }
    std::wstring dump;
    FormatHexDump(buffer.data(), count, dump);
    LogLine(FormatText(Text(TextId::kReadLine), static_cast<int>(*requested),
                       static_cast<int>(count), status));
    // The dump follows LogLine, so it stands below the stamped line and any exchange bytes,
    // without a stamp of its own. With nothing received, the two rules would enclose an empty
    // block.
    if (count != 0) {
        m_window.AppendLogText(DlgText::kDumpRule);
        m_window.AppendLogText(dump);
        m_window.AppendLogText(DlgText::kDumpRule);
    }
}

void CDlgBehaviour::OnCloseFile() {
    uint8_t status = 0;
    if (RunChipCall([&](CSerialPort& port) { return ChipLink::CloseChipFile(port, status); })) {
        LogLine(FormatText(Text(TextId::kCloseLine), status));
    }
}

void CDlgBehaviour::OnWriteDataChange() {
    const auto count =
        static_cast<int>(WriteFieldBytes(m_window.ItemText(DlgId::kWriteData)).size());
    // The caption goes to the group box, not to the write field, so updating it does not alter the
    // text being counted. "ab", a line break and "c" show as 5 bytes.
    m_window.SetItemText(DlgId::kWriteGroup, FormatText(Text(TextId::kWriteCaption), count));
}
