// SPDX-License-Identifier: MIT
// The dialog's style hooks: tip delay, port list, group box frames, crisp frames and handles.
#include "DialogStyle.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>

namespace {

constexpr int kTipWakeUpMs = 400; // pointer at rest this long before a tip shows
constexpr int kCaptionGap = 2;    // logical pixels between the frame line and the caption

// A one-pixel border inside rect, as four filled strips: a fill covers every device pixel whose
// centre it contains, so a strip one logical pixel wide never vanishes, unlike a pen's line.
void FillBorder(QPainter* painter, const QRect& rect, const QColor& colour) {
    if (rect.isEmpty())
        return;
    painter->fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), colour);
    painter->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), colour);
    painter->fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), colour);
    painter->fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), colour);
}

QColor FrameColour(const QPalette& palette) {
    return palette.color(QPalette::Window).darker(150);
}

} // namespace

CDialogStyle::CDialogStyle(const QString& baseStyle) : QProxyStyle(baseStyle) {}

int CDialogStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                            QStyleHintReturn* returnData) const {
    switch (hint) {
    case SH_ToolTip_WakeUpDelay:
        return kTipWakeUpMs;
    case SH_ComboBox_Popup:
        return 0;
    default:
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

QRect CDialogStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                   SubControl subControl, const QWidget* widget) const {
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control != CC_GroupBox || box == nullptr)
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    const QFontMetrics& metrics = box->fontMetrics;
    const QRect& r = box->rect;
    // The caption sits in the top left corner, a character in from the left edge; the frame's top
    // line runs through its middle.
    const int captionWidth =
        box->text.isEmpty()
            ? 0
            : metrics.horizontalAdvance(QString(box->text).remove(QLatin1Char('&'))) +
                  2 * kCaptionGap;
    const QRect caption(r.left() + metrics.averageCharWidth(), r.top(), captionWidth,
                        metrics.height());
    const QRect frame = box->text.isEmpty() ? r : r.adjusted(0, metrics.height() / 2, 0, 0);
    switch (subControl) {
    case SC_GroupBoxLabel:
        return caption.intersected(r);
    case SC_GroupBoxFrame:
        return frame;
    case SC_GroupBoxContents:
        return frame.adjusted(2, 2, -2, -2);
    default:
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    }
}

void CDialogStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                      QPainter* painter, const QWidget* widget) const {
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control == CC_ScrollBar) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        DrawScrollBarHandle(option, painter, widget);
        return;
    }
    if (control != CC_GroupBox || box == nullptr) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const QRect caption = subControlRect(CC_GroupBox, box, SC_GroupBoxLabel, widget);
    const QRect frame = subControlRect(CC_GroupBox, box, SC_GroupBoxFrame, widget);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    // Etched: a dark line with a light one below and to the right, broken where the caption is.
    QRegion lines(box->rect);
    lines -= caption;
    painter->setClipRegion(lines, Qt::IntersectClip);
    FillBorder(painter, frame.adjusted(1, 1, 0, 0), box->palette.color(QPalette::Light));
    FillBorder(painter, frame.adjusted(0, 0, -1, -1), FrameColour(box->palette));
    painter->restore();
    if (!caption.isEmpty())
        proxy()->drawItemText(painter, caption, Qt::AlignCenter | Qt::TextShowMnemonic,
                              box->palette, box->state & State_Enabled, box->text,
                              QPalette::WindowText);
}

// Over the base style's handle, whose light gradient and pen outline fade into the groove at
// fractional scale factors: a grey body with a filled border, darker while hovered or held.
void CDialogStyle::DrawScrollBarHandle(const QStyleOptionComplex* option, QPainter* painter,
                                       const QWidget* widget) const {
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (bar == nullptr || !(bar->subControls & SC_ScrollBarSlider) || bar->maximum <= bar->minimum)
        return;
    const QRect handle = proxy()->subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
    if (handle.isEmpty())
        return;
    const bool active = (bar->activeSubControls & SC_ScrollBarSlider) &&
                        (bar->state & (State_MouseOver | State_Sunken));
    const QColor window = bar->palette.color(QPalette::Window);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->fillRect(handle, window.darker(active ? 125 : 112));
    FillBorder(painter, handle, FrameColour(bar->palette));
    painter->restore();
}

void CDialogStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                 QPainter* painter, const QWidget* widget) const {
    if (element == PE_Frame && qobject_cast<const QAbstractScrollArea*>(widget) != nullptr) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        FillBorder(painter, option->rect, FrameColour(option->palette));
        painter->restore();
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

QStyle* DialogStyle() {
    static QPointer<QStyle> style;
    if (!style) {
        style = new CDialogStyle(QApplication::style()->name());
        style->setParent(qApp);
    }
    return style;
}
