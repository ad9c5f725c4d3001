// The log pane.
#include "MyEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>

#include <ctime>

CMyEdit::CMyEdit(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void CMyEdit::InsertAtEnd(const QString& text) {
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
    setTextCursor(cursor);
    // Queued, like a posted message: carried out when the event loop next runs.
    QTimer::singleShot(0, this, [this] {
        QScrollBar* bar = verticalScrollBar();
        bar->setValue(bar->maximum());
    });
}

void CMyEdit::AppendLogText(const QString& text) { InsertAtEnd(text); }

void CMyEdit::AppendLogStamp() {
    QString stamp;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) != nullptr) {
        wchar_t buffer[128];
        const std::size_t n = std::wcsftime(buffer, 128, L"%H:%M:%S\t", &local);
        stamp = QString::fromWCharArray(buffer, static_cast<int>(n));
    }
    InsertAtEnd(stamp);
}

void CMyEdit::ClearLog() {
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    setTextCursor(cursor);
}

void CMyEdit::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton)
        OnRButtonDown(event->position().toPoint());
    QPlainTextEdit::mousePressEvent(event);
}

// The menu opens on the press (above); the release's context-menu event must not open another.
void CMyEdit::contextMenuEvent(QContextMenuEvent* event) {
    if (event->reason() != QContextMenuEvent::Mouse)
        OnRButtonDown(viewport()->mapFrom(this, event->pos()));
    event->accept();
}

void CMyEdit::OnRButtonDown(const QPoint& clientPoint) {
    setFocus(Qt::MouseFocusReason);
    QMenu menu(this);
    QAction* copy = menu.addAction(QString::fromUtf8("复制(&C)"));
    copy->setData(ID_LOG_COPY);
    copy->setEnabled(textCursor().hasSelection());
    QAction* selectAll = menu.addAction(QString::fromUtf8("全选(&A)"));
    selectAll->setData(ID_LOG_SELECTALL);
    menu.addSeparator();
    QAction* clear = menu.addAction(QString::fromUtf8("清空(&C)"));
    clear->setData(ID_LOG_CLEAR);
    QAction* chosen = menu.exec(viewport()->mapToGlobal(clientPoint));
    if (chosen == copy)
        OnMenuCopy();
    else if (chosen == selectAll)
        OnMenuSelectAll();
    else if (chosen == clear)
        OnMenuClear();
}

void CMyEdit::OnMenuCopy() { copy(); }
void CMyEdit::OnMenuClear() { ClearLog(); }
void CMyEdit::OnMenuSelectAll() { selectAll(); }
