// SPDX-License-Identifier: MIT
// Every text of the windows that has words in it, in Chinese and in English, looked up by its
// name (the table is in Texts.cpp). Formats are wide printf formats (strings as %ls); texts that
// are the same in both languages (the title's format, the port list's items) stay beside their
// use.
#pragma once

#include "Lang.h"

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

    kCount
};

// The text in the current language, or in the one named.
const wchar_t* Text(TextId id);
const wchar_t* Text(TextId id, Lang lang);
// The same in UTF-8, kept for the program's life.
const char* TextUtf8(TextId id);
const char* TextUtf8(TextId id, Lang lang);
