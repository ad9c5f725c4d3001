// SPDX-License-Identifier: MIT
// Builds a window's controls from its template table, with dialog units turned into pixels.
#pragma once

#include "DialogTemplates.h"

#include <QFont>
#include <QRect>

class QDialog;
class QStyle;

// Dialog units of one font: x * average character width / 4, y * character height / 8, so the
// layout keeps its proportions with any font.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);
    int X(int units) const { return (units * m_baseX + 2) / 4; }
    int Y(int units) const { return (units * m_baseY + 4) / 8; }
    QRect Rect(int x, int y, int cx, int cy) const { return QRect(X(x), Y(y), X(cx), Y(cy)); }

private:
    int m_baseX;
    int m_baseY;
};

// The template's font family where installed; for a Song face that is missing, the system's
// CJK Song or Ming face; otherwise the default family. Always at pointSize.
QFont TemplateFont(const char* family, int pointSize);

// Creates every control of the template as a child of dialog, in template order (which is the
// tab order, and the stacking order with the first control on top), names each by its identifier,
// and fixes the dialog's client size. style, when given, is set on every control and its parts.
void BuildDialog(QDialog* dialog, const Res::DialogTemplate& dialogTemplate,
                 QStyle* style = nullptr);
