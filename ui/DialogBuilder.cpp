// SPDX-License-Identifier: MIT
// Template table to widgets.
#include "DialogBuilder.h"

#include "MultiLineEdit.h"
#include "MyEdit.h"

#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <cstring>

using Res::ControlKind;
using Res::ControlTemplate;

DialogUnits::DialogUnits(const QFont& font) {
    // The same measure as the platform the layout was drawn for: the average of the 52 letters.
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // letters / 26 is twice the average width, and adding 1 before halving rounds to nearest: a
    // total of 390 gives 15, then 8, for a true average of 7.5. The lower bound of 1 keeps the
    // layout from collapsing to nothing.
    m_baseX = std::max(1, (letters / 26 + 1) / 2);
    m_baseY = std::max(1, metrics.height());
}

QFont TemplateFont(const char* family, int pointSize) {
    QFont font;
    const QString wanted = QString::fromUtf8(family);
    QStringList candidates{wanted};
    if (wanted == QStringLiteral("宋体"))
        candidates << QStringLiteral("SimSun") << QStringLiteral("NSimSun")
                   << QStringLiteral("AR PL UMing CN") << QStringLiteral("AR PL SungtiL GB")
                   << QStringLiteral("Noto Serif CJK SC") << QStringLiteral("Source Han Serif SC")
                   << QStringLiteral("AR PL UMing TW");
    // Order is preference: the first installed family wins, with the wanted one at the front. If
    // none is installed, setFamily is not called.
    for (const QString& candidate : candidates) {
        if (QFontDatabase::hasFamily(candidate)) {
            font.setFamily(candidate);
            break;
        }
    }
    font.setPointSize(pointSize);
    return font;
}

namespace {

// kMultiLine picks the widget class and with it the style bits that count: kAutoHScroll and
// kVScroll are read for the multi-line field, kCentre and kDigitsOnly for the single-line one.
// Position and size are left to CreateControl.
QWidget* CreateEdit(const ControlTemplate& c, QWidget* parent) {
    if (c.style & Res::kMultiLine) {
        auto* edit = new CMultiLineEdit(parent);
        if (c.style & Res::kAutoHScroll) {
            edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        } else {
            // Text wraps at the field's width, inside a word if need be, so no horizontal scroll
            // bar is needed.
            edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
            edit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        }
        if (c.style & Res::kVScroll)
            edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        edit->setReadOnly(c.style & Res::kReadOnly);
        // Tab moves on to the next control instead of typing a tab, so the field can't trap the
        // keyboard focus.
        edit->setTabChangesFocus(true);
        edit->setFrameShape((c.style & Res::kBorder) ? QFrame::StyledPanel : QFrame::NoFrame);
        return edit;
    }
    auto* edit = new QLineEdit(parent);
    if (c.style & Res::kCentre)
        edit->setAlignment(Qt::AlignCenter);
    // The pattern also matches empty text, so the field can be cleared. It sets no upper limit:
    // the code that reads the number has to check its range.
    if (c.style & Res::kDigitsOnly)
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    edit->setReadOnly(c.style & Res::kReadOnly);
    edit->setFrame(c.style & Res::kBorder);
    return edit;
}

// The result is a child of parent, which owns it. BuildDialog uses the pointer without a null
// check, so a new ControlKind needs its own case here.
QWidget* CreateControl(const ControlTemplate& c, QWidget* parent, const DialogUnits& units) {
    const QString text = QString::fromUtf8(c.text);
    const QRect rect = units.Rect(c.x, c.y, c.cx, c.cy);
    switch (c.kind) {
    case ControlKind::PushButton:
    case ControlKind::DefPushButton: {
        auto* button = new QPushButton(text, parent);
        // Only the default button takes Enter from other controls; the window decides the rest.
        const bool isDefault = c.kind == ControlKind::DefPushButton;
        button->setAutoDefault(isDefault);
        button->setDefault(isDefault);
        button->setGeometry(rect);
        return button;
    }
    case ControlKind::Edit: {
        QWidget* edit = CreateEdit(c, parent);
        edit->setGeometry(rect);
        return edit;
    }
    case ControlKind::ComboBox: {
        auto* combo = new QComboBox(parent);
        // cy is the height of the opened list; the closed box is one line high.
        const int height = combo->sizeHint().height();
        // What is left of cy below the closed box, in whole rows: a rect 100 high with a box of 22
        // and rows of 16 shows (100 - 22) / 16 = 4 items, and a longer list scrolls. At least one
        // row is kept when cy is small.
        const int row = std::max(1, QFontMetrics(combo->font()).height());
        combo->setMaxVisibleItems(std::max(1, (rect.height() - height) / row));
        combo->setGeometry(rect.x(), rect.y(), rect.width(), height);
        return combo;
    }
    case ControlKind::GroupBox: {
        auto* group = new QGroupBox(text, parent);
        // A frame only: presses fall through to what lies under it, or to the window.
        group->setAttribute(Qt::WA_TransparentForMouseEvents);
        group->setGeometry(rect);
        return group;
    }
    case ControlKind::Static: {
        auto* label = new QLabel(text, parent);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setGeometry(rect);
        return label;
    }
    case ControlKind::Icon: {
        auto* label = new QLabel(parent);
        // For an icon, text is the path of the image and not a caption. If it fails to load, the
        // pixmap is null and the label keeps the template's size.
        const QPixmap pixmap(text);
        label->setPixmap(pixmap);
        // An icon control takes the size of its icon.
        label->setGeometry(QRect(rect.topLeft(), pixmap.isNull() ? rect.size() : pixmap.size()));
        return label;
    }
    case ControlKind::RichEdit: {
        auto* log = new CMyEdit(parent);
        log->setTabChangesFocus(true);
        log->setGeometry(rect);
        return log;
    }
    }
    return nullptr;
}

} // namespace

// The font is set on the dialog before any control exists, because the children inherit it and the
// combo box measures its rows with it. The units come from the same font, which keeps positions
// and text in proportion.
void BuildDialog(QDialog* dialog, const Res::DialogTemplate& t, QStyle* style) {
    const QFont font = TemplateFont(t.fontFamily, t.pointSize);
    dialog->setFont(font);
    if (style)
        dialog->setStyle(style);
    const DialogUnits units(font);
    QWidget* previousStop = nullptr;
    for (int i = 0; i < t.count; ++i) {
        const ControlTemplate& c = t.controls[i];
        QWidget* w = CreateControl(c, dialog, units);
        // The identifier as decimal text is what findChild calls look for later. Controls with
        // identifier 0 go by their template name, or by an empty one.
        w->setObjectName(c.id != 0 ? QString::number(c.id)
                                   : QString::fromLatin1(c.name ? c.name : ""));
        if (style) {
            // A widget's style does not pass to its children: the scroll bars of the fields need
            // it too.
            w->setStyle(style);
            for (QWidget* part : w->findChildren<QWidget*>())
                part->setStyle(style);
        }
        // A new child starts above its siblings, so lowering each in turn leaves the first on top:
        // A, B, C end up as A over B over C.
        w->lower();
        if (c.style & Res::kTabStop) {
            // Links each tab stop to the one before it, passing over the controls between them
            // that are not stops.
            if (previousStop)
                QWidget::setTabOrder(previousStop, w);
            previousStop = w;
        } else {
            // NoFocus rules out focus by mouse click as well as by Tab.
            w->setFocusPolicy(Qt::NoFocus);
        }
    }
    if (std::strlen(t.caption) > 0)
        dialog->setWindowTitle(QString::fromUtf8(t.caption));
    dialog->setFixedSize(units.X(t.cx), units.Y(t.cy));
}
