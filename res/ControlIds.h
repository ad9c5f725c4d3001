// SPDX-License-Identifier: MIT
// The identifiers of the dialogs and their controls, by what each is: the template table, the
// dialog's behaviour, both windows, the About box, the tour and the tests name them from here.
#pragma once

namespace DlgId {

inline constexpr int kMainDialog = 102;  // the main dialog's template
inline constexpr int kAboutDialog = 100; // the About box's
inline constexpr int kOk = 1;            // the About box's button (IDOK)

inline constexpr int kPortList = 1000;
inline constexpr int kPortButton = 1001;
inline constexpr int kVersionButton = 1003;
inline constexpr int kTestButton = 1004;
inline constexpr int kModeButton = 1006;
inline constexpr int kIntStatusButton = 1007;
inline constexpr int kTestValue = 1008;
inline constexpr int kDiskButton = 1009;
inline constexpr int kDiskReadyButton = 1010;
inline constexpr int kCreateName = 1011;
inline constexpr int kCreateButton = 1012;
inline constexpr int kOpenName = 1013;
inline constexpr int kWriteButton = 1014;
inline constexpr int kOpenButton = 1015;
inline constexpr int kCloseFileButton = 1016;
inline constexpr int kReadButton = 1017;
inline constexpr int kReadCount = 1018;
inline constexpr int kOffsetValue = 1019;
inline constexpr int kOffsetButton = 1020;
inline constexpr int kLed = 1021;
inline constexpr int kModeValue = 1022;
inline constexpr int kLog = 1023;
inline constexpr int kWriteData = 1024;
inline constexpr int kWriteGroup = 1025;
inline constexpr int kClearButton = 1026;

// The About box's two lines: the program's name and version, and what it is.
inline constexpr int kAboutName = 1029;
inline constexpr int kAboutLine = 1012;

// The twelve command buttons, enabled exactly while the port is open, in the order they are
// switched.
inline constexpr int kCommandButtons[] = {
    kTestButton,   kModeButton, kVersionButton, kIntStatusButton, kDiskButton, kDiskReadyButton,
    kCreateButton, kOpenButton, kOffsetButton,  kWriteButton,     kReadButton, kCloseFileButton};

} // namespace DlgId
