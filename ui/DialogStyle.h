// SPDX-License-Identifier: MIT
// The style of the program's windows: the platform's style, with the few things the dialog
// template assumes and the toolkit draws otherwise.
#pragma once

#include <QProxyStyle>

// - Tips show 400 ms after the pointer stops; the port list drops down below its box as a list.
// - A group box's frame line runs through the middle of its caption, with a gap for the caption,
//   as the template's coordinates expect: the toolkit draws it below the caption, across controls.
// - Frames of the scrolling fields and the scroll bars' handles are filled in whole logical
//   pixels, which cover at least one device pixel at any scale factor; lines drawn with a pen are
//   centred on the widget's edge and vanish at 1.25 or 1.5 when that half pixel rounds outside.
class CDialogStyle : public QProxyStyle {
public:
    explicit CDialogStyle(const QString& baseStyle);

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                         SubControl subControl, const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;

private:
    void DrawScrollBarHandle(const QStyleOptionComplex* option, QPainter* painter,
                             const QWidget* widget) const;
};

// One style for every window of the application, so that it outlives all of their controls.
QStyle* DialogStyle();
