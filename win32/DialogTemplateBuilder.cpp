// SPDX-License-Identifier: MIT
// Writes the shared template table as the system's extended dialog template: dialog units are
// native here, so positions and sizes go in as they stand.
#include "DialogTemplateBuilder.h"

#include "Win32Api.h"

namespace {

using Res::ControlKind;

// Collects the template as 16-bit words in the order the system reads them. Nothing is seeked or
// patched later, so each call must come exactly where its field belongs, and a missing or extra
// word shifts everything after it.
class Writer {
public:
    std::vector<unsigned short> words;

    void Word(unsigned v) { words.push_back(static_cast<unsigned short>(v)); }
    // Low word first, the order a 32-bit value has in memory here: 0x00010002 goes in as 0x0002,
    // 0x0001.
    void DWord(unsigned long v) {
        Word(v & 0xFFFF);
        Word((v >> 16) & 0xFFFF);
    }
    // The closing zero is written even for an empty string, which therefore takes one word and
    // reads as "no text".
    void String(const std::wstring& s) {
        for (const wchar_t c : s) {
            Word(static_cast<unsigned short>(c));
        }
        Word(0);
    }
    // Counts from the start of the vector, so the result is aligned in memory only if the buffer
    // itself starts on a DWORD boundary.
    void AlignDWord() {
        if (words.size() % 2 != 0) {
            Word(0);
        }
    }
};

// The predefined window classes by atom.
constexpr unsigned kButtonAtom = 0x0080;
constexpr unsigned kEditAtom = 0x0081;
constexpr unsigned kStaticAtom = 0x0082;
constexpr unsigned kComboBoxAtom = 0x0085;

// Icons by the image the table names; the About box shows the program's icon.
constexpr unsigned kAppIconId = 128;

} // namespace

// Flags shared by all kinds map to the WS_ bits first; the switch then adds the low bits, whose
// meaning depends on the window class. ES_CENTER and BS_DEFPUSHBUTTON are both 1, for example, so
// an edit flag applied outside its own case would turn a push button into a default one.
unsigned long Win32ControlStyle(const Res::ControlTemplate& c) {
    unsigned long style = WS_CHILD | WS_VISIBLE;
    const unsigned s = c.style;
    if (s & Res::kTabStop)
        style |= WS_TABSTOP;
    if (s & Res::kGroupStart)
        style |= WS_GROUP;
    if (s & Res::kBorder)
        style |= WS_BORDER;
    if (s & Res::kVScroll)
        style |= WS_VSCROLL;
    if (s & Res::kHScroll)
        style |= WS_HSCROLL;
    switch (c.kind) {
    case ControlKind::PushButton:
        style |= BS_PUSHBUTTON;
        break;
    case ControlKind::DefPushButton:
        style |= BS_DEFPUSHBUTTON;
        break;
    case ControlKind::GroupBox:
        style |= BS_GROUPBOX;
        break;
    case ControlKind::ComboBox:
        // The list keeps the exact height given instead of being trimmed to whole items.
        style |= CBS_DROPDOWNLIST | CBS_NOINTEGRALHEIGHT;
        break;
    case ControlKind::Static:
        style |= SS_LEFT;
        if (s & Res::kNoPrefix)
            style |= SS_NOPREFIX;
        break;
    case ControlKind::Icon:
        style |= SS_ICON;
        break;
    // Both edit kinds take the same ES_ bits; on other kinds these table flags have no effect.
    case ControlKind::Edit:
    case ControlKind::RichEdit:
        if (s & Res::kCentre)
            style |= ES_CENTER;
        if (s & Res::kDigitsOnly)
            style |= ES_NUMBER;
        if (s & Res::kAutoHScroll)
            style |= ES_AUTOHSCROLL;
        if (s & Res::kMultiLine)
            style |= ES_MULTILINE | ES_AUTOVSCROLL;
        if (s & Res::kReadOnly)
            style |= ES_READONLY;
        if (s & Res::kNoHideSel)
            style |= ES_NOHIDESEL;
        if (s & Res::kWantReturn)
            style |= ES_WANTRETURN;
        break;
    }
    return style;
}

// Writes the fixed header, the caption and font, then one item per control in table order, which
// becomes the order of the child windows. CMainDialog::Place relies on that order to pair children
// with table entries.
std::vector<unsigned short> BuildDialogTemplate(const Res::DialogTemplate& table,
                                                const DialogFrame& frame,
                                                const std::vector<ControlStyleExtra>& extras,
                                                bool withControls) {
    Writer w;
    // Without controls the header, caption and font still go in, with an item count of 0.
    const int count = withControls ? table.count : 0;
    w.Word(1);      // dlgVer
    w.Word(0xFFFF); // signature: extended
    w.DWord(0);     // helpID
    w.DWord(frame.exStyle);
    // DS_SETFONT announces the size, weight, charset and face written below; without it the system
    // would take those words for the first item.
    w.DWord(frame.style | DS_SETFONT);
    w.Word(static_cast<unsigned>(count));
    w.Word(0);
    w.Word(0);
    w.Word(static_cast<unsigned>(table.cx));
    w.Word(static_cast<unsigned>(table.cy));
    w.Word(0); // no menu
    w.Word(0); // the dialog class
    w.String(Utf8ToWide(table.caption));
    w.Word(static_cast<unsigned>(table.pointSize));
    w.Word(frame.weight);
    // Two bytes share this word, italic in the low one: GB2312_CHARSET, 134 or 0x86, gives 0x8600.
    w.Word(static_cast<unsigned>(frame.charset) << 8); // italic 0, then the character set
    w.String(Utf8ToWide(table.fontFamily));

    for (int i = 0; i < count; ++i) {
        const Res::ControlTemplate& c = table.controls[i];
        unsigned long style = Win32ControlStyle(c);
        for (const ControlStyleExtra& extra : extras) {
            // Controls without an id share 0, so an extra can't single one out. Matching extras
            // add up, and they can set bits but not clear them.
            if (extra.id == c.id && c.id != 0) {
                style |= extra.style;
            }
        }
        // Each item must start on a DWORD boundary, and texts leave the count odd or even. The
        // header takes 20 words plus the characters of caption and face: 9 and 2 characters make
        // 31, padded to 32.
        w.AlignDWord();
        w.DWord(0); // helpID
        w.DWord(0); // exStyle
        w.DWord(style);
        w.Word(static_cast<unsigned>(c.x));
        w.Word(static_cast<unsigned>(c.y));
        w.Word(static_cast<unsigned>(c.cx));
        w.Word(static_cast<unsigned>(c.cy));
        // Controls without an id get -1, as resource compilers give them.
        w.DWord(c.id != 0 ? static_cast<unsigned long>(c.id) : 0xFFFFFFFFul);
        switch (c.kind) {
        case ControlKind::PushButton:
        case ControlKind::DefPushButton:
        case ControlKind::GroupBox:
            // 0xFFFF says that an atom follows in place of a class name.
            w.Word(0xFFFF);
            w.Word(kButtonAtom);
            break;
        case ControlKind::Edit:
            w.Word(0xFFFF);
            w.Word(kEditAtom);
            break;
        case ControlKind::ComboBox:
            w.Word(0xFFFF);
            w.Word(kComboBoxAtom);
            break;
        case ControlKind::Static:
        case ControlKind::Icon:
            w.Word(0xFFFF);
            w.Word(kStaticAtom);
            break;
        case ControlKind::RichEdit:
            // This class has no predefined atom, so it goes in by name and must be registered
            // before the dialog is created.
            w.String(L"RichEdit20W");
            break;
        }
        if (c.kind == ControlKind::Icon) {
            // Here 0xFFFF marks a resource number instead of a text; the entry's own text is not
            // used.
            w.Word(0xFFFF);
            w.Word(kAppIconId);
        } else {
            w.String(Utf8ToWide(c.text));
        }
        w.Word(0); // no creation data
    }
    return w.words;
}
