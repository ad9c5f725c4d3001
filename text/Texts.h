// SPDX-License-Identifier: MIT
// Every text of the windows that has words in it, in Chinese and in English, looked up by its
// name (the table is in Texts.cpp). Formats are wide printf formats (strings as %ls); texts that
// are the same in both languages (the title's format, the port list's items) stay beside their
// use.
#pragma once

#include "Lang.h"
#include "TextConvert.h"

#include <cstddef>
#include <string>

enum class TextId {
    // The port button, its failures and the failures every chip action shares.
    kOpenPortCaption, // the template's
    kReopenPortCaption,
    kClosePortCaption,
    kOpenFailure,
    kTimeout,
    kSerialFailure, // "%s" is replaced, not formatted: the system's text may hold "%" itself
    kSerialFailureEcho,
    kNextPressReconnects,
    kLineFailedLine,
    kReopenedLine,
    kReopenFailedLine,
    // Chip and disk actions.
    kVersionLine,
    kTestPrompt,
    kTestRange,
    kTestLine,
    kModePrompt,
    kModeRange,
    kModeLine,
    kIntStatusLine,
    kDiskLine,
    kDiskReadyLine,
    kDiskInfo,
    // File actions.
    kNamePrompt,
    kCreateLine,
    kOpenLine,
    kNotANumber,
    kOffsetPrompt,
    kOffsetLine,
    kWritePrompt,
    kWriteLine,
    kWriteCaption,
    kReadPrompt,
    kReadLimit,
    kReadLine,
    kCloseLine,
    // Tips of the command buttons.
    kVersionTip,
    kTestTip,
    kModeTip,
    kIntStatusTip,
    kDiskTip,
    kDiskReadyTip,
    kCreateTip,
    kOpenTip,
    kOffsetTip,
    kWriteTip,
    kReadTip,
    kCloseFileTip,
    // The menu items, the log file's dialog and failures.
    kAboutItem,
    kShowBytesItem,
    kLogFileItem,
    kOtherLangItem,
    kLogFileKind,
    kAnyFileKind,
    kLogFileOpenFailure,
    kLogFileWriteFailure,
    // The log's context menu (its third item is the clear button's caption).
    kCopyItem,
    kSelectAllItem,
    // Captions of the main dialog's template.
    kVersionCaption,
    kTestCaption,
    kModeCaption,
    kIntStatusCaption,
    kDiskCaption,
    kDiskReadyCaption,
    kCreateCaption, // the button's and its group's
    kOpenCaption,   // likewise
    kOffsetCaption,
    kWriteDataCaption,
    kReadDataCaption,
    kCloseFileCaption, // likewise
    kClearCaption,
    kPortGroup,
    kChipGroup,
    kDiskGroup,
    kFileGroup,
    kWriteGroup,
    kReadGroup,
    kOffsetGroup,
    kReadCountLabel,
    kFileNameHint,
    // The file-name check's failures, one a rule, in the order the rules are tested.
    kNameNoLeadingSlash,
    kNameNothingAfter,
    kNameMoreThanOneLevel,
    kNameLowerCase,
    // The About box and the boxes' one button.
    kAboutCaption,
    kAboutName, // with the version
    kAboutLine,
    kOk,
    // Hints under an open failure.
    kPortBusyHint,
    kUnmappedHint,
    kMappedDeviceMissingHint,
    kPortsToolHint,
    kDeviceGoneHint,
    kNoGroupHint,
    kJoinGroupHint,
    kSimulatorEndedHint,
    kDeviceManagerHint,
    kServerBusyHint,
    kServerRefusedHint,
    kServerLostHint,
    kServerTimedOutHint,
    // A network line's failures: the serial layer's words after the system's text.
    kNetWhere,
    kNetCannotResolve,
    kNetNoConnectionWithin,
    kNetConnectionLost,
    kNetConnectionClosed,
    kNetWinsock,
    kNetNoAnswerWithin,
    kNetServerAnswered,
    kNetServerRefuses,
    kNetServerStuck,
    kNetBadName,
    // What an RFC 2217 server left unanswered or refused, named inside the failures above.
    kNetNoComPortAnswer,
    kNetNoBinaryAgreement,
    kNetNoSettingAnswer,
    kNetNotRfc2217,
    kNetBinaryOut,
    kNetBinaryIn,
    kNetSettingRefused,
    kNetSpeed,
    kNetDataSize,
    kNetParity,
    kNetStopBits,
    kNetFlowControl,
    kNetBaud,
    kNetDataBits,
    kNetNoParity,
    kNetOddParity,
    kNetEvenParity,
    kNetMarkParity,
    kNetSpaceParity,
    kNetParityValue,
    kNetOneStopBit,
    kNetTwoStopBits,
    kNetOneAndHalfStopBits,
    kNetStopValue,
    kNetNoFlowControl,
    kNetControlValue,

    kCount
};

// The text in the current language, or in the one named.
const wchar_t* Text(TextId id);
const wchar_t* Text(TextId id, Lang lang);
// The same in UTF-8, kept for the program's life.
const char* TextUtf8(TextId id);
const char* TextUtf8(TextId id, Lang lang);

// wprintf-style formatting into a string of any length.
std::wstring FormatText(const wchar_t* format, ...);

namespace TextDetail {
inline std::wstring Widened(const std::string& utf8) {
    return Utf8ToWide(utf8);
}
inline int Widened(int value) {
    return value;
}
inline const wchar_t* Passed(const std::wstring& wide) {
    return wide.c_str();
}
inline int Passed(int value) {
    return value;
}
template <typename... Wide> std::string Filled(TextId id, const Wide&... wide) {
    return WideToUtf8(FormatText(Text(id), Passed(wide)...));
}
} // namespace TextDetail

// The text of id in the current language with its conversions filled, in UTF-8: a UTF-8 string
// for each %ls, an int for each %d.
template <typename... Args> std::string TextWith(TextId id, const Args&... args) {
    return TextDetail::Filled(id, TextDetail::Widened(args)...);
}
