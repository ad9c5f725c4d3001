// SPDX-License-Identifier: MIT
// CMyEdit: stamped appends, the queued scroll, clearing, read-only selection and the right-click
// menu. Mouse events go through the window, as the platform's would, so Qt's own context-menu
// event follows the right press.
#define QTEST_QPA_MOUSE_HANDLING
#include "MyEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

// Matches the shape of a stamp, not a given time. It has no anchors of its own, so the tests can
// place it anywhere between "^" and "$"; its last character is a real tab.
const QString kStamp = QStringLiteral("[0-2][0-9]:[0-5][0-9]:[0-5][0-9]\t");

// The stamp expected for a given time, down to the second: 09:05:07 gives "09:05:07" and a tab.
QString StampAt(const QTime& time) {
    return time.toString(QStringLiteral("HH:mm:ss")) + '\t';
}

QString Lines(int count) {
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("line %1\n").arg(i);
    return text;
}

// Answers every popup menu that opens while it lives: notes its items and position, then picks
// the named item with the keyboard, or closes the menu when no item is named.
class MenuDriver : public QObject {
public:
    struct Shown {
        QStringList items; // separators as "-", disabled items marked
        QPoint pos;
    };

    // The timer also fires inside the event loop that an open menu runs, so the driver can answer
    // while the test itself is still held up in the mouse press. It therefore has to be created
    // before the menu opens.
    explicit MenuDriver(QString pick = {}) : m_pick(std::move(pick)) {
        connect(&m_timer, &QTimer::timeout, this, &MenuDriver::Answer);
        // The timer keeps repeating after the first answer, so a second menu would be noted too
        // and the tests' checks on shown.size() would catch it.
        m_timer.start(10);
    }

    QList<Shown> shown;

private:
    void Answer() {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // Many ticks come when no menu is open; they must leave shown untouched.
        if (menu == nullptr || !menu->isVisible())
            return;
        // Position and items are copied out while the menu is still open. The position is in
        // screen coordinates, as a popup is a window of its own.
        Shown s{{}, menu->pos()};
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                s.items << QStringLiteral("-");
            else
                s.items << action->text() + (action->isEnabled() ? "" : " (disabled)");
            // The text has to match in full, "&" included. The check for an empty pick matters
            // because a separator's text can be empty as well.
            if (!m_pick.isEmpty() && action->text() == m_pick)
                chosen = action;
        }
        shown << s;
        if (chosen != nullptr) {
            // Making the item active and pressing Return triggers it the way a user at the
            // keyboard would, and closes the menu too.
            menu->setActiveAction(chosen);
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            // Also taken when the named item is not in the menu; left open, the menu would keep
            // the test waiting.
            menu->close();
        }
    }

    QString m_pick;
    QTimer m_timer;
};

// Counts the context-menu events that reach the window behind the pane.
class ContextMenuCounter : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::ContextMenu)
            ++count;
        // False lets the event go on to the window, so counting changes nothing about how it is
        // handled.
        return false;
    }
};

} // namespace

// Qt Test calls init before and cleanup after every test function, and for the functions with a
// _data partner around each row, so each case starts with a new window and an empty log.
class MyEditTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void stampThenTextMakesOneLine();
    void textWithoutLineFeedLeavesLineOpen();
    void appendDropsSelectionAndLandsAtEnd();
    void scrollToBottomWaitsForEventLoop_data();
    void scrollToBottomWaitsForEventLoop();
    void clearThenStampStartsAtTop();
    void typingChangesNothingButSelectionCopies();
    void rightPressOpensMenuAtPointer_data();
    void rightPressOpensMenuAtPointer();
    void menuCommands_data();
    void menuCommands();
    void contextMenuEventOpensMenuOnlyFromKeyboard_data();
    void contextMenuEventOpensMenuOnlyFromKeyboard();

private:
    QPoint PointOf(int position) const;
    void SelectWordAt(int position);
    void RightClick(const QPoint& at);

    // Owns the window and, as their parent, the two widgets below. Those plain pointers are valid
    // only from init until cleanup resets the window.
    std::unique_ptr<QWidget> m_window;
    QLineEdit* m_other = nullptr;
    CMyEdit* m_log = nullptr;
    ContextMenuCounter m_windowMenus;
};

void MyEditTest::init() {
    m_window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(m_window.get());
    m_other = new QLineEdit(m_window.get());
    m_log = new CMyEdit(m_window.get());
    layout->addWidget(m_other);
    layout->addWidget(m_log);
    m_windowMenus.count = 0;
    // The filter sits on the window, not on the pane: Qt hands a context-menu event that a child
    // ignores to its parent, and such an event is what gets counted.
    m_window->installEventFilter(&m_windowMenus);
    m_window->setGeometry(40, 40, 400, 240);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // Focus starts outside the log, so a test that needs it there has to move it.
    m_other->setFocus();
}

void MyEditTest::cleanup() {
    m_window.reset();
    // Delivers what is still queued now, before the next init builds another window.
    QCoreApplication::processEvents();
}

QPoint MyEditTest::PointOf(int position) const {
    // A separate cursor on the same document, so measuring a position leaves the pane's own cursor
    // and selection alone.
    QTextCursor at(m_log->document());
    at.setPosition(position);
    // The rectangle is in viewport coordinates, which is why the mouse events built from it go to
    // the viewport. The position has to be scrolled into view for a click to reach it.
    return m_log->cursorRect(at).center();
}

void MyEditTest::SelectWordAt(int position) {
    // A double-click selects the whole word around the position: in "alpha beta", 2 gives "alpha"
    // and 8 gives "beta".
    QTest::mouseDClick(m_log->viewport(), Qt::LeftButton, {}, PointOf(position));
    QVERIFY(m_log->textCursor().hasSelection());
}

// Needs a living MenuDriver, as the press opens a menu that something has to close.
void MyEditTest::RightClick(const QPoint& at) {
    QTest::mousePress(m_log->viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(m_log->viewport(), Qt::RightButton, {}, at);
    QCoreApplication::processEvents();
}

void MyEditTest::stampThenTextMakesOneLine() {
    const QString line = QString::fromUtf8("版本号： 1(0x1)\n");
    // The clock is read on both sides of the append because the second may change in between: with
    // 09:05:07 before and 09:05:08 after, either stamp is accepted.
    const QTime before = QTime::currentTime();
    m_log->AppendLogStamp();
    m_log->AppendLogText(line);
    const QTime after = QTime::currentTime();

    const QString text = m_log->toPlainText();
    QVERIFY2(text == StampAt(before) + line || text == StampAt(after) + line, qPrintable(text));
    QCOMPARE(m_log->document()->blockCount(), 2); // the line and the empty one after its "\n"
    // Appending must leave no undo step behind.
    QVERIFY(!m_log->document()->isUndoAvailable());
}

void MyEditTest::textWithoutLineFeedLeavesLineOpen() {
    m_log->AppendLogStamp();
    m_log->AppendLogText(QStringLiteral("open "));
    m_log->AppendLogStamp();
    m_log->AppendLogText(QStringLiteral("ok\n"));

    const QString text = m_log->toPlainText();
    // Without the multiline option "^" matches only at the start of the whole text, so both stamps
    // and both words have to follow each other with no line break between them.
    const QRegularExpression oneLine('^' + kStamp + "open " + kStamp + "ok\n$");
    QVERIFY2(oneLine.match(text).hasMatch(), qPrintable(text));
}

void MyEditTest::appendDropsSelectionAndLandsAtEnd() {
    m_log->AppendLogText(QStringLiteral("alpha beta\ngamma\n"));
    // With "alpha" selected, text inserted at the cursor would replace the word; the next append
    // must go to the end and leave it standing.
    SelectWordAt(2);
    m_log->AppendLogText(QStringLiteral("delta\n"));

    QCOMPARE(m_log->toPlainText(), QStringLiteral("alpha beta\ngamma\ndelta\n"));
    QVERIFY(!m_log->textCursor().hasSelection());
    QVERIFY(m_log->textCursor().atEnd());
}

void MyEditTest::scrollToBottomWaitsForEventLoop_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("selectFirstWord");
    QTest::newRow("line, scrolled up") << QStringLiteral("last\n") << false;
    // Even an append that adds no characters has to ask for the scroll.
    QTest::newRow("empty text, scrolled up") << QString() << false;
    QTest::newRow("line, word selected at the top") << QStringLiteral("last\n") << true;
}

void MyEditTest::scrollToBottomWaitsForEventLoop() {
    QFETCH(QString, text);
    QFETCH(bool, selectFirstWord);
    m_log->AppendLogText(Lines(200));
    // Carries out the scroll queued by this first append, so it cannot be taken for the one under
    // test.
    QCoreApplication::processEvents();
    QScrollBar* bar = m_log->verticalScrollBar();
    // If everything fitted, top and bottom would be the same value and the checks below would
    // prove nothing.
    QVERIFY(bar->maximum() > 0);
    bar->setValue(0);
    if (selectFirstWord)
        SelectWordAt(2);
    QCOMPARE(bar->value(), 0);

    m_log->AppendLogText(text);
    QCOMPARE(bar->value(), 0); // queued, not carried out yet
    QCoreApplication::processEvents();
    QCOMPARE(bar->value(), bar->maximum());
    QVERIFY(m_log->textCursor().atEnd());
}

void MyEditTest::clearThenStampStartsAtTop() {
    m_log->AppendLogText(Lines(200));
    QCoreApplication::processEvents();
    m_log->verticalScrollBar()->setValue(0);
    // Leaves a selection near the top of a long log, so clearing has to deal with the cursor as
    // well as the text.
    SelectWordAt(2);
    m_log->ClearLog();
    QCOMPARE(m_log->toPlainText(), QString());
    m_log->ClearLog(); // on an empty log
    QCOMPARE(m_log->toPlainText(), QString());

    m_log->AppendLogStamp();
    m_log->AppendLogText(QStringLiteral("first\n"));
    QCoreApplication::processEvents();
    const QString text = m_log->toPlainText();
    QVERIFY2(QRegularExpression('^' + kStamp + "first\n$").match(text).hasMatch(),
             qPrintable(text));
    // One line fits the pane, so the range left over from the 200 lines must be gone.
    QCOMPARE(m_log->verticalScrollBar()->value(), 0);
}

void MyEditTest::typingChangesNothingButSelectionCopies() {
    m_log->AppendLogText(QStringLiteral("alpha beta\n"));
    m_log->setFocus();
    QTest::keyClicks(m_log, QStringLiteral("zz"));
    QTest::keyClick(m_log, Qt::Key_Return);
    QTest::keyClick(m_log, Qt::Key_Backspace);
    QCOMPARE(m_log->toPlainText(), QStringLiteral("alpha beta\n"));

    // A known text on the clipboard shows that the "beta" found below was put there by Ctrl+C.
    QApplication::clipboard()->setText(QStringLiteral("sentinel"));
    SelectWordAt(8);
    QTest::keyClick(m_log, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("beta"));
}

void MyEditTest::rightPressOpensMenuAtPointer_data() {
    QTest::addColumn<bool>("selectWord");
    QTest::addColumn<QStringList>("items");
    const QString selectAll = QString::fromUtf8("全选(&A)");
    const QString clear = QString::fromUtf8("清空(&C)");
    QTest::newRow("nothing selected")
        << false << QStringList{QString::fromUtf8("复制(&C) (disabled)"), selectAll, "-", clear};
    QTest::newRow("word selected")
        << true << QStringList{QString::fromUtf8("复制(&C)"), selectAll, "-", clear};
}

void MyEditTest::rightPressOpensMenuAtPointer() {
    QFETCH(bool, selectWord);
    QFETCH(QStringList, items);
    m_log->AppendLogText(QStringLiteral("alpha beta\n"));
    if (selectWord)
        SelectWordAt(2);
    m_other->setFocus();
    // Focus within the window, which the press must move; hasFocus() would also need the window
    // to be active, which a menu of an earlier case may have taken.
    QCOMPARE(m_window->focusWidget(), m_other);

    // Created before the press, because the check right after it expects the menu to have been
    // shown and answered already.
    MenuDriver driver;
    const QPoint at(60, 30);
    QTest::mousePress(m_log->viewport(), Qt::RightButton, {}, at);
    QCOMPARE(driver.shown.size(), 1); // on the press, before any release
    QTest::mouseRelease(m_log->viewport(), Qt::RightButton, {}, at);
    QCoreApplication::processEvents();

    // Still one: the context-menu event that follows the press must not open a second menu.
    QCOMPARE(driver.shown.size(), 1);
    QCOMPARE(driver.shown[0].items, items);
    // The window sits near the screen's top left corner, which leaves the menu room to open
    // exactly at the pointer; Qt moves a menu that would run off the screen.
    QCOMPARE(driver.shown[0].pos, m_log->viewport()->mapToGlobal(at));
    // The log has the window's focus; whether the window is active again after the menu is the
    // window system's business (offscreen, on a loaded machine, it may not be).
    QCOMPARE(m_window->focusWidget(), m_log);
    QCOMPARE(m_windowMenus.count, 0); // the window's own menu stays shut
    QCOMPARE(m_log->textCursor().hasSelection(), selectWord);
}

void MyEditTest::menuCommands_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("clipboard");
    const QString log = QStringLiteral("alpha beta\ngamma\n");
    QTest::newRow("copy") << QString::fromUtf8("复制(&C)") << log << "beta"
                          << "beta";
    // QTextCursor::selectedText() gives U+2029 where the document has a line break. Selecting must
    // not touch the clipboard, hence "sentinel".
    QTest::newRow("select all") << QString::fromUtf8("全选(&A)") << log
                                << QStringLiteral("alpha beta\u2029gamma\u2029") << "sentinel";
    QTest::newRow("clear") << QString::fromUtf8("清空(&C)") << QString() << QString() << "sentinel";
}

void MyEditTest::menuCommands() {
    QFETCH(QString, item);
    QFETCH(QString, text);
    QFETCH(QString, selection);
    QFETCH(QString, clipboard);
    m_log->AppendLogText(QStringLiteral("alpha beta\ngamma\n"));
    SelectWordAt(8);
    QApplication::clipboard()->setText(QStringLiteral("sentinel"));

    MenuDriver driver(item);
    // Position 14 lies in "gamma" (11 to 15), outside the selected "beta". That "copy" still
    // yields "beta" shows that a right-click does not move the cursor.
    RightClick(PointOf(14));

    QCOMPARE(driver.shown.size(), 1);
    QCOMPARE(m_log->toPlainText(), text);
    QCOMPARE(m_log->textCursor().selectedText(), selection);
    QCOMPARE(QApplication::clipboard()->text(), clipboard);
}

void MyEditTest::contextMenuEventOpensMenuOnlyFromKeyboard_data() {
    QTest::addColumn<int>("reason");
    QTest::addColumn<int>("menus");
    QTest::newRow("mouse (the press has opened it)") << int(QContextMenuEvent::Mouse) << 0;
    QTest::newRow("keyboard") << int(QContextMenuEvent::Keyboard) << 1;
}

void MyEditTest::contextMenuEventOpensMenuOnlyFromKeyboard() {
    QFETCH(int, reason);
    QFETCH(int, menus);
    m_log->AppendLogText(QStringLiteral("alpha beta\n"));
    m_log->setFocus();

    MenuDriver driver;
    const QPoint at(20, 20);
    QContextMenuEvent event(QContextMenuEvent::Reason(reason), at, m_log->mapToGlobal(at));
    // The event is sent by hand, with no press before it. One with the mouse as its reason goes to
    // the viewport, where the pointer would be; one from the keyboard goes to the pane, which has
    // the focus.
    QApplication::sendEvent(reason == QContextMenuEvent::Mouse ? m_log->viewport() : m_log, &event);
    QCoreApplication::processEvents();

    QCOMPARE(driver.shown.size(), menus);
    // Zero in both rows: the event must not travel on to the window even when the pane opens no
    // menu for it.
    QCOMPARE(m_windowMenus.count, 0);
}

QTEST_MAIN(MyEditTest)
#include "MyEditTest.moc"
