// SPDX-License-Identifier: MIT
// A multi-line edit field with a character limit, in which every Enter types a line break.
#pragma once

#include <QPlainTextEdit>

class CMultiLineEdit : public QPlainTextEdit {
public:
    explicit CMultiLineEdit(QWidget* parent = nullptr);

    // At most limit characters may be typed, pasted or dropped in; 0 lifts the limit. A line
    // break counts as two, for the CR LF it is sent as. Text set by the program is not cut.
    void SetLimitText(int limit) { m_limit = limit; }
    // text's length as the limit counts it.
    static int CountedLength(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    int Room() const;
    // text with its line breaks made "\n", cut to the room left.
    QString Fit(const QString& text) const;

    int m_limit = 0;
};
