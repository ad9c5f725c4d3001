// SPDX-License-Identifier: MIT
// The log pane: a read-only plain-text view that only ever grows at its end, with a right-click
// menu to copy, select all and clear.
#pragma once

#include <QPlainTextEdit>

class CMyEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CMyEdit(QWidget* parent = nullptr);

    // Inserts the local time as "%H:%M:%S\t" at the end (nothing when the time cannot be made),
    // drops the user's selection, and queues a scroll to the bottom.
    void AppendLogStamp();
    // Inserts text at the end without an undo record, drops the user's selection, and queues a
    // scroll to the bottom, carried out when the event loop next runs. Never reads or rewrites
    // the text already there, so its cost does not grow with the log.
    void AppendLogText(const QString& text);
    // Deletes the whole text; queues no scroll.
    void ClearLog();

    // Menu command ids, kept as the items' data.
    static constexpr int ID_LOG_CLEAR = 1100;
    static constexpr int ID_LOG_COPY = 1101;
    static constexpr int ID_LOG_SELECTALL = 1102;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void OnRButtonDown(const QPoint& viewportPoint);
    void OnMenuCopy();
    void OnMenuClear();
    void OnMenuSelectAll();

    void InsertAtEnd(const QString& text);
    void MoveCaretToEnd();
    void QueueScrollToBottom();

    bool m_scrollQueued = false;
};
