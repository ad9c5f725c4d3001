// SPDX-License-Identifier: MIT
// The window in English against the simulator: every button pressed, its prompts, refusals and
// failures shown, its menus and About box opened, and no Chinese anywhere in what it shows.
#include "ActionHarness.h"
#include "ControlIds.h"
#include "DialogProbe.h"
#include "Lang.h"
#include "MyEdit.h"
#include "PortMap.h"
#include "Ser2netProcess.h"
#include "TempDir.h"
#include "Texts.h"
#include "xq520Dlg.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace {

bool IsCjk(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x2e80 && u <= 0x9fff) || (u >= 0xf900 && u <= 0xfaff) ||
           (u >= 0xff00 && u <= 0xffef);
}

// Every text a widget and its children show: captions, titles, labels, tips, fields, list items.
QStringList ShownTexts(const QWidget* top) {
    QStringList texts{top->windowTitle(), top->toolTip()};
    QList<QWidget*> widgets = top->findChildren<QWidget*>();
    for (const QWidget* w : widgets) {
        texts << w->toolTip();
        if (auto* b = qobject_cast<const QAbstractButton*>(w))
            texts << b->text();
        if (auto* l = qobject_cast<const QLabel*>(w))
            texts << l->text();
        if (auto* g = qobject_cast<const QGroupBox*>(w))
            texts << g->title();
        if (auto* e = qobject_cast<const QLineEdit*>(w))
            texts << e->text();
        if (auto* p = qobject_cast<const QPlainTextEdit*>(w))
            texts << p->toPlainText();
        if (auto* c = qobject_cast<const QComboBox*>(w)) {
            for (int i = 0; i < c->count(); ++i)
                texts << c->itemText(i);
        }
    }
    return texts;
}

// A popup menu's items, or a modal window's texts; then it is closed.
QStringList TakeModal(QWidget* w, const QString& choose = {}) {
    QStringList texts;
    if (auto* menu = qobject_cast<QMenu*>(w)) {
        for (QAction* a : menu->actions()) {
            texts << a->text();
            if (!choose.isEmpty() && a->text() == choose)
                menu->setActiveAction(a);
        }
        if (choose.isEmpty())
            menu->close();
        else
            QTest::keyClick(menu, Qt::Key_Return);
    } else {
        texts << ShownTexts(w);
        w->close();
    }
    return texts;
}

} // namespace

class EnglishWindowTest : public QObject, protected SimulatedWindow {
    Q_OBJECT

private:
    QStringList m_seen; // every text the window showed, with where it was

    void See(const QString& where, const QStringList& texts) {
        for (const QString& t : texts)
            m_seen << where + QStringLiteral(": ") + t;
    }

    // Presses a button; its boxes' texts and buttons, and the window after it, are seen.
    void Press(int id) {
        QStringList boxes;
        BoxWatcher watcher([&boxes](QMessageBox* box) {
            boxes << box->windowTitle();
            for (QAbstractButton* b : box->buttons())
                boxes << b->text();
        });
        Item<QPushButton>(id)->click();
        See(QStringLiteral("box after %1").arg(id), watcher.texts + boxes);
        See(QStringLiteral("window after %1").arg(id), ShownTexts(m_dlg.get()));
    }

    void OpenMenus() {
        const QPoint free(3, 3);
        QStringList items;
        {
            ModalProbe probe([&items](QWidget* w) { items << TakeModal(w); });
            QContextMenuEvent onFree(QContextMenuEvent::Mouse, free, m_dlg->mapToGlobal(free));
            QApplication::sendEvent(m_dlg.get(), &onFree);
        }
        See(QStringLiteral("window menu"), items);
        QVERIFY(!items.isEmpty());
        // About, chosen from that menu: its box.
        QStringList about;
        {
            ModalProbe probe([&about, first = items.first()](QWidget* w) {
                about << TakeModal(w, qobject_cast<QMenu*>(w) ? first : QString());
            });
            QContextMenuEvent onFree(QContextMenuEvent::Mouse, free, m_dlg->mapToGlobal(free));
            QApplication::sendEvent(m_dlg.get(), &onFree);
        }
        See(QStringLiteral("About"), about);
        QVERIFY2(about.contains(QStringLiteral("XQ520 serial debugging tool")),
                 qPrintable(about.join('|')));
        QStringList logItems;
        {
            ModalProbe probe([&logItems](QWidget* w) { logItems << TakeModal(w); });
            QTest::mousePress(m_dlg->Log()->viewport(), Qt::RightButton, {}, QPoint(5, 5));
        }
        See(QStringLiteral("log menu"), logItems);
        QVERIFY(!logItems.isEmpty());
    }

private slots:
    void initTestCase() { SetCurrentLang(Lang::En); }
    void cleanupTestCase() { SetCurrentLang(Lang::Zh); }

    void init() {
        OpenWindow();
        m_seen.clear();
    }

    void cleanup() { CloseWindow(); }

    void noChineseAnywhere() {
        See(QStringLiteral("window at start"), ShownTexts(m_dlg.get()));
        OpenMenus();

        // An open failure: a COM number mapped to nothing.
        Item<QComboBox>(DlgId::kPortList)->setCurrentIndex(31);
        Press(DlgId::kPortButton);
        // And one mapped to a network port where nothing serves: the serial layer's own words.
        m_home->MapCom(32, "rfc2217://127.0.0.1:" + std::to_string(FreeLoopbackPort()));
        Item<QComboBox>(DlgId::kPortList)->setCurrentIndex(31);
        Press(DlgId::kPortButton);
        QVERIFY2(m_seen.join(QLatin1Char('\n')).contains(QStringLiteral("127.0.0.1 port ")),
                 qPrintable(m_seen.join(QLatin1Char('\n'))));
        Item<QComboBox>(DlgId::kPortList)->setCurrentIndex(kCom - 1);

        QVERIFY(StartSim());
        Press(DlgId::kPortButton);
        QVERIFY(m_dlg->Port().IsOpen());
        // Every field empty: each button's prompt; then a value it refuses: its box.
        for (const int field : {DlgId::kTestValue, DlgId::kModeValue, DlgId::kOffsetValue,
                                DlgId::kReadCount, DlgId::kCreateName})
            Item<QLineEdit>(field)->clear();
        Item<QPlainTextEdit>(DlgId::kWriteData)->clear();
        for (const int id : {DlgId::kTestButton, DlgId::kModeButton, DlgId::kOffsetButton,
                             DlgId::kReadButton, DlgId::kCreateButton, DlgId::kWriteButton})
            Press(id);
        Item<QLineEdit>(DlgId::kTestValue)->setText(QStringLiteral("zz"));
        Item<QLineEdit>(DlgId::kReadCount)->setText(QStringLiteral("1025"));
        Item<QLineEdit>(DlgId::kOffsetValue)->setText(QStringLiteral("4294967296"));
        for (const int id : {DlgId::kTestButton, DlgId::kReadButton, DlgId::kOffsetButton})
            Press(id);
        // Each file-name rule broken once: its message in the log.
        for (const char* name : {"A.TXT", "\\", "\\DIR\\A.TXT", "\\a.txt"}) {
            Item<QLineEdit>(DlgId::kCreateName)->setText(QString::fromLatin1(name));
            Press(DlgId::kCreateButton);
        }
        QVERIFY2(LogText(*m_dlg).contains(QStringLiteral("Invalid file name: letters must be")),
                 qPrintable(LogText(*m_dlg)));

        // Every button with good values, in the order of the window's groups.
        Item<QLineEdit>(DlgId::kTestValue)->setText(QStringLiteral("55"));
        Item<QLineEdit>(DlgId::kModeValue)->setText(QStringLiteral("6"));
        Item<QLineEdit>(DlgId::kCreateName)->setText(QStringLiteral("\\DEMO.TXT"));
        Item<QLineEdit>(DlgId::kOpenName)->setText(QStringLiteral("\\DEMO.TXT"));
        Item<QLineEdit>(DlgId::kOffsetValue)->setText(QStringLiteral("0"));
        Item<QPlainTextEdit>(DlgId::kWriteData)->setPlainText(QStringLiteral("Hello XQ520"));
        Item<QLineEdit>(DlgId::kReadCount)->setText(QStringLiteral("11"));
        m_dlg->Log()->ClearLog();
        Press(DlgId::kVersionButton);
        QVERIFY2(LogIsStampedLine(*m_dlg, QStringLiteral("Version: 67(0x43)\n")),
                 qPrintable(LogText(*m_dlg)));
        for (const int id : {DlgId::kTestButton, DlgId::kModeButton, DlgId::kIntStatusButton,
                             DlgId::kDiskButton, DlgId::kDiskReadyButton, DlgId::kCreateButton,
                             DlgId::kOpenButton, DlgId::kOffsetButton, DlgId::kWriteButton,
                             DlgId::kOffsetButton, DlgId::kReadButton, DlgId::kCloseFileButton})
            Press(id);

        // The chip goes away: the failure's box and log line; the port button closes.
        m_sim->kill();
        QVERIFY(m_sim->waitForFinished(5000));
        Press(DlgId::kVersionButton);
        Press(DlgId::kPortButton);
        OpenMenus();

        // The one item in Chinese on purpose: it offers Chinese to whoever reads it.
        const QString offersChinese = QString::fromWCharArray(Text(TextId::kOtherLangItem));
        QStringList chinese;
        for (const QString& text : m_seen) {
            if (!text.endsWith(QStringLiteral(": ") + offersChinese) &&
                std::any_of(text.begin(), text.end(), IsCjk))
                chinese << text;
        }
        QVERIFY2(chinese.isEmpty(), qPrintable(chinese.join(QLatin1Char('\n'))));
        QVERIFY(m_seen.size() > 100);
    }
};

QTEST_MAIN(EnglishWindowTest)
#include "EnglishWindowTest.moc"
