// SPDX-License-Identifier: MIT
// The log pane: appends at the end, the queued scroll to the bottom, the right-click menu.
#include "MyEdit.h"

#include "LogFont.h"
#include "LogStamp.h"
#include "Texts.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextCursor>

CMyEdit::CMyEdit(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Read-only would leave selection to the mouse alone; keep Shift+arrows working too.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The window's font at its size, or a face in which the hex dump's columns line up.
    setFont(LogPaneFont(font()));
}

void CMyEdit::AppendLogText(const QString& text) {
    InsertAtEnd(text);
}

void CMyEdit::AppendLogStamp() {
    InsertAtEnd(QString::fromStdWString(LogStamp()));
}

void CMyEdit::ClearLog() {
    // Several times faster on a long log than deleting through a cursor; the caret and any
    // selection go with the text, undo stays off.
    clear();
}

void CMyEdit::InsertAtEnd(const QString& text) {
    MoveCaretToEnd();
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.insertText(text);
    QueueScrollToBottom();
}

void CMyEdit::MoveCaretToEnd() {
    QTextCursor caret = textCursor();
    if (!caret.hasSelection() && caret.atEnd())
        return; // the caret rides along with text inserted where it stands
    // setTextCursor scrolls to the caret at once; the view must stay put until the queued scroll.
    QScrollBar* vertical = verticalScrollBar();
    QScrollBar* horizontal = horizontalScrollBar();
    const int top = vertical->value();
    const int left = horizontal->value();
    caret.movePosition(QTextCursor::End);
    setTextCursor(caret);
    vertical->setValue(top);
    horizontal->setValue(left);
}

void CMyEdit::QueueScrollToBottom() {
    // One pending request serves every append made before the event loop runs again.
    if (m_scrollQueued)
        return;
    m_scrollQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_scrollQueued = false;
            verticalScrollBar()->setValue(verticalScrollBar()->maximum());
        },
        Qt::QueuedConnection);
}

void CMyEdit::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton)
        OnRButtonDown(event->position().toPoint());
    QPlainTextEdit::mousePressEvent(event);
}

// The press has opened the menu already. The mouse's own context-menu event (sent on the press or
// the release, depending on the platform) must neither open a second one nor reach the dialog's
// menu behind the pane; the keyboard's menu key opens it at the caret.
void CMyEdit::contextMenuEvent(QContextMenuEvent* event) {
    if (event->reason() != QContextMenuEvent::Mouse)
        OnRButtonDown(viewport()->mapFrom(this, event->pos()));
    event->accept();
}

void CMyEdit::OnRButtonDown(const QPoint& viewportPoint) {
    setFocus(Qt::MouseFocusReason);
    QMenu menu(this);
    QAction* copyItem = menu.addAction(QString::fromWCharArray(Text(TextId::kCopyItem)));
    copyItem->setData(ID_LOG_COPY);
    copyItem->setEnabled(textCursor().hasSelection());
    connect(copyItem, &QAction::triggered, this, &CMyEdit::OnMenuCopy);
    QAction* selectAllItem = menu.addAction(QString::fromWCharArray(Text(TextId::kSelectAllItem)));
    selectAllItem->setData(ID_LOG_SELECTALL);
    connect(selectAllItem, &QAction::triggered, this, &CMyEdit::OnMenuSelectAll);
    menu.addSeparator();
    QAction* clearItem = menu.addAction(QString::fromWCharArray(Text(TextId::kClearCaption)));
    clearItem->setData(ID_LOG_CLEAR);
    connect(clearItem, &QAction::triggered, this, &CMyEdit::OnMenuClear);
    menu.exec(viewport()->mapToGlobal(viewportPoint));
}

void CMyEdit::OnMenuCopy() {
    copy();
}
void CMyEdit::OnMenuClear() {
    ClearLog();
}
void CMyEdit::OnMenuSelectAll() {
    selectAll();
}
