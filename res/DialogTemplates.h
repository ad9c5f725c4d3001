// SPDX-License-Identifier: MIT
// The dialog templates: every control of the main dialog (102) and the About box (100), as data,
// their captions in the language the program chose.
#pragma once

namespace Res {

enum class ControlKind {
    PushButton,
    DefPushButton, // the button Enter presses wherever the focus is
    Edit,          // single-line, or multi-line with kMultiLine
    ComboBox,      // drop-down list; cy is the height of the opened list
    GroupBox,
    Static,
    Icon,     // text is the image's resource path
    RichEdit, // the log pane
};

// Control styles, named after what they do.
enum ControlStyle : unsigned {
    kTabStop = 1u << 0,
    kGroupStart = 1u << 1,
    kBorder = 1u << 2,
    kCentre = 1u << 3,
    kDigitsOnly = 1u << 4,
    kAutoHScroll = 1u << 5, // scrolls sideways; without it a multi-line edit wraps words
    kMultiLine = 1u << 6,
    kReadOnly = 1u << 7,
    kVScroll = 1u << 8,
    kHScroll = 1u << 9,
    kNoHideSel = 1u << 10,
    kWantReturn = 1u << 11, // Enter is a new line rather than a dialog key
    kNoPrefix = 1u << 12,   // "&" is shown, not taken as an access key
};

struct ControlTemplate {
    int id; // 0 = none
    ControlKind kind;
    const char* text; // UTF-8
    int x, y, cx, cy; // dialog units
    unsigned style;
    const char* name; // object name for controls without an id
};

struct DialogTemplate {
    int id;
    int cx, cy; // client size in dialog units
    const char* caption;
    const char* fontFamily;
    int pointSize;
    const ControlTemplate* controls;
    int count;
};

// Template order is tab order and stacking order (the first control lies on top).
const DialogTemplate& MainDialogTemplate();  // 102
const DialogTemplate& AboutDialogTemplate(); // 100

} // namespace Res
