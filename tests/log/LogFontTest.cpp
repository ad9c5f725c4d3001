// SPDX-License-Identifier: MIT
// The log pane's font: the hex dump's characters all have one width in it.
#include "LogFont.h"
#include "MyEdit.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QTest>
#include <QWidget>

namespace {

// The characters whose advance differs from that of ".", for the failure message.
QString Uneven(const QFont& font) {
    const QFontMetricsF metrics(font);
    QString odd;
    for (const QChar c : HexDumpCharacters())
        if (metrics.horizontalAdvance(c) != metrics.horizontalAdvance(QLatin1Char('.')))
            odd += c;
    return odd;
}

} // namespace

class LogFontTest : public QObject {
    Q_OBJECT

private slots:
    // Under a window whose face gives Latin-1 letters several widths, the pane takes a face in
    // which the dump lines up, at the window's size.
    void paneShowsTheDumpInColumns() {
        const QString uneven = QStringLiteral("WenQuanYi Zen Hei Mono");
        if (!QFontDatabase::hasFamily(uneven))
            QFAIL("needs the face WenQuanYi Zen Hei Mono (scripts/deps.sh installs it)");
        QWidget window;
        window.setFont(QFont(uneven, 9));
        QVERIFY2(!HasUniformDumpWidths(window.font()), "the uneven face has become even");
        CMyEdit pane(&window);
        QVERIFY2(HasUniformDumpWidths(pane.font()),
                 qPrintable(pane.font().family() + ": uneven " + Uneven(pane.font())));
        QCOMPARE(pane.font().pointSize(), 9);
    }

    // The first installed face that lines up wins; with none, the window's font stays.
    void chooseTakesTheFirstEvenFace() {
        const QString uneven = QStringLiteral("WenQuanYi Zen Hei Mono");
        const QString even = QStringLiteral("DejaVu Sans Mono");
        if (!QFontDatabase::hasFamily(uneven) || !QFontDatabase::hasFamily(even))
            QFAIL("needs the faces WenQuanYi Zen Hei Mono and DejaVu Sans Mono (scripts/deps.sh)");
        const QFont base(uneven, 9);
        QCOMPARE(ChooseLogFont(base, {QStringLiteral("No Such Face"), uneven, even}).family(),
                 even);
        QCOMPARE(ChooseLogFont(base, {QStringLiteral("No Such Face"), uneven}).family(), uneven);
    }

    // What the dump can show: printable ASCII, Latin-1 but the soft hyphen, and "." for the rest.
    void dumpCharacters() {
        const QString characters = HexDumpCharacters();
        QVERIFY(characters.contains(QLatin1Char('.')));
        QVERIFY(characters.contains(QChar(0xBD)));
        QVERIFY(!characters.contains(QChar(0xAD)));
        QVERIFY(!characters.contains(QChar(0x85)));
        QVERIFY(!characters.contains(QLatin1Char('\n')));
    }
};

QTEST_MAIN(LogFontTest)
#include "LogFontTest.moc"
