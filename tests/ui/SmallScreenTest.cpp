// SPDX-License-Identifier: MIT
// The main window on a 1366x768 laptop screen at a fractional scale factor (the test runs at 1.25
// and 1.5 on an offscreen screen of that size): it stays on the screen, every control can be
// reached, and the frames and scroll-bar handles are drawn. At 1.25 the template's layout does not
// fit but the wide one does: every button and the log show at once, nothing scrolls. At 1.5 not
// even that fits, and the controls scroll. XQ520_EXPECT_LAYOUT says which the run expects.
#include "MyEdit.h"
#include "TempDir.h"
#include "xq520Dlg.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

// The darkest grey in a device-pixel band of image; 255 when the band is empty.
int Darkest(const QImage& image, const QRect& band) {
    int darkest = 255;
    const QRect inside = band.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
    return darkest;
}

// The device pixels that logical rect covers in an image drawn at scale.
QRect DeviceRect(const QRectF& logical, qreal scale) {
    const QRectF r(logical.topLeft() * scale, logical.size() * scale);
    return QRect(QPoint(int(std::floor(r.left())), int(std::floor(r.top()))),
                 QPoint(int(std::ceil(r.right())) - 1, int(std::ceil(r.bottom())) - 1));
}

} // namespace

class SmallScreenTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ScopedConfigHome> m_home;
    std::unique_ptr<Cxq520Dlg> m_dlg;
    QScrollArea* Scroller() const { return m_dlg->findChild<QScrollArea*>("scroller"); }
    static bool ExpectWide() { return qgetenv("XQ520_EXPECT_LAYOUT") == "wide"; }
    // Where widget stands within the window's client area.
    QRect Shown(QWidget* widget) const {
        return QRect(widget->mapTo(m_dlg.get(), QPoint()), widget->size());
    }

    // The window as drawn, with widget's whole frame in view.
    QImage Shot(QWidget* widget) {
        // Its top at the top of the view, or as near as the scroll range allows.
        if (Scroller() != nullptr)
            Scroller()->verticalScrollBar()->setValue(
                widget->mapTo(Scroller()->widget(), QPoint()).y() - 4);
        QApplication::processEvents();
        return m_dlg->grab().toImage();
    }

    // Each side of widget's one-pixel frame shows a line darker than the window and the field.
    void CheckFrame(const QImage& shot, QWidget* widget) {
        const qreal scale = m_dlg->devicePixelRatioF();
        const QRect r(widget->mapTo(m_dlg.get(), QPoint()), widget->size());
        const QRectF sides[] = {
            {qreal(r.left()), r.top() + 20.0, 1, 1},    // left
            {qreal(r.right()), r.top() + 20.0, 1, 1},   // right
            {r.left() + 20.0, qreal(r.top()), 1, 1},    // top
            {r.left() + 20.0, qreal(r.bottom()), 1, 1}, // bottom
        };
        const char* names[] = {"left", "right", "top", "bottom"};
        for (int i = 0; i < 4; ++i)
            QVERIFY2(Darkest(shot, DeviceRect(sides[i], scale)) < 200,
                     qPrintable(widget->objectName() + " frame missing on the " + names[i]));
    }

private slots:
    void init() {
        m_home = std::make_unique<ScopedConfigHome>();
        m_dlg = std::make_unique<Cxq520Dlg>();
        m_dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dlg.get()));
    }
    void cleanup() {
        m_dlg.reset();
        m_home.reset();
    }

    void windowStaysOnTheScreen() {
        const QRect available = m_dlg->screen()->availableGeometry();
        QVERIFY2(available.height() < 677, "the screen is not small: check the test's setup");
        QVERIFY2(available.contains(m_dlg->frameGeometry()),
                 qPrintable(QStringLiteral("window %1x%2+%3+%4 on %5x%6")
                                .arg(m_dlg->frameGeometry().width())
                                .arg(m_dlg->frameGeometry().height())
                                .arg(m_dlg->x())
                                .arg(m_dlg->y())
                                .arg(available.width())
                                .arg(available.height())));
        QVERIFY2(qgetenv("XQ520_EXPECT_LAYOUT") == "wide" ||
                     qgetenv("XQ520_EXPECT_LAYOUT") == "scroll",
                 "XQ520_EXPECT_LAYOUT is wide or scroll (tests/ui/CMakeLists.txt)");
        if (ExpectWide()) {
            QVERIFY2(Scroller() == nullptr, "the wide layout fits: nothing should scroll");
            return;
        }
        QVERIFY(Scroller());
        // All 37 controls moved, none left behind on the window.
        QWidget* page = m_dlg->GetDlgItem(1001)->parentWidget();
        int named = 0;
        for (QWidget* w : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            named += w->objectName().isEmpty() ? 0 : 1;
        QCOMPARE(named, 37);
    }

    // Tab visits every control in template order and each one comes into view.
    void everyControlComesIntoViewByTab() {
        const QList<int> tabStops = {1001, 1000, 1003, 1004, 1008, 1006, 1022, 1007,
                                     1009, 1010, 1011, 1012, 1013, 1015, 1019, 1020,
                                     1024, 1014, 1018, 1017, 1016, 1026, 1023};
        m_dlg->EnableCommandButtons(true);
        m_dlg->GetDlgItem(1001)->setFocus();
        for (int i = 0; i < tabStops.size(); ++i) {
            QWidget* focus = QApplication::focusWidget();
            QVERIFY2(focus == m_dlg->GetDlgItem(tabStops[i]),
                     qPrintable(QStringLiteral("stop %1: %2")
                                    .arg(i)
                                    .arg(focus ? focus->objectName() : "none")));
            QApplication::processEvents();
            const QRect shown(focus->mapTo(m_dlg.get(), QPoint()), focus->size());
            QVERIFY2(m_dlg->rect().contains(shown), qPrintable(focus->objectName()));
            QTest::keyClick(focus, Qt::Key_Tab);
        }
    }

    // Where the wide layout fits, a press's answer shows with every button, as it is: each
    // command button, the whole log with its newest line, and the clear button lie inside the
    // window, none over another.
    void everyButtonAndTheNewestLinesShowTogether() {
        if (!ExpectWide())
            QSKIP("at this scale not even the wide layout fits the screen: the controls scroll");
        const QRect window = m_dlg->rect();
        QList<int> ids = {1000, 1001, 1003, 1004, 1006, 1007, 1009, 1010,
                          1012, 1015, 1020, 1014, 1017, 1016, 1026, 1023};
        for (int id : ids)
            QVERIFY2(window.contains(Shown(m_dlg->GetDlgItem(id))),
                     qPrintable(QString::number(id)));
        for (int i = 0; i < ids.size(); ++i)
            for (int j = i + 1; j < ids.size(); ++j)
                QVERIFY2(
                    !Shown(m_dlg->GetDlgItem(ids[i])).intersects(Shown(m_dlg->GetDlgItem(ids[j]))),
                    qPrintable(QStringLiteral("%1 over %2").arg(ids[i]).arg(ids[j])));
        QString lines;
        for (int i = 0; i < 40; ++i)
            lines += QStringLiteral("line %1\n").arg(i);
        m_dlg->Log()->AppendLogText(lines + QStringLiteral("newest\n"));
        QApplication::processEvents();
        QApplication::processEvents();
        const QRect newest = m_dlg->Log()->cursorRect(m_dlg->Log()->textCursor());
        QVERIFY2(m_dlg->Log()->viewport()->rect().contains(newest.center()),
                 "the newest line is scrolled out of the log");
    }

    // The mouse reaches the bottom (with the scroll bar, where there is one): the clear button
    // works from there.
    void scrollBarReachesTheClearButton() {
        QVERIFY(ExpectWide() || Scroller() != nullptr);
        if (Scroller() != nullptr) {
            QScrollBar* bar = Scroller()->verticalScrollBar();
            bar->setValue(bar->maximum());
        }
        QApplication::processEvents();
        QWidget* clear = m_dlg->GetDlgItem(1026);
        const QRect shown(clear->mapTo(m_dlg.get(), QPoint()), clear->size());
        QVERIFY2(m_dlg->rect().contains(shown), "the clear button stays out of reach");
        m_dlg->Log()->AppendLogText(QStringLiteral("line\n"));
        QTest::mouseClick(clear, Qt::LeftButton);
        QCOMPARE(m_dlg->Log()->toPlainText(), QString());
    }

    void framesShowAtThisScale() {
        for (int id : {1023, 1024}) {
            QWidget* field = m_dlg->GetDlgItem(id);
            const QImage shot = Shot(field);
            CheckFrame(shot, field);
        }
    }

    // With more lines than fit, the handle stands out from its groove.
    void scrollBarHandleShows() {
        QString lines;
        for (int i = 0; i < 200; ++i)
            lines += QStringLiteral("line %1\n").arg(i);
        m_dlg->Log()->AppendLogText(lines);
        QApplication::processEvents();
        QScrollBar* bar = m_dlg->Log()->verticalScrollBar();
        bar->setValue(0);
        const QImage shot = Shot(m_dlg->Log());
        const qreal scale = m_dlg->devicePixelRatioF();
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = Qt::Vertical;
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = option.sliderValue = bar->value();
        option.pageStep = bar->pageStep();
        option.singleStep = bar->singleStep();
        option.subControls = QStyle::SC_All;
        const QRect handle = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                          QStyle::SC_ScrollBarSlider, bar);
        QVERIFY(!handle.isEmpty());
        const QPoint at = bar->mapTo(m_dlg.get(), handle.topLeft());
        const QRectF middle(at.x() + handle.width() / 2.0 - 1, at.y() + handle.height() / 2.0, 1,
                            1);
        const QRectF edge(at.x(), at.y() + handle.height() / 2.0, 1, 1);
        QVERIFY2(Darkest(shot, DeviceRect(middle, scale)) < 225, "handle as light as its groove");
        QVERIFY2(Darkest(shot, DeviceRect(edge, scale)) < 200, "handle without an outline");
    }
};

QTEST_MAIN(SmallScreenTest)
#include "SmallScreenTest.moc"
