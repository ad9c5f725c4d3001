// SPDX-License-Identifier: MIT
// Every caption fits its control in both languages: the dialog-unit layout stays, so a text too
// wide for its control in English gets a shorter English text. Measured with the font the window
// gets; dialog units follow that font, so the margins hold at other resolutions too.
#include "Lang.h"
#include "xq520Dlg.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

namespace {

// How much of the control's width its text needs, and how much it has.
struct Fit {
    QString what;
    int needs = 0;
    int has = 0;
};

QString Shown(QString text) {
    return text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
}

std::vector<Fit> Fits(const QWidget& dialog) {
    std::vector<Fit> fits;
    for (const QPushButton* b : dialog.findChildren<QPushButton*>()) {
        if (b->text().isEmpty())
            continue;
        const int margin = b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b);
        fits.push_back({b->objectName() + QLatin1Char(' ') + b->text(),
                        b->fontMetrics().horizontalAdvance(Shown(b->text())) + margin,
                        b->contentsRect().width()});
    }
    for (const QLabel* l : dialog.findChildren<QLabel*>()) {
        if (l->text().size() < 2 || !l->pixmap().isNull())
            continue;
        fits.push_back({l->objectName() + QLatin1Char(' ') + l->text(),
                        l->fontMetrics().horizontalAdvance(Shown(l->text())),
                        l->contentsRect().width()});
    }
    for (const QGroupBox* g : dialog.findChildren<QGroupBox*>()) {
        fits.push_back({g->objectName() + QLatin1Char(' ') + g->title(),
                        g->fontMetrics().horizontalAdvance(Shown(g->title())) +
                            2 * g->fontMetrics().averageCharWidth(),
                        g->contentsRect().width()});
    }
    return fits;
}

} // namespace

class TextFitTest : public QObject {
    Q_OBJECT

private slots:
    void cleanupTestCase() { SetCurrentLang(Lang::Zh); }

    void everyCaptionFits_data() {
        QTest::addColumn<int>("lang");
        QTest::newRow("zh") << static_cast<int>(Lang::Zh);
        QTest::newRow("en") << static_cast<int>(Lang::En);
    }
    void everyCaptionFits() {
        QFETCH(int, lang);
        SetCurrentLang(static_cast<Lang>(lang));
        Cxq520Dlg dialog;
        dialog.show();
        QStringList cut;
        for (const Fit& f : Fits(dialog)) {
            if (f.needs > f.has)
                cut << QStringLiteral("%1 needs %2 px, has %3").arg(f.what).arg(f.needs).arg(f.has);
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TextFitTest)
#include "TextFitTest.moc"
