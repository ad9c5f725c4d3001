// SPDX-License-Identifier: MIT
// The window as a workbench against the simulator: every button's bytes in the log with the line
// view on, the log file holding exactly the pane's lines, and a log file that cannot be written.
#include "ActionHarness.h"
#include "ControlIds.h"
#include "DialogProbe.h"
#include "MyEdit.h"
#include "PortMap.h"
#include "Settings.h"
#include "TempDir.h"
#include "xq520Dlg.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <memory>

namespace {

const QString kBytesItem = QStringLiteral("显示收发字节");
const QString kLogItem = QStringLiteral("记录日志到文件...");
const QString kLangItem = QStringLiteral("English (after restart)");

} // namespace

class WorkbenchEndToEndTest : public QObject, protected SimulatedWindow {
    Q_OBJECT

private:
    // Chooses an item of the free area's context menu, answering the save dialog with file; the
    // items' texts and ticks as the menu showed them.
    QStringList ChooseMenuItem(const QString& item, const QString& file = {}) {
        QStringList shown;
        ModalProbe probe([&](QWidget* w) {
            if (auto* menu = qobject_cast<QMenu*>(w)) {
                for (QAction* a : menu->actions()) {
                    shown << a->text() + (a->isChecked() ? QStringLiteral(" [x]") : QString());
                    if (a->text() == item)
                        menu->setActiveAction(a);
                }
                QTest::keyClick(menu, Qt::Key_Return);
            } else if (auto* ask = qobject_cast<QFileDialog*>(w)) {
                ask->selectFile(file);
                static_cast<QDialog*>(ask)->accept();
            } else {
                w->close();
            }
        });
        const QPoint free(3, 3);
        QContextMenuEvent onFree(QContextMenuEvent::Mouse, free, m_dlg->mapToGlobal(free));
        QApplication::sendEvent(m_dlg.get(), &onFree);
        return shown;
    }

    QStringList Press(int id) {
        BoxWatcher boxes;
        Item<QPushButton>(id)->click();
        return boxes.texts;
    }

    static QString Slurp(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private slots:
    void init() { OpenWindow(); }

    void cleanup() { CloseWindow(); }

    // Both items are off at start; chosen from the menu they show ticked, and the file's name
    // joins the title.
    void menuItemsTickAndTitle() {
        QCOMPARE(ChooseMenuItem(kBytesItem), (QStringList{QStringLiteral("关于 xq520dbg(&A)..."),
                                                          kBytesItem, kLogItem, kLangItem}));
        QVERIFY(m_dlg->LineViewOn());
        const QString path = QString::fromStdString(m_home->Path()) + QStringLiteral("/bench.log");
        ChooseMenuItem(kLogItem, path);
        QVERIFY(m_dlg->LogFileOpen());
        QCOMPARE(m_dlg->windowTitle(), QStringLiteral("xq520dbg v1.0 - bench.log"));
        QCOMPARE(ChooseMenuItem(kLogItem),
                 (QStringList{QStringLiteral("关于 xq520dbg(&A)..."), kBytesItem + " [x]",
                              kLogItem + " [x]", kLangItem}));
        QVERIFY(!m_dlg->LogFileOpen());
        QCOMPARE(m_dlg->windowTitle(), QStringLiteral("xq520dbg v1.0"));
        ChooseMenuItem(kBytesItem);
        QVERIFY(!m_dlg->LineViewOn());

        // The language item changes the next start only, and shows ticked until taken back.
        ChooseMenuItem(kLangItem);
        QCOMPARE(Settings::Load(Settings::kLanguage), std::optional<std::string>("en"));
        QCOMPARE(ChooseMenuItem(kLangItem).last(), kLangItem + " [x]");
        QCOMPARE(Settings::Load(Settings::kLanguage), std::optional<std::string>("zh"));
        QCOMPARE(m_dlg->GetDlgItem(DlgId::kVersionButton)->property("text").toString(),
                 QStringLiteral("获取版本"));
    }

    // All twelve buttons with the view on: each stamped line is followed by what went out and
    // what came back; the file, started before the port, holds exactly the pane's text.
    void everyButtonShowsItsBytesAndTheFileEqualsThePane() {
        QVERIFY(StartSim());
        const QString path = QString::fromStdString(m_home->Path()) + QStringLiteral("/e2e.log");
        m_dlg->ApplyStart({true, path.toStdString()});
        QCOMPARE(Press(1001), QStringList());

        Item<QLineEdit>(1011)->setText(QStringLiteral("\\DEMO.TXT"));
        Item<QLineEdit>(1013)->setText(QStringLiteral("\\DEMO.TXT"));
        Item<QPlainTextEdit>(1024)->setPlainText(QString(600, QLatin1Char('x')));
        Item<QLineEdit>(1018)->setText(QStringLiteral("1024"));
        const int buttons[] = {1003, 1004, 1006, 1007, 1009, 1010,
                               1012, 1015, 1014, 1020, 1017, 1016};
        for (const int id : buttons) {
            m_dlg->Log()->moveCursor(QTextCursor::End);
            const int before = LogText(*m_dlg).size();
            QCOMPARE(Press(id), QStringList());
            const QString added = LogText(*m_dlg).mid(before);
            const QStringList lines = added.split(QLatin1Char('\n'));
            QVERIFY2(lines.size() >= 3 && lines[1].startsWith(QStringLiteral("    → 57 AB ")) &&
                         added.contains(QStringLiteral("\n    ← ")) &&
                         added.contains(QStringLiteral(" ms)\n")),
                     qPrintable(QStringLiteral("button %1 logged: %2").arg(id).arg(added)));
            if (id == 1014 || id == 1017) {
                // The transfer's data by length and edges, never byte by byte.
                QVERIFY2(added.contains(QStringLiteral(" bytes: 78 78 78 78 … 78 78 78 78")),
                         qPrintable(added));
                const QString bytes = added.left(added.indexOf(QStringLiteral("-----")));
                QVERIFY2(bytes.count(QLatin1Char('\n')) < 40, qPrintable(bytes));
            }
        }
        QCOMPARE(Slurp(path), LogText(*m_dlg));
        QCOMPARE(m_dlg->windowTitle(),
                 QStringLiteral("xq520dbg v1.0 - COM1(9600,8,N,1) - e2e.log"));
    }

    // /dev/full opens and refuses every write: one box with the system's reason, the file let go,
    // and the window goes on as before.
    void fullDiskBoxesOnceAndTheWindowGoesOn() {
        QVERIFY(StartSim());
        ChooseMenuItem(kLogItem, QStringLiteral("/dev/full"));
        QVERIFY(m_dlg->LogFileOpen());
        QCOMPARE(Press(1001), QStringList());
        QCOMPARE(Press(1003), QStringList{QStringLiteral(
                                  "写日志文件 full 失败，已停止记录\nNo space left on device")});
        QVERIFY(!m_dlg->LogFileOpen());
        QCOMPARE(m_dlg->windowTitle(), QStringLiteral("xq520dbg v1.0 - COM1(9600,8,N,1)"));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(Press(1007), QStringList());
        QVERIFY2(LogText(*m_dlg).endsWith(QStringLiteral("\t中断状态：0x14\n")),
                 qPrintable(LogText(*m_dlg)));
        QCOMPARE(LogText(*m_dlg).count(QStringLiteral("版本号")), 1);
    }
};

QTEST_MAIN(WorkbenchEndToEndTest)
#include "WorkbenchEndToEndTest.moc"
