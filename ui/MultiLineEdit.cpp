// SPDX-License-Identifier: MIT
// The limited multi-line edit field.
#include "MultiLineEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

#include <climits>

// Keeps user input within a character limit. Keys, pasted or dropped text and input-method commits
// each enter through their own override, which weighs them against Room(). A key that does not fit
// is refused whole, while the other two are cut by Fit().
CMultiLineEdit::CMultiLineEdit(QWidget* parent) : QPlainTextEdit(parent) {}

// selectedText() separates paragraphs with U+2029 where toPlainText() has "\n", so both forms must
// count alike.
static bool IsLineBreak(QChar c) {
    return c == QLatin1Char('\n') || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

int CMultiLineEdit::CountedLength(const QString& text) {
    int n = 0;
    for (QChar c : text)
        n += IsLineBreak(c) ? 2 : 1;
    return n;
}

// The selection is added back because an insertion replaces it. With limit 10, 10 counted and 3
// selected, 3 remain. The result is negative when the program has set a longer text.
int CMultiLineEdit::Room() const {
    if (m_limit <= 0)
        return INT_MAX;
    return m_limit - CountedLength(toPlainText()) + CountedLength(textCursor().selectedText());
}

QString CMultiLineEdit::Fit(const QString& text) const {
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    int room = Room();
    int end = 0;
    while (end < lines.size()) {
        // A surrogate pair is taken whole or not at all. With room 3, "ab\r\nc" ends as "ab": the
        // break costs 2 and only 1 is left.
        const int width = (lines[end].isHighSurrogate() && end + 1 < lines.size()) ? 2 : 1;
        const int cost = IsLineBreak(lines[end]) ? 2 : width;
        if (cost > room)
            break;
        room -= cost;
        end += width;
    }
    return lines.left(end);
}

void CMultiLineEdit::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const QString typed = enter ? QStringLiteral("\n") : event->text();
    // Control characters such as Backspace or Ctrl+C are not printable, so they still work in a
    // full field.
    const bool inserts = !isReadOnly() && !typed.isEmpty() && (enter || typed.at(0).isPrint());
    if (inserts && CountedLength(typed) > Room()) {
        QApplication::beep();
        event->accept();
        return;
    }
    if (enter && !isReadOnly()) {
        // Plain, Shift, Ctrl: every Enter is the same hard line break here.
        insertPlainText(QStringLiteral("\n"));
        ensureCursorVisible();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CMultiLineEdit::insertFromMimeData(const QMimeData* source) {
    if (!source->hasText() || m_limit <= 0) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    const QString fitted = Fit(source->text());
    if (fitted.size() < source->text().size())
        QApplication::beep();
    if (!fitted.isEmpty()) {
        insertPlainText(fitted);
        ensureCursorVisible();
    }
}

void CMultiLineEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (m_limit <= 0 || event->commitString().isEmpty()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    // The commit text is replaced in a new event, which is sent even if nothing fits, so that the
    // composition still ends.
    QInputMethodEvent fitted(event->preeditString(), event->attributes());
    fitted.setCommitString(Fit(event->commitString()), event->replacementStart(),
                           event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&fitted);
}
