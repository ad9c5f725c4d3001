// SPDX-License-Identifier: MIT
// The dialog templates as data, one a language: the windows are built from these tables at start.
#include "DialogTemplates.h"

#include "ControlIds.h"
#include "Strings.h"
#include "TextConvert.h"
#include "Texts.h"

#include <array>
#include <cwchar>
#include <string>
#include <vector>

namespace Res {
namespace {

using K = ControlKind;

// Push buttons add no style beyond the tab stop; the default button in the About box spells out
// its own flags.
constexpr unsigned kButton = kTabStop;
// A multi-line edit must not take this set: kAutoHScroll would stop it wrapping words, which is
// why the kWriteData row lists its flags itself.
constexpr unsigned kLineEdit = kAutoHScroll | kBorder | kTabStop;
// Labels start a group but carry no kTabStop, so the Tab key passes them by.
constexpr unsigned kLabel = kGroupStart;

// Builds the main dialog's rows for one language. Row order matters: the buttons and edits come
// before the group boxes that surround them, so they lie on top and take the Tab key in this
// order. Positions matter beyond this table too, because WidePlacement picks what to move by a
// row's top-left corner: kWriteButton at (260, 198) falls in the region x 109 to 375, y 178 to 320
// and goes to (510, 38). A row moved across such a border changes its place in the wide layout as
// well.
std::vector<ControlTemplate> MainControls(Lang lang) {
    // The rows keep only a pointer to each caption, so the text must outlive the tables, which
    // last until the program ends.
    const auto t = [lang](TextId id) { return TextUtf8(id, lang); };
    // A row without an id carries a name instead; WidePlacement finds "fileGroup" by that name, so
    // renaming it here alone would lose its wide size.
    return {
        {DlgId::kPortButton, K::PushButton, t(TextId::kOpenPortCaption), 19, 46, 65, 18, kButton,
         nullptr},
        {DlgId::kPortList, K::ComboBox, "", 19, 25, 42, 80, kVScroll | kTabStop, nullptr},
        {DlgId::kVersionButton, K::PushButton, t(TextId::kVersionCaption), 19, 115, 65, 18, kButton,
         nullptr},
        {DlgId::kTestButton, K::PushButton, t(TextId::kTestCaption), 19, 141, 49, 18, kButton,
         nullptr},
        {DlgId::kTestValue, K::Edit, "", 75, 144, 16, 13, kCentre | kLineEdit, nullptr},
        {DlgId::kModeButton, K::PushButton, t(TextId::kModeCaption), 19, 167, 48, 18, kButton,
         nullptr},
        {DlgId::kModeValue, K::Edit, "", 75, 170, 16, 13, kCentre | kDigitsOnly | kLineEdit,
         nullptr},
        {DlgId::kIntStatusButton, K::PushButton, t(TextId::kIntStatusCaption), 19, 235, 69, 18,
         kButton, nullptr},
        {DlgId::kDiskButton, K::PushButton, t(TextId::kDiskCaption), 19, 263, 69, 18, kButton,
         nullptr},
        {DlgId::kDiskReadyButton, K::PushButton, t(TextId::kDiskReadyCaption), 19, 289, 69, 18,
         kButton, nullptr},
        {DlgId::kCreateName, K::Edit, "", 130, 35, 98, 13, kLineEdit, nullptr},
        {DlgId::kCreateButton, K::PushButton, t(TextId::kCreateCaption), 260, 32, 66, 18, kButton,
         nullptr},
        {DlgId::kOpenName, K::Edit, "", 130, 95, 98, 13, kLineEdit, nullptr},
        {DlgId::kOpenButton, K::PushButton, t(TextId::kOpenCaption), 260, 93, 66, 18, kButton,
         nullptr},
        {DlgId::kOffsetValue, K::Edit, "", 130, 155, 61, 13, kDigitsOnly | kLineEdit, nullptr},
        {DlgId::kOffsetButton, K::PushButton, t(TextId::kOffsetCaption), 260, 150, 66, 18, kButton,
         nullptr},
        {DlgId::kWriteData, K::Edit, "", 130, 194, 100, 24,
         kMultiLine | kNoHideSel | kVScroll | kBorder | kTabStop, nullptr},
        {DlgId::kWriteButton, K::PushButton, t(TextId::kWriteDataCaption), 260, 198, 66, 18,
         kButton, nullptr},
        {DlgId::kReadCount, K::Edit, "", 183, 245, 46, 13, kDigitsOnly | kLineEdit, nullptr},
        {DlgId::kReadButton, K::PushButton, t(TextId::kReadDataCaption), 260, 242, 66, 18, kButton,
         nullptr},
        {DlgId::kCloseFileButton, K::PushButton, t(TextId::kCloseFileCaption), 260, 285, 66, 18,
         kButton, nullptr},
        {DlgId::kClearButton, K::PushButton, t(TextId::kClearCaption), 7, 428, 359, 16, kButton,
         nullptr},
        {0, K::GroupBox, t(TextId::kPortGroup), 7, 7, 91, 64, 0, "portGroup"},
        {0, K::GroupBox, t(TextId::kChipGroup), 7, 97, 91, 97, 0, "chipGroup"},
        {0, K::GroupBox, t(TextId::kDiskGroup), 7, 217, 91, 100, 0, "diskGroup"},
        {0, K::GroupBox, t(TextId::kFileGroup), 109, 7, 257, 310, 0, "fileGroup"},
        {0, K::GroupBox, t(TextId::kCreateCaption), 119, 22, 240, 50, 0, "createGroup"},
        {0, K::GroupBox, t(TextId::kOpenCaption), 119, 81, 240, 50, 0, "openGroup"},
        {DlgId::kWriteGroup, K::GroupBox, t(TextId::kWriteGroup), 119, 182, 240, 43, 0, nullptr},
        {0, K::GroupBox, t(TextId::kReadGroup), 119, 231, 240, 34, 0, "readGroup"},
        {0, K::GroupBox, t(TextId::kCloseFileCaption), 119, 274, 240, 34, 0, "closeGroup"},
        {0, K::Static, t(TextId::kReadCountLabel), 130, 249, 45, 8, kLabel, "readCountLabel"},
        {0, K::GroupBox, t(TextId::kOffsetGroup), 119, 139, 240, 34, 0, "offsetGroup"},
        {DlgId::kLed, K::Static, "L", 74, 27, 9, 8, kLabel, nullptr},
        {DlgId::kLog, K::RichEdit, "", 7, 324, 359, 97,
         kMultiLine | kReadOnly | kAutoHScroll | kHScroll | kVScroll | kWantReturn | kBorder |
             kTabStop,
         nullptr},
        {0, K::Static, t(TextId::kFileNameHint), 130, 56, 221, 8, kLabel, "createHint"},
        {0, K::Static, t(TextId::kFileNameHint), 130, 115, 221, 8, kLabel, "openHint"},
    };
}

// The About box's name line, with the version, kept for the program's life.
const char* AboutName(Lang lang) {
    // Both languages are formatted once, on the first call, and not changed afterwards, so the
    // c_str() pointers handed to the rows stay valid. A plain local string would leave the row
    // pointing at freed memory.
    static const std::array<std::string, 2> names = [] {
        std::array<std::string, 2> made;
        for (const Lang l : {Lang::Zh, Lang::En}) {
            // The format text is wide, so the version is widened to fill it and the result goes
            // back to UTF-8 for the row. Slot 0 is Chinese and slot 1 English, the same mapping
            // the return below uses.
            made[l == Lang::En ? 1 : 0] = WideToUtf8(
                FormatText(Text(TextId::kAboutName, l), Utf8ToWide(XQ520_VERSION).c_str()));
        }
        return made;
    }();
    return names[lang == Lang::En ? 1 : 0].c_str();
}

// The name line is the one text put together at run time; it is marked kNoPrefix so that an
// ampersand in it would be shown as it is.
std::vector<ControlTemplate> AboutControls(Lang lang) {
    return {
        {0, K::Icon, kIconApp, 14, 14, 20, 20, 0, "aboutIcon"},
        {DlgId::kAboutName, K::Static, AboutName(lang), 42, 14, 114, 8, kNoPrefix | kGroupStart,
         nullptr},
        {DlgId::kAboutLine, K::Static, "", 42, 26, 114, 8, kGroupStart, nullptr},
        {DlgId::kOk, K::DefPushButton, TextUtf8(TextId::kOk, lang), 113, 41, 50, 14,
         kGroupStart | kTabStop, nullptr},
    };
}

// A template and the rows it points to.
struct Built {
    // Owns the rows. A copy of Built would still point at the original's rows through
    // dialog.controls, so it may be moved but not copied.
    std::vector<ControlTemplate> controls;
    DialogTemplate dialog;
};

// Joins rows and dialog data: callers pass nullptr and 0 for the last two fields, and both are
// filled in here.
Built Build(std::vector<ControlTemplate> controls, DialogTemplate dialog) {
    Built built{std::move(controls), dialog};
    built.dialog.controls = built.controls.data();
    // Counted from the rows, so adding one needs no second edit; the About box's four rows give 4.
    built.dialog.count = static_cast<int>(built.controls.size());
    return built; // a vector keeps its rows where they are when it moves
}

// Builds both languages on the first call and keeps them, so the returned reference stays valid.
// The client size must hold every row: the clear button ends at 428 + 16 = 444 of 451.
const Built& MainFor(Lang lang) {
    static const Built built[2] = {
        Build(MainControls(Lang::Zh), {DlgId::kMainDialog, 375, 451, "", "宋体", 9, nullptr, 0}),
        Build(MainControls(Lang::En), {DlgId::kMainDialog, 375, 451, "", "宋体", 9, nullptr, 0})};
    return built[lang == Lang::En ? 1 : 0];
}

// Works as MainFor does, but the caption differs by language too. The OK button ends at 113 + 50 =
// 163 of 170 across and 41 + 14 = 55 of 62 down.
const Built& AboutFor(Lang lang) {
    static const Built built[2] = {
        Build(AboutControls(Lang::Zh),
              {DlgId::kAboutDialog, 170, 62, TextUtf8(TextId::kAboutCaption, Lang::Zh),
               "MS Shell Dlg", 9, nullptr, 0}),
        Build(AboutControls(Lang::En),
              {DlgId::kAboutDialog, 170, 62, TextUtf8(TextId::kAboutCaption, Lang::En),
               "MS Shell Dlg", 9, nullptr, 0})};
    return built[lang == Lang::En ? 1 : 0];
}

} // namespace

// The language is read on each call, while a reference obtained earlier keeps the language it was
// taken in.
const DialogTemplate& MainDialogTemplate() {
    return MainFor(CurrentLang()).dialog;
}
const DialogTemplate& AboutDialogTemplate() {
    return AboutFor(CurrentLang()).dialog;
}

} // namespace Res
