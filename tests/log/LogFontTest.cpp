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
    // Under a window whose face has Latin-1 letters of several widths, the pane takes another
    // face at the window's size; under one that lines up, it keeps the window's face.
    void paneShowsTheDumpInColumns_data() {
        QTest::addColumn<QString>("windowFace");
        QTest::addColumn<bool>("keepsFace");
        QTest::newRow("uneven face") << "WenQuanYi Zen Hei Mono" << false;
        QTest::newRow("even face") << "DejaVu Sans Mono" << true;
    }
    void paneShowsTheDumpInColumns() {
        QFETCH(QString, windowFace);
        QFETCH(bool, keepsFace);
        if (!QFontDatabase::hasFamily(windowFace))
            QSKIP("the face is not installed (scripts/deps.sh installs it)");
        QWidget window;
        window.setFont(QFont(windowFace, 9));
        QCOMPARE(HasUniformDumpWidths(window.font()), keepsFace);
        CMyEdit pane(&window);
        QVERIFY2(HasUniformDumpWidths(pane.font()),
                 qPrintable(pane.font().family() + ": uneven " + Uneven(pane.font())));
        QCOMPARE(pane.font().family() == windowFace, keepsFace);
        QCOMPARE(pane.font().pointSize(), 9);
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
