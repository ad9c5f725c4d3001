// SPDX-License-Identifier: MIT
// The main window's start state, input limits, keys, moving and About menu, offscreen.
#include "AboutDlg.h"
#include "DialogProbe.h"
#include "MultiLineEdit.h"
#include "MyEdit.h"
#include "Strings.h"
#include "TempDir.h"
#include "xq520Dlg.h"

#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QTextDocumentFragment>
#include <QWindow>

#include <memory>

namespace {

// Checks the main window from the outside: controls are fetched by number or object name, driven
// with simulated keys, mouse and menu events, and read back. A test gets its own configuration
// home and a newly built window that is already exposed, so focus and window-level mouse events
// work. Slots ending in _data fill the table for the slot of the same name, which then runs once
// per row with a new window. Where a menu or box can open, a probe is set up beforehand, because
// these run their own event loop and would stop the test.
const QList<int> kCommandButtons = {1003, 1004, 1006, 1007, 1009, 1010,
                                    1012, 1015, 1020, 1014, 1017, 1016};
// The fields a user types into. They are enabled from the start, whatever the port does, and carry
// no tooltip.
const QList<int> kEditFields = {1008, 1022, 1011, 1013, 1019, 1018, 1024};

// Gives both sides of a comparison the same pixel format, without which equal pictures could
// compare as different.
QImage Image(const QPixmap& pixmap) {
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

// Lets the tables treat one-line and multi-line fields alike. The field must be one of these two
// kinds, because the second cast is used without a check.
QString FieldText(QWidget* field) {
    if (auto* line = qobject_cast<QLineEdit*>(field))
        return line->text();
    return qobject_cast<QPlainTextEdit*>(field)->toPlainText();
}

// Types text key by key; "\n" is the Return key.
void Type(QWidget* field, const QString& text) {
    // n line breaks give n + 1 pieces, and Return is pressed before each piece but the first:
    // "a\nb" becomes a, Return, b. A text without a break is a single piece and sends no Return.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClicks(field, lines[i]);
    }
}

} // namespace

class WindowTest : public QObject {
    Q_OBJECT

private:
    // COM 1 leads nowhere: a press of the port button that should not happen shows a box.
    std::unique_ptr<ScopedConfigHome> m_home;
    std::unique_ptr<Cxq520Dlg> m_dlg;
    QWidget* Item(int id) const { return m_dlg->GetDlgItem(id); }

private slots:
    void init() {
        m_home = std::make_unique<ScopedConfigHome>();
        // Mapped before the window is built, so it holds for the whole life of the window.
        m_home->MapCom(1, m_home->Path() + "/absent");
        m_dlg = std::make_unique<Cxq520Dlg>();
        m_dlg->show();
        // Qt Test does not run the test function when init fails, so no test goes on with a window
        // that never appeared.
        QVERIFY(QTest::qWaitForWindowExposed(m_dlg.get()));
    }
    void cleanup() {
        // The window goes before the configuration home it was built under.
        m_dlg.reset();
        m_home.reset();
    }

    void startState() {
        QCOMPARE(m_dlg->windowTitle(), QStringLiteral("xq520dbg v1.0"));
        for (int id : kCommandButtons)
            QVERIFY2(!Item(id)->isEnabled(), qPrintable(QString::number(id)));
        for (int id : QList<int>{1001, 1026, 1000} + kEditFields)
            QVERIFY2(Item(id)->isEnabled(), qPrintable(QString::number(id)));
        QCOMPARE(qobject_cast<QPushButton*>(Item(1001))->text(), QStringLiteral("打开串口(&O)"));
        // The window's own record of its focus child, which does not depend on the window being
        // the active one.
        QCOMPARE(m_dlg->focusWidget(), Item(1001));
        QCOMPARE(Image(qobject_cast<QLabel*>(Item(1021))->pixmap()),
                 Image(QPixmap(QString::fromLatin1(Res::kIconLedOff))));
        QCOMPARE(Item(1021)->size(), QSize(16, 16));
        QVERIFY(!m_dlg->windowIcon().isNull());

        auto* ports = qobject_cast<QComboBox*>(Item(1000));
        QCOMPARE(ports->count(), 32);
        // Item i stands for COM i + 1, so item 0, selected at the start, is COM 1.
        for (int i = 0; i < 32; ++i)
            QCOMPARE(ports->itemText(i), QStringLiteral("COM %1").arg(i + 1));
        QCOMPARE(ports->currentIndex(), 0);

        // Four fields start with a value and three start empty. inputLimits clears a field before
        // typing for this reason.
        const struct {
            int id;
            const char* text;
        } defaults[] = {{1008, "55"}, {1022, "6"}, {1019, "0"}, {1018, "1"},
                        {1011, ""},   {1013, ""},  {1024, ""}};
        for (const auto& d : defaults)
            QCOMPARE(FieldText(Item(d.id)), QString::fromUtf8(d.text));

        // Fixed size, no minimise or maximise box.
        QCOMPARE(m_dlg->minimumSize(), m_dlg->maximumSize());
        QVERIFY(!(m_dlg->windowFlags() &
                  (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    }

    // All 37 controls, named by identifier, visited by Tab in template order.
    void controlsAndTabOrder() {
        const QList<int> tabStops = {1001, 1000, 1003, 1004, 1008, 1006, 1022, 1007,
                                     1009, 1010, 1011, 1012, 1013, 1015, 1019, 1020,
                                     1024, 1014, 1018, 1017, 1016, 1026, 1023};
        // Counts named direct children of the window, so unnamed helper widgets stay out. The
        // screen must be large enough that the controls are not moved onto a scrolling page, where
        // they would have another parent.
        int named = 0;
        for (QWidget* w : m_dlg->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            named += w->objectName().isEmpty() ? 0 : 1;
        QCOMPARE(named, 37);
        for (int id : tabStops + QList<int>{1021, 1025})
            QVERIFY2(Item(id), qPrintable(QString::number(id)));

        // The focus chain is a ring that also runs through widgets inside the controls. The walk
        // starts at 1001, keeps direct children of the window that accept Tab, and ends when it is
        // back at 1001.
        QList<int> visited;
        QWidget* w = Item(1001);
        do {
            if (w->parentWidget() == m_dlg.get() && (w->focusPolicy() & Qt::TabFocus))
                visited << w->objectName().toInt();
            w = w->nextInFocusChain();
        } while (w != Item(1001));
        QCOMPARE(visited, tabStops);
    }

    void updateTitle_data() {
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("title");
        // Port 0 stands for no open port and leaves the title without a suffix.
        QTest::newRow("no port") << 0 << "xq520dbg v1.0";
        QTest::newRow("COM3") << 3 << "xq520dbg v1.0 - COM3(9600,8,N,1)";
        QTest::newRow("COM32") << 32 << "xq520dbg v1.0 - COM32(9600,8,N,1)";
    }
    void updateTitle() {
        QFETCH(int, port);
        QFETCH(QString, title);
        // Called directly with no port open, so the title has to follow the argument and not the
        // state of the port.
        m_dlg->UpdateTitle(port);
        QCOMPARE(m_dlg->windowTitle(), title);
    }

    // The twelve follow the flag; no other control changes.
    void enableCommandButtons() {
        // Takes a snapshot of the enabled state of the direct children, keyed by object name.
        // Children without a name share a single entry.
        const auto states = [this] {
            QMap<QString, bool> enabled;
            for (QWidget* w : m_dlg->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                enabled[w->objectName()] = w->isEnabled();
            return enabled;
        };
        // Starts from what the window really shows, and the loop overwrites just the twelve
        // entries. A change to another named control therefore makes the comparison fail.
        auto expected = states();
        // On comes first because the buttons start disabled; the other way round, the first step
        // would change nothing.
        for (bool on : {true, false}) {
            m_dlg->EnableCommandButtons(on);
            for (int id : kCommandButtons)
                expected[QString::number(id)] = on;
            QCOMPARE(states(), expected);
        }
    }

    void inputLimits_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        // 14 characters, one more than the name fields take, so the final Y is dropped.
        const QString name14 = QStringLiteral("ABCDEFGH.TXTXY");
        QTest::newRow("test value: no third character") << 1008 << "123"
                                                        << "12";
        QTest::newRow("test value: letters allowed") << 1008 << "aB"
                                                     << "aB";
        QTest::newRow("mode: digits only") << 1022 << "a7x"
                                           << "7";
        // The x is refused and leaves 11 digits, 12345678901; the limit of ten then drops the last
        // one.
        QTest::newRow("offset: digits only, 10") << 1019 << "12x345678901"
                                                 << "1234567890";
        QTest::newRow("read count: digits only, 10") << 1018 << "x9 9y"
                                                     << "99";
        QTest::newRow("create name: 13") << 1011 << name14 << name14.left(13);
        QTest::newRow("open name: 13") << 1013 << name14 << name14.left(13);
        QTest::newRow("write data: 1024") << 1024 << QString(1030, 'a') << QString(1024, 'a');
        // A line break is sent as CR LF, so it needs room for two.
        QTest::newRow("write data: break counts two")
            << 1024 << QString(1023, 'a') + "\nb" << QString(1023, 'a') + "b";
        // 1021 letters, 2 for the break and 1 for b make 1024, so c finds no room. In the row
        // before, 1023 + 2 would make 1025: the break is refused, and b still takes the last
        // place.
        QTest::newRow("write data: break fits")
            << 1024 << QString(1021, 'a') + "\nbc" << QString(1021, 'a') + "\nb";
    }
    void inputLimits() {
        QFETCH(int, id);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QWidget* field = Item(id);
        // Some fields hold a default text, which would otherwise use up part of the limit.
        if (auto* line = qobject_cast<QLineEdit*>(field))
            line->clear();
        else
            qobject_cast<QPlainTextEdit*>(field)->clear();
        field->setFocus();
        // Goes in as single keys, so a refused character must not stop the ones after it: a7x has
        // to leave 7.
        Type(field, typed);
        QCOMPARE(FieldText(field), kept);
    }

    // Pasted text is cut to the room left, its line breaks made plain.
    void writeDataPaste() {
        auto* field = qobject_cast<QPlainTextEdit*>(Item(1024));
        field->setPlainText(QStringLiteral("xy"));
        // setPlainText leaves the cursor at the start, and the paste has to land behind xy.
        field->moveCursor(QTextCursor::End);
        QApplication::clipboard()->setText(QString(1000, 'a') + "\r\nb\rc" + QString(100, 'd'));
        field->paste();
        const QString text = field->toPlainText();
        // CountedLength takes a line break as two, while toPlainText holds it as one character:
        // the text here is 1022 characters long and counts 1024.
        QCOMPARE(CMultiLineEdit::CountedLength(text), 1024);
        // xy and the 1000 a's count 1002, the CR LF brings 1004, b 1005, the lone CR counts as a
        // full break and brings 1007, and c 1008. That leaves room for 16 of the 100 d's.
        QCOMPARE(text, "xy" + QString(1000, 'a') + "\nb\nc" + QString(16, 'd'));
    }

    void tooltips_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("tip");
        const QString nameRule =
            QStringLiteral("文件名必须为8+3格式 字母必须大写 文件名例子： \\ABC.TXT");
        QTest::newRow("1003") << 1003 << "获取固件版本号";
        QTest::newRow("1004") << 1004 << "写入测试数据 返回测试数据按位取反";
        QTest::newRow("1006") << 1006 << "3为SD卡模式 6为U盘模式";
        QTest::newRow("1007") << 1007 << "获取中断状态";
        QTest::newRow("1009") << 1009 << "检测磁盘连接状态 该命令不支持SD卡模式";
        QTest::newRow("1010") << 1010 << "检测磁盘是否准备就绪 并返回磁盘信息";
        QTest::newRow("1012") << 1012 << "创建文件 只演示根目录下创建文件 " + nameRule;
        QTest::newRow("1015") << 1015 << "打开文件 只演示根目录下打开文件 " + nameRule;
        QTest::newRow("1020") << 1020 << "设置读写文件的偏移指针 0-0xffffffff";
        QTest::newRow("1014") << 1014 << "按字节方式写文件 每次最多写入 1024 字节";
        QTest::newRow("1017") << 1017 << "按字节方式读文件 每次最多读入 1024 字节";
        QTest::newRow("1016") << 1016 << "关闭文件";
        // Controls without a tooltip get rows too, so one that gains a tip by mistake is noticed.
        for (int id : QList<int>{1001, 1026, 1000} + kEditFields)
            QTest::newRow(qPrintable(QString::number(id) + " (none)")) << id << QString();
    }
    void tooltips() {
        QFETCH(int, id);
        QFETCH(QString, tip);
        const QString raw = Item(id)->toolTip();
        // A tip may be stored as rich text. It is turned back into plain text first, so the table
        // can hold just the words the user reads.
        const QString shown = Qt::mightBeRichText(raw)
                                  ? QTextDocumentFragment::fromHtml(raw).toPlainText().trimmed()
                                  : raw;
        QCOMPARE(shown, tip);
        // The delay comes from the style, which is asked with the control at hand because it may
        // answer differently for different widgets. The value is in milliseconds.
        if (!tip.isEmpty())
            QCOMPARE(
                Item(id)->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, Item(id)),
                400);
    }

    // Enter never ends the window nor presses a button unless a button has the focus.
    void enterKeepsWindow_data() {
        QTest::addColumn<int>("id");
        // Besides the edit fields, the port list and the log have to swallow Enter as well.
        for (int id : kEditFields + QList<int>{1000, 1023})
            QTest::newRow(qPrintable(QString::number(id))) << id;
    }
    void enterKeepsWindow() {
        QFETCH(int, id);
        // Should Enter reach the port button, the open of COM 1 fails on its absent device and
        // shows a box. The probe records it, so a count of zero at the end shows that no such
        // press took place.
        MessageBoxProbe boxes;
        Item(id)->setFocus();
        QTest::keyClick(Item(id), Qt::Key_Return);
        // Qt reports the Enter key of the number pad as a key of its own, so both are tried.
        QTest::keyClick(Item(id), Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(m_dlg->isVisible());
        QVERIFY(!m_dlg->Port().IsOpen());
        QCOMPARE(boxes.Boxes().size(), std::size_t(0));
    }

    void enterInWriteDataIsLineBreak() {
        QWidget* field = Item(1024);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A);
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClick(field, Qt::Key_B);
        // Return with Ctrl has to give a plain line break too, just like Return alone.
        QTest::keyClick(field, Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_C);
        QCOMPARE(FieldText(field), QStringLiteral("a\nb\nc"));
        QVERIFY(m_dlg->isVisible());
    }

    void enterOnButtonPressesIt() {
        // The log needs some content first, or finding it empty afterwards would prove nothing.
        m_dlg->Log()->AppendLogText(QStringLiteral("line\n"));
        Item(1026)->setFocus();
        QTest::keyClick(Item(1026), Qt::Key_Return);
        QCOMPARE(m_dlg->Log()->toPlainText(), QString());
        QVERIFY(m_dlg->isVisible());
    }

    void escapeAndCloseEnd() {
        // Escape is sent to an edit field, so it has to travel from there up to the dialog to
        // close it.
        Item(1011)->setFocus();
        QTest::keyClick(Item(1011), Qt::Key_Escape);
        QVERIFY(!m_dlg->isVisible());
        QCOMPARE(m_dlg->result(), int(QDialog::Rejected));

        // Rejecting hides the dialog without destroying it, so the same window can be shown again
        // to try close().
        m_dlg->show();
        QVERIFY(m_dlg->close());
        QVERIFY(!m_dlg->isVisible());
    }

    // Dragging the free area moves the window; enabled controls keep the press.
    void dragMovesWindow_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("moves");
        // An empty target stands for the window itself.
        QTest::newRow("empty area") << "" << true;
        QTest::newRow("group box") << "portGroup" << true;
        QTest::newRow("label") << "readCountLabel" << true;
        QTest::newRow("LED") << "1021" << true;
        // While disabled, a button counts as free area; compare the next row, where an enabled one
        // keeps the press.
        QTest::newRow("disabled button") << "1003" << true;
        QTest::newRow("enabled button") << "1026" << false;
        QTest::newRow("edit field") << "1011" << false;
        QTest::newRow("log pane") << "1023" << false;
    }
    void dragMovesWindow() {
        QFETCH(QString, target);
        QFETCH(bool, moves);
        QWidget* w = target.isEmpty() ? m_dlg.get() : m_dlg->findChild<QWidget*>(target);
        QVERIFY(w);
        // A group box's free inside is its corner; other targets are hit in the middle.
        const QPoint local = target.isEmpty()              ? QPoint(3, 3)
                             : qobject_cast<QGroupBox*>(w) ? QPoint(w->width() - 4, w->height() - 4)
                                                           : w->rect().center();
        // Window coordinates, which both childAt and the mouse events below expect.
        const QPoint at = w->mapTo(m_dlg.get(), local);
        // Makes sure the point really hits the target or something inside it, so that a changed
        // layout cannot turn the row into a test of another control. Finding no child there is
        // accepted for the window itself and for a group box.
        QWidget* hit = m_dlg->childAt(at);
        QVERIFY2(hit ? (hit == w || w->isAncestorOf(hit))
                     : (w == m_dlg.get() || qobject_cast<QGroupBox*>(w) != nullptr),
                 qPrintable(hit ? hit->objectName() : QStringLiteral("window")));
        // Through the window, as the platform delivers presses.
        QWindow* window = m_dlg->windowHandle();
        const QPoint start = m_dlg->pos();
        QTest::mousePress(window, Qt::LeftButton, {}, at);
        // For the empty area the press is at (3, 3) and the move goes to (33, 23). Once the window
        // has followed by (30, 20), the resting pointer is at (3, 3) again in window terms, and
        // the release is sent there. If the window stays put, the release goes to (33, 23).
        QTest::mouseMove(window, at + QPoint(30, 20));
        // The pointer stays where it went: in window terms, back by however far the window went.
        QTest::mouseRelease(window, Qt::LeftButton, {},
                            at + QPoint(30, 20) - (m_dlg->pos() - start));
        QCOMPARE(m_dlg->pos() - start, moves ? QPoint(30, 20) : QPoint(0, 0));
    }

    // The free area's context menu holds the About item, then the workbench's two; About opens the
    // About box.
    void aboutFromContextMenu() {
        QStringList items;
        QString aboutName, aboutLine, aboutCaption;
        // Called first for the context menu and then for the About box that the menu opens; the
        // cast tells the two apart. It collects what the checks below need while the widgets still
        // exist.
        ModalProbe probe([&](QWidget* w) {
            if (auto* menu = qobject_cast<QMenu*>(w)) {
                for (QAction* a : menu->actions())
                    items << a->text();
                // Picks the first entry and confirms it by key, as a user would, instead of
                // triggering the action directly.
                menu->setActiveAction(menu->actions().value(0));
                QTest::keyClick(menu, Qt::Key_Return);
            } else {
                aboutCaption = w->windowTitle();
                aboutName = w->findChild<QLabel*>("1029")->text();
                // Searched inside the About box, so this is its label 1012 and not the button of
                // the same number on the main window.
                aboutLine = w->findChild<QLabel*>("1012")->text();
                // Closes the box. Without this its event loop would go on, and sendEvent below
                // would not return.
                w->findChild<QPushButton*>("1")->click();
            }
        });
        const QPoint free(3, 3);
        QContextMenuEvent onFree(QContextMenuEvent::Mouse, free, m_dlg->mapToGlobal(free));
        // Returns after the menu and the box have closed, so the collected texts are complete from
        // here on.
        QApplication::sendEvent(m_dlg.get(), &onFree);
        QCOMPARE(items,
                 (QStringList{QStringLiteral("关于 xq520dbg(&A)..."),
                              QStringLiteral("显示收发字节"), QStringLiteral("记录日志到文件..."),
                              QStringLiteral("English (after restart)")}));
        QCOMPARE(aboutCaption, QStringLiteral("关于"));
        QCOMPARE(aboutName, QStringLiteral("xq520dbg v1.0"));
        QVERIFY(!aboutLine.isEmpty());
        QCOMPARE(probe.Count(), 2);

        // Over an enabled button there is no menu (exec would have needed the probe to return).
        QWidget* button = Item(1026);
        // The button is a direct child of the window, so its geometry is already in window
        // coordinates.
        const QPoint onButton = button->geometry().center();
        QContextMenuEvent onControl(QContextMenuEvent::Mouse, onButton,
                                    m_dlg->mapToGlobal(onButton));
        // Sent to the window and not to the button, so the window itself has to work out from the
        // position that an enabled control lies there. The count staying at 2 shows that no menu
        // opened.
        QApplication::sendEvent(m_dlg.get(), &onControl);
        QCOMPARE(probe.Count(), 2);
    }

    // As a dialog framework centres a dialog on its owner, wherever the owner stands.
    void aboutBoxCentredOnTheWindow() {
        // Moves the window into a corner of the screen; a box centred on the screen instead of on
        // its owner would then be far off.
        m_dlg->move(m_dlg->screen()->availableGeometry().topLeft() + QPoint(10, 10));
        CAboutDlg about(m_dlg.get());
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        const QPoint offset = about.geometry().center() - m_dlg->geometry().center();
        // Centres are whole pixels, so odd and even sizes can differ by rounding; the limit is 2
        // pixels for both directions added up.
        QVERIFY2(offset.manhattanLength() <= 2,
                 qPrintable(QStringLiteral("off centre by %1,%2").arg(offset.x()).arg(offset.y())));
    }

    void aboutBoxCloses_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(QDialog::Accepted);
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(QDialog::Rejected);
    }
    void aboutBoxCloses() {
        QFETCH(int, key);
        QFETCH(int, result);
        CAboutDlg about(m_dlg.get());
        // Shown without exec, so no inner event loop runs and the key can be sent and the result
        // read right here.
        about.show();
        // Keys go to the control with the focus, as they would for a user, or to the box itself if
        // nothing in it has the focus.
        QTest::keyClick(about.focusWidget() ? about.focusWidget() : &about, Qt::Key(key));
        QVERIFY(!about.isVisible());
        QCOMPARE(about.result(), result);
    }
};

QTEST_MAIN(WindowTest)
#include "WindowTest.moc"
