// SPDX-License-Identifier: MIT
// Every button of the window against the simulator over a real pseudo-terminal.
#include "ActionHarness.h"
#include "HexDump.h"
#include "MyEdit.h"
#include "PortMap.h"
#include "Ser2netProcess.h"
#include "TempDir.h"
#include "xq520Dlg.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <langinfo.h>

#include <cstring>
#include <filesystem>
#include <memory>

class ActionEndToEndTest : public QObject, protected SimulatedWindow {
    Q_OBJECT

private:
    // Presses a button and returns the boxes it showed.
    QStringList Press(int id) {
        BoxWatcher boxes;
        Item<QPushButton>(id)->click();
        return boxes.texts;
    }

    // Presses a button that must log exactly line (and the tail after it) and show no box.
    void ExpectLine(int id, const QString& line, const QString& tail = {}) {
        m_dlg->Log()->ClearLog();
        const QStringList boxes = Press(id);
        QVERIFY2(boxes.isEmpty(),
                 qPrintable(QStringLiteral("button %1: %2").arg(id).arg(boxes.join('|'))));
        QVERIFY2(LogIsStampedLine(*m_dlg, line, tail),
                 qPrintable(QStringLiteral("button %1 logged: %2").arg(id).arg(LogText(*m_dlg))));
    }

private slots:
    void initTestCase() {
        QVERIFY2(std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0,
                 "the expected file bytes assume a UTF-8 locale (ctest sets C.UTF-8)");
    }

    void init() { OpenWindow(); }

    void cleanup() { CloseWindow(); }

    // The buttons in the order of the window's numbered groups, with a file written, read at its
    // end, sought back and read again.
    void everyButtonInOrder() {
        QVERIFY(StartSim({}));
        QCOMPARE(Press(1001), QStringList());
        QVERIFY(m_dlg->Port().IsOpen());

        ExpectLine(1003, QStringLiteral("版本号： 67(0x43)\n"));
        ExpectLine(1004, QStringLiteral("测试命令值：0x55 返回值：0xaa\n"));
        ExpectLine(1006, QStringLiteral("设置模式值：0x06 返回值：0x51\n"));
        ExpectLine(1007, QStringLiteral("中断状态：0x14\n"));
        ExpectLine(1009, QStringLiteral("磁盘状态：0x14\n"));
        ExpectLine(1010,
                   QStringLiteral("磁盘就绪：0x14 磁盘信息： XQSIM    VIRTUAL DISK     1.00\n"));

        Item<QLineEdit>(1011)->setText(QStringLiteral("\\DEMO.TXT"));
        ExpectLine(1012, QStringLiteral("创建文件名： \\DEMO.TXT 返回值：0x14\n"));
        Item<QLineEdit>(1013)->setText(QStringLiteral("\\DEMO.TXT"));
        ExpectLine(1015, QStringLiteral("打开文件名： \\DEMO.TXT 返回值：0x14\n"));
        ExpectLine(1020, QStringLiteral("文件偏移值：0 返回值：0x14\n"));

        const QString typed = QStringLiteral("Hello\nXQ520 中");
        const QByteArray sent = QByteArrayLiteral("Hello\r\nXQ520 \xE4\xB8\xAD");
        Item<QPlainTextEdit>(1024)->setPlainText(typed);
        ExpectLine(1014, QStringLiteral("写文件长度：%1 返回值：0x14\n").arg(sent.size()));

        Item<QLineEdit>(1018)->setText(QStringLiteral("1024"));
        ExpectLine(1017, QStringLiteral("读文件长度：1024 实际读长度：0 返回值：0x14\n"));
        ExpectLine(1020, QStringLiteral("文件偏移值：0 返回值：0x14\n"));
        std::wstring dump;
        FormatHexDump(reinterpret_cast<const uint8_t*>(sent.constData()),
                      static_cast<uint32_t>(sent.size()), dump);
        const QString rule = QString(45, QLatin1Char('-')) + QLatin1Char('\n');
        ExpectLine(
            1017, QStringLiteral("读文件长度：1024 实际读长度：%1 返回值：0x14\n").arg(sent.size()),
            rule + QString::fromStdWString(dump) + rule);
        ExpectLine(1016, QStringLiteral("关闭文件：0x14\n"));

        QFile file(QString::fromStdString(m_disk->Path()) + QStringLiteral("/DEMO.TXT"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().toHex(' '), sent.toHex(' '));
    }

    void silentChipTimesOut() {
        QVERIFY(StartSim({"--silent"}));
        QCOMPARE(Press(1001), QStringList());
        QCOMPARE(Press(1003), QStringList{QStringLiteral("读串口超时 请检测硬件连接")});
        QCOMPARE(LogText(*m_dlg), QString());
        QVERIFY(m_dlg->Port().IsOpen());
    }

    // The simulator dies mid-session: the serial-failure box and a log line; once it is back,
    // the next press reopens the port and carries on. Closing and opening by hand works too.
    void killedChipLeavesWindowUsable() {
        QVERIFY(StartSim({}));
        QCOMPARE(Press(1001), QStringList());
        ExpectLine(1003, QStringLiteral("版本号： 67(0x43)\n"));

        m_sim->kill();
        QVERIFY(m_sim->waitForFinished(5000));
        m_dlg->Log()->ClearLog();
        const QStringList boxes = Press(1003);
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.first().startsWith(QStringLiteral("串口操作：")) &&
                     boxes.first().endsWith(QStringLiteral("\n下次操作时将重新打开串口")),
                 qPrintable(boxes.first()));
        QVERIFY2(LogText(*m_dlg).contains(QStringLiteral("\t串口出错：")),
                 qPrintable(LogText(*m_dlg)));
        QVERIFY(Item(1003)->isEnabled());

        QVERIFY(StartSim({}));
        m_dlg->Log()->ClearLog();
        QCOMPARE(Press(1003), QStringList());
        const QString log = LogText(*m_dlg);
        QVERIFY2(log.contains(QStringLiteral("\t重新打开串口 COM1\n")) &&
                     log.endsWith(QStringLiteral("\t版本号： 67(0x43)\n")),
                 qPrintable(log));
        QVERIFY(m_dlg->Port().IsOpen());

        QCOMPARE(Press(1001), QStringList()); // close
        QVERIFY(!m_dlg->Port().IsOpen());
        QCOMPARE(Press(1001), QStringList()); // open again
        ExpectLine(1003, QStringLiteral("版本号： 67(0x43)\n"));
    }

    // A COM number mapped to ser2net in front of the simulator: the bench host goes away, and
    // while it is away each press says so and that the next one reconnects; once it is back, the
    // next press reopens the port and carries on, without touching the port button.
    void networkLineRecoversAfterTheServerRestarts() {
        QVERIFY(StartSim({}));
        const std::string device =
            std::filesystem::read_symlink(PortMap::EntryLocation(kCom)).string();
        auto bench = std::make_unique<Ser2netProcess>(device);
        const int port = bench->Port();
        m_home->MapCom(kCom + 1, bench->Name());
        Item<QComboBox>(1000)->setCurrentIndex(kCom);
        QCOMPARE(Press(1001), QStringList());
        ExpectLine(1003, QStringLiteral("版本号： 67(0x43)\n"));

        bench->Kill();
        m_dlg->Log()->ClearLog();
        const QStringList lost = Press(1003);
        QCOMPARE(lost.size(), 1);
        QVERIFY2(lost.first().startsWith(QStringLiteral("串口操作：")) &&
                     lost.first().endsWith(QStringLiteral("\n下次操作时将重新打开串口")),
                 qPrintable(lost.first()));
        const QStringList away = Press(1003);
        QCOMPARE(away.size(), 1);
        QVERIFY2(away.first().startsWith(QStringLiteral("打开串口 2 失败\n")) &&
                     away.first().endsWith(QStringLiteral("\n下次操作时将重新打开串口")),
                 qPrintable(away.first()));
        // The serial layer's words about the server speak the window's language too.
        QVERIFY2(away.first().contains(QStringLiteral("127.0.0.1 端口 ")) &&
                     !away.first().contains(QStringLiteral(" port ")),
                 qPrintable(away.first()));

        bench = std::make_unique<Ser2netProcess>(device, false, port);
        m_dlg->Log()->ClearLog();
        QCOMPARE(Press(1003), QStringList());
        const QString log = LogText(*m_dlg);
        QVERIFY2(log.contains(QStringLiteral("\t重新打开串口 COM2\n")) &&
                     log.endsWith(QStringLiteral("\t版本号： 67(0x43)\n")),
                 qPrintable(log));
        QCOMPARE(Item(1001)->property("text").toString(), QStringLiteral("关闭串口(&O)"));
    }
};

QTEST_MAIN(ActionEndToEndTest)
#include "ActionEndToEndTest.moc"
