// SPDX-License-Identifier: MIT
// What a user on a Chinese desktop sees of the main window, offscreen: the toolkit's own texts in
// Chinese, and group frames whose line runs through the caption and clear of every control.
#include "DialogProbe.h"
#include "MyEdit.h"
#include "TempDir.h"
#include "xq520Dlg.h"

#include <QContextMenuEvent>
#include <QGroupBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>

#include <memory>

class LookTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ScopedConfigHome> m_home;
    std::unique_ptr<Cxq520Dlg> m_dlg;

private slots:
    void init() {
        // COM 1 leads nowhere, so the port button brings up a message box.
        m_home = std::make_unique<ScopedConfigHome>();
        m_home->MapCom(1, m_home->Path() + "/absent");
        m_dlg = std::make_unique<Cxq520Dlg>();
        m_dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dlg.get()));
    }
    void cleanup() {
        m_dlg.reset();
        m_home.reset();
    }

    void messageBoxButtonReadsChinese() {
        QStringList buttons;
        ModalProbe probe([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY(box);
            for (QAbstractButton* b : box->buttons())
                buttons << b->text();
            box->buttons().value(0)->click();
        });
        qobject_cast<QPushButton*>(m_dlg->GetDlgItem(1001))->click();
        QCOMPARE(probe.Count(), 1);
        QCOMPARE(buttons, QStringList{QStringLiteral("确定")});
    }

    // The menus the toolkit builds for the fields and scroll bars: every item in Chinese (an
    // access key in brackets and the shortcut after the tab aside).
    void contextMenusReadChinese_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("scrollBar");
        for (int id : {1008, 1022, 1011, 1013, 1019, 1018, 1024})
            QTest::newRow(qPrintable(QString::number(id))) << id << false;
        QTest::newRow("log's scroll bar") << 1023 << true;
    }
    void contextMenusReadChinese() {
        QFETCH(int, id);
        QFETCH(bool, scrollBar);
        QWidget* target = m_dlg->GetDlgItem(id);
        if (scrollBar)
            target = qobject_cast<QPlainTextEdit*>(target)->verticalScrollBar();
        else if (auto* multi = qobject_cast<QPlainTextEdit*>(target))
            target = multi->viewport();
        QStringList items;
        ModalProbe probe([&](QWidget* w) {
            if (auto* menu = qobject_cast<QMenu*>(w))
                for (QAction* a : menu->actions())
                    if (!a->isSeparator())
                        items << a->text();
            w->close();
        });
        const QPoint at = target->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &event);
        // Fields pop their menu up without waiting for it; scroll bars wait.
        QTRY_COMPARE(probe.Count(), 1);
        QVERIFY(!items.isEmpty());
        static const QRegularExpression aside(QStringLiteral("\\(&.\\)|\t.*$"));
        for (const QString& item : items) {
            const QString words = QString(item).remove(aside);
            QVERIFY2(!words.isEmpty() && !words.contains(QRegularExpression("[A-Za-z]")),
                     qPrintable(items.join(QStringLiteral(" | "))));
        }
    }

    // Each group box drawn alone: the top line of its frame passes through the caption's middle,
    // and no pixel of its lines falls on a control.
    void groupFramesRunThroughCaptionsClearOfControls() {
        QList<QRect> controls;
        const auto children = m_dlg->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        for (QWidget* w : children)
            if (!qobject_cast<QGroupBox*>(w))
                controls << w->geometry();
        int groups = 0;
        for (QWidget* w : children) {
            auto* group = qobject_cast<QGroupBox*>(w);
            if (!group)
                continue;
            ++groups;
            const QString name = group->title();
            QImage image(group->size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            group->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
            const auto ink = [&](int x, int y) { return qAlpha(image.pixel(x, y)) > 0; };

            // The top line, found at the right, away from the caption.
            const int x = image.width() - 4;
            int line = 0;
            while (line < image.height() && !ink(x, line))
                ++line;
            QVERIFY2(line < image.height() / 2, qPrintable(name + ": no top line"));

            // The caption's ink between the side lines, above the line and below it.
            const int textHeight = group->fontMetrics().height();
            int top = image.height(), bottom = -1, right = 0;
            for (int y = 0; y < line + textHeight; ++y)
                for (int cx = 3; cx < image.width() - 4; ++cx)
                    if (ink(cx, y) && (y < line || y > line + 1)) {
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                        right = std::max(right, cx);
                    }
            QVERIFY2(top < line && bottom > line + 1,
                     qPrintable(QStringLiteral("%1: caption rows %2 to %3, line at %4")
                                    .arg(name)
                                    .arg(top)
                                    .arg(bottom)
                                    .arg(line)));
            QVERIFY2(std::abs((top + bottom) / 2 - line) <= 2,
                     qPrintable(name + ": the line misses the caption's middle"));

            // Every other pixel drawn is frame: none on a control.
            const QRect caption(0, top, right + 2, bottom - top + 1);
            for (int y = 0; y < image.height(); ++y)
                for (int px = 0; px < image.width(); ++px) {
                    if (!ink(px, y) || caption.contains(px, y))
                        continue;
                    const QPoint at = group->pos() + QPoint(px, y);
                    for (const QRect& control : controls)
                        QVERIFY2(!control.contains(at),
                                 qPrintable(QStringLiteral("%1: frame at %2,%3 on a control")
                                                .arg(name)
                                                .arg(at.x())
                                                .arg(at.y())));
                }
        }
        QCOMPARE(groups, 10);
    }
};

QTEST_MAIN(LookTest)
#include "LookTest.moc"
