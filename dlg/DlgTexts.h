// SPDX-License-Identifier: MIT
// The main dialog's texts that read the same in every language: the title, the port list's items
// and the dump's rule. Formats are wide printf formats (strings as %ls). Texts with words are in
// the table of texts (text/Texts.h), looked up in the language the program chose.
#pragma once

#include "Texts.h"

#include <string>

namespace DlgText {

inline constexpr wchar_t kTitle[] = L"%ls v%ls";
inline constexpr wchar_t kTitleWithPort[] = L"%ls v%ls - COM%d(9600,8,N,1)";
inline constexpr wchar_t kPortListItem[] = L"COM %d";
inline constexpr wchar_t kDumpRule[] = L"---------------------------------------------\n"; // 45
inline constexpr wchar_t kLogFileTitle[] = L" - %ls";

// A text of the table by its name, read in the current language where it is held as a string.
struct TextRef {
    TextId id;
    operator std::wstring() const { return Text(id); }
};

// The texts the dialog's behaviour shows, by the names they had before they had two languages.
inline constexpr TextRef kOpenPortCaption{TextId::kReopenPortCaption}; // after a close

inline constexpr TextRef kClosePortCaption{TextId::kClosePortCaption};
inline constexpr TextRef kOpenFailure{TextId::kOpenFailure};
inline constexpr TextRef kTimeout{TextId::kTimeout};
inline constexpr TextRef kSerialFailure{TextId::kSerialFailure};
inline constexpr TextRef kSerialFailureEcho{TextId::kSerialFailureEcho};
inline constexpr TextRef kNextPressReconnects{TextId::kNextPressReconnects};
inline constexpr TextRef kLineFailedLine{TextId::kLineFailedLine};
inline constexpr TextRef kReopenedLine{TextId::kReopenedLine};
inline constexpr TextRef kReopenFailedLine{TextId::kReopenFailedLine};
inline constexpr TextRef kVersionLine{TextId::kVersionLine};
inline constexpr TextRef kTestPrompt{TextId::kTestPrompt};
inline constexpr TextRef kTestRange{TextId::kTestRange};
inline constexpr TextRef kTestLine{TextId::kTestLine};
inline constexpr TextRef kModePrompt{TextId::kModePrompt};
inline constexpr TextRef kModeRange{TextId::kModeRange};
inline constexpr TextRef kModeLine{TextId::kModeLine};
inline constexpr TextRef kIntStatusLine{TextId::kIntStatusLine};
inline constexpr TextRef kDiskLine{TextId::kDiskLine};
inline constexpr TextRef kDiskReadyLine{TextId::kDiskReadyLine};
inline constexpr TextRef kDiskInfo{TextId::kDiskInfo};
inline constexpr TextRef kNamePrompt{TextId::kNamePrompt};
inline constexpr TextRef kCreateLine{TextId::kCreateLine};
inline constexpr TextRef kOpenLine{TextId::kOpenLine};
inline constexpr TextRef kNotANumber{TextId::kNotANumber};
inline constexpr TextRef kOffsetPrompt{TextId::kOffsetPrompt};
inline constexpr TextRef kOffsetLine{TextId::kOffsetLine};
inline constexpr TextRef kWritePrompt{TextId::kWritePrompt};
inline constexpr TextRef kWriteLine{TextId::kWriteLine};
inline constexpr TextRef kWriteCaption{TextId::kWriteCaption};
inline constexpr TextRef kReadPrompt{TextId::kReadPrompt};
inline constexpr TextRef kReadLimit{TextId::kReadLimit};
inline constexpr TextRef kReadLine{TextId::kReadLine};
inline constexpr TextRef kCloseLine{TextId::kCloseLine};
inline constexpr TextRef kVersionTip{TextId::kVersionTip};
inline constexpr TextRef kTestTip{TextId::kTestTip};
inline constexpr TextRef kModeTip{TextId::kModeTip};
inline constexpr TextRef kIntStatusTip{TextId::kIntStatusTip};
inline constexpr TextRef kDiskTip{TextId::kDiskTip};
inline constexpr TextRef kDiskReadyTip{TextId::kDiskReadyTip};
inline constexpr TextRef kCreateTip{TextId::kCreateTip};
inline constexpr TextRef kOpenTip{TextId::kOpenTip};
inline constexpr TextRef kOffsetTip{TextId::kOffsetTip};
inline constexpr TextRef kWriteTip{TextId::kWriteTip};
inline constexpr TextRef kReadTip{TextId::kReadTip};
inline constexpr TextRef kCloseFileTip{TextId::kCloseFileTip};
inline constexpr TextRef kShowBytesItem{TextId::kShowBytesItem};
inline constexpr TextRef kLogFileItem{TextId::kLogFileItem};
inline constexpr TextRef kLogFileKind{TextId::kLogFileKind};
inline constexpr TextRef kAnyFileKind{TextId::kAnyFileKind};
inline constexpr TextRef kLogFileOpenFailure{TextId::kLogFileOpenFailure};
inline constexpr TextRef kLogFileWriteFailure{TextId::kLogFileWriteFailure};

} // namespace DlgText
