// SPDX-License-Identifier: MIT
// The actions against a pty standing in for the chip: input checks, what reaches the line, and
// the shared handling of time-outs and serial failures.
#include "ActionHarness.h"
#include "MyEdit.h"
#include "Pty.h"
#include "TempDir.h"
#include "xq520Dlg.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <langinfo.h>

#include <cstring>
#include <memory>

using namespace std::chrono_literals;
using Steps = std::vector<ChipSide::Step>;

namespace {

// The two range texts differ in their colon, full-width here and ASCII for the mode, so they can't
// share one constant.
const QString kTestRange = QStringLiteral("输入范围： 0 1 2 ... fe ff");
const QString kModeRange = QStringLiteral("输入范围: 0 1 2 ... fe ff");
const QString kNotANumber = QStringLiteral("输入数据错误");
const QString kTimeout = QStringLiteral("读串口超时 请检测硬件连接");

// Frames as the chip sees them.
QByteArray Frame(std::initializer_list<uint8_t> bytes) {
    return ToBytes(std::vector<uint8_t>(bytes));
}

} // namespace

// Each test function gets its own window, opened by init on a pty mapped as COM 1. Most of them
// fill a field, call Press to click the button and gather what happened, then compare the bytes
// sent and leave log, box, field and focus to Check. The "_data" functions supply the rows that
// the function of the same name fetches.
class ActionInputTest : public QObject {
    Q_OBJECT

private:
    // Members are destroyed in reverse order, so even without cleanup the window goes before the
    // pty it has open, and the configuration goes last.
    std::unique_ptr<ScopedConfigHome> m_home;
    std::unique_ptr<Pty> m_pty;
    std::unique_ptr<Cxq520Dlg> m_dlg;

    template <class T = QWidget> T* Item(int id) const { return DlgItem<T>(*m_dlg, id); }

    struct Outcome {
        QStringList boxes;
        QStringList fieldAtBox; // the watched field's text while each box was up
        QByteArray sent;        // every byte that reached the chip's side
    };

    // Presses the button with the field's focus elsewhere. Without steps nothing answers, and
    // whatever was sent is collected afterwards.
    Outcome Press(int buttonId, QLineEdit* watched, const Steps& steps) {
        // Parks the focus on the port button, so a field that has it afterwards got it from the
        // action.
        Item(1001)->setFocus();
        Outcome out;
        // Has to exist before the click: a modal box holds up click() until the watcher's timer
        // closes it. The callback runs before that, so it sees the field as it was while the box
        // was up.
        BoxWatcher boxes([&](QMessageBox*) {
            out.fieldAtBox << (watched != nullptr ? watched->text() : QString());
        });
        // The thread has to be waiting before the click, because the dialog blocks in click()
        // until the reply comes.
        std::unique_ptr<ChipSide> chip;
        if (!steps.empty()) {
            chip = std::make_unique<ChipSide>(*m_pty, steps);
        }
        Item<QPushButton>(buttonId)->click();
        // Received joins the thread, so its bytes are complete and it no longer competes with the
        // drain below for the line.
        if (chip) {
            out.sent = ToBytes(chip->Received());
        }
        // Picks up what no step waited for, such as the closing status frame 57 AB 22, or a frame
        // that should not have been sent at all.
        out.sent += ToBytes(m_pty->Drain(100ms));
        out.boxes = boxes.texts;
        return out;
    }

    // Checks a press's log line (or none), box (or none), field text and focus.
    void Check(const Outcome& out, QLineEdit* field, const QString& log, const QString& box,
               const QString& after, bool focus) {
        // A failed comparison marks the test as failed but returns from Check only; the caller
        // goes on. An empty box text means that no box may have come up.
        QCOMPARE(out.boxes, box.isEmpty() ? QStringList() : QStringList{box});
        // An empty expectation is checked too: the log pane must then hold nothing.
        if (log.isEmpty()) {
            QCOMPARE(LogText(*m_dlg), QString());
        } else {
            QVERIFY2(LogIsStampedLine(*m_dlg, log), qPrintable(LogText(*m_dlg)));
        }
        // The field is used without a null check, so tests that pass Press no field make their own
        // comparisons.
        QCOMPARE(field->text(), after);
        // Works both ways: with focus false, the test fails if the action moved the focus into the
        // field.
        QCOMPARE(m_dlg->focusWidget() == field, focus);
    }

private slots:
    void initTestCase() {
        // A failure here makes Qt Test skip the test functions, so a wrong locale shows up once
        // and not as many puzzling byte differences.
        QVERIFY2(std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0,
                 "the expected name bytes assume a UTF-8 locale (ctest sets C.UTF-8)");
    }

    // The pty comes first because the mapping needs its path. No port is picked in the list, so
    // the tests rely on a new window starting on COM 1.
    void init() {
        m_home = std::make_unique<ScopedConfigHome>();
        m_pty = std::make_unique<Pty>();
        m_home->MapCom(1, m_pty->SlavePath());
        m_dlg = std::make_unique<Cxq520Dlg>();
        m_dlg->show();
        // Should opening fail with a box, the watcher closes it and the check below prints its
        // text, instead of the run hanging on a modal box.
        BoxWatcher noBox;
        Item<QPushButton>(1001)->click();
        QVERIFY2(noBox.texts.isEmpty(), qPrintable(noBox.texts.join(' ')));
        QVERIFY(m_dlg->Port().IsOpen());
    }

    // The window goes first because it has the pty open, and the configuration last: the reverse
    // of init.
    void cleanup() {
        m_dlg.reset();
        m_pty.reset();
        m_home.reset();
    }

    void testValue_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("frame"); // sent to the chip; empty: nothing may be sent
        QTest::addColumn<QString>("log");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("focus");
        const QString prompt = QStringLiteral("请输入测试命令数据\n");
        auto line = [](const char* t, const char* r) {
            return QStringLiteral("测试命令值：0x%1 返回值：0x%2\n").arg(t, r);
        };
        // The fourth byte of the frame is the value, and the chip answers with its complement:
        // 0x55 comes back as 0xaa, 0xff as 0x00.
        QTest::newRow("55") << "55" << Frame({0x57, 0xAB, 0x06, 0x55}) << line("55", "aa") << ""
                            << "55" << false;
        QTest::newRow("ff") << "ff" << Frame({0x57, 0xAB, 0x06, 0xFF}) << line("ff", "00") << ""
                            << "ff" << false;
        // Upper-case digits are accepted and logged in lower case, while the field keeps what was
        // typed.
        QTest::newRow("FF") << "FF" << Frame({0x57, 0xAB, 0x06, 0xFF}) << line("ff", "00") << ""
                            << "FF" << false;
        // Parsing stops at the first character that is no hex digit, so "1g" sends 01; "g1" below
        // has no digit in front and is refused.
        QTest::newRow("1g stops at g")
            << "1g" << Frame({0x57, 0xAB, 0x06, 0x01}) << line("01", "fe") << ""
            << "1g" << false;
        // A refused value sends nothing and logs nothing. It brings the box, then an emptied field
        // with the focus in it. A minus sign is refused, not wrapped round to ff.
        QTest::newRow("-1") << "-1" << QByteArray() << "" << kTestRange << "" << true;
        QTest::newRow("zz") << "zz" << QByteArray() << "" << kTestRange << "" << true;
        QTest::newRow("g1") << "g1" << QByteArray() << "" << kTestRange << "" << true;
        QTest::newRow("space") << " " << QByteArray() << "" << kTestRange << "" << true;
        // Empty input is no error: a prompt in the log and no box, in contrast to the single space
        // above.
        QTest::newRow("empty") << "" << QByteArray() << prompt << ""
                               << "" << true;
    }

    void testValue() {
        QFETCH(QString, text);
        QFETCH(QByteArray, frame);
        QFETCH(QString, log);
        QFETCH(QString, box);
        QFETCH(QString, after);
        QFETCH(bool, focus);
        auto* field = Item<QLineEdit>(1008);
        field->setText(text);
        Steps steps;
        if (!frame.isEmpty()) {
            // The reply is computed from the row's own frame. The operator ~ works on an int, so
            // the outer cast cuts ~0x55 back to the one byte 0xaa. The step waits for the four
            // bytes of the frame.
            steps.push_back({4, {static_cast<uint8_t>(~static_cast<uint8_t>(frame[3]))}});
        }
        const Outcome out = Press(1004, field, steps);
        QCOMPARE(out.sent.toHex(' '), frame.toHex(' '));
        Check(out, field, log, box, after, focus);
        // The field is reset only once the box has been closed.
        if (!box.isEmpty()) {
            QCOMPARE(out.fieldAtBox, QStringList{text});
        }
    }

    void mode_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QString>("log");
        QTest::newRow("6") << "6" << Frame({0x57, 0xAB, 0x15, 0x06})
                           << QStringLiteral("设置模式值：0x06 返回值：0x51\n");
        // The field is hexadecimal without a prefix: "10" sends 0x10, not 0x0a.
        QTest::newRow("10 is hex") << "10" << Frame({0x57, 0xAB, 0x15, 0x10})
                                   << QStringLiteral("设置模式值：0x10 返回值：0x51\n");
        QTest::newRow("99 is hex") << "99" << Frame({0x57, 0xAB, 0x15, 0x99})
                                   << QStringLiteral("设置模式值：0x99 返回值：0x51\n");
        QTest::newRow("empty") << "" << QByteArray() << QStringLiteral("请输入要设置的模式值\n");
    }

    void mode() {
        QFETCH(QString, text);
        QFETCH(QByteArray, frame);
        QFETCH(QString, log);
        auto* field = Item<QLineEdit>(1022);
        field->setText(text);
        // An empty frame stands for the prompt case: no chip side is started, and the focus has to
        // end in the field.
        const Outcome out = Press(1006, field, frame.isEmpty() ? Steps{} : Steps{{4, {0x51}}});
        QCOMPARE(out.sent.toHex(' '), frame.toHex(' '));
        Check(out, field, log, QString(), text, frame.isEmpty());
    }

    // The second press depends on the space that the first one left in the field. Neither press
    // may log, so the log needs no clearing between them.
    void refusedModeLeavesOneSpaceAndRefusesAgain() {
        auto* field = Item<QLineEdit>(1022);
        field->setText(QStringLiteral("zz")); // as if typed past the digit filter
        Outcome out = Press(1006, field, {});
        QCOMPARE(out.fieldAtBox, QStringList{"zz"});
        Check(out, field, QString(), kModeRange, QStringLiteral(" "), true);
        QCOMPARE(out.sent, QByteArray());

        // The space is not empty input: the box again, not the prompt.
        out = Press(1006, field, {});
        Check(out, field, QString(), kModeRange, QStringLiteral(" "), true);
        QCOMPARE(out.sent, QByteArray());
    }

    // A refused name is reported by a log line, not a box, and the problem column holds that whole
    // line.
    void fileName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("problem"); // empty: the name is sent
        const QString start = QStringLiteral("文件名非法 必须与 / 或 \\ 字符开始\n");
        const QString level = QStringLiteral("文件名非法 演示只支持一级文件名\n");
        const QString upper = QStringLiteral("文件名非法 字母必须大写\n");
        QTest::newRow("backslash") << "\\ABC.TXT"
                                   << "";
        QTest::newRow("slash") << "/ABC.TXT"
                               << "";
        // Sent in UTF-8, so the umlaut takes two bytes, C3 84. It counts as a capital and passes
        // the case check.
        QTest::newRow("umlaut") << QStringLiteral("\\ÄBC.TXT") << "";
        QTest::newRow("chinese") << QStringLiteral("\\中文.TXT") << "";
        // The thirteen include the separator: a backslash and twelve letters are still accepted.
        QTest::newRow("13 characters") << "\\ABCDEFGHIJKL"
                                       << "";
        QTest::newRow("no leading separator") << "ABC.TXT" << start;
        QTest::newRow("separator alone") << "\\" << QStringLiteral("文件名非法\n");
        QTest::newRow("two levels") << "\\DIR\\A.TXT" << level;
        QTest::newRow("slash inside") << "\\A/B" << level;
        // This name breaks two rules, a second level and lower-case letters. The row fixes the
        // order of the checks: the level is reported first.
        QTest::newRow("level before case") << "\\ab/c" << level;
        QTest::newRow("lower case") << "\\abc.txt" << upper;
        QTest::newRow("empty") << "" << QStringLiteral("请输入文件名 8+3格式 字母必须大写\n");
    }

    // Create and open take the same checks; each is pressed with the same name.
    void fileName() {
        QFETCH(QString, name);
        QFETCH(QString, problem);
        struct Button {
            int id;
            int field;
            uint8_t code;
            QString line;
        };
        // Each entry gives the button, its own name field, the command code that follows the name,
        // and the log line.
        const Button buttons[] = {
            {1012, 1011, 0x34, QStringLiteral("创建文件名： %1 返回值：0x14\n")},
            {1015, 1013, 0x32, QStringLiteral("打开文件名： %1 返回值：0x14\n")}};
        for (const Button& b : buttons) {
            // LogIsStampedLine accepts exactly one line, so the first button's line must be gone
            // before the second is pressed.
            m_dlg->Log()->ClearLog();
            auto* field = Item<QLineEdit>(b.field);
            field->setText(name);
            const QByteArray bytes = name.toUtf8();
            QByteArray frame;
            Steps steps;
            if (problem.isEmpty()) {
                // Two frames back to back: the name, closed by a zero byte, then the command. For
                // "\ABC.TXT" that is 3 + 8 + 1 + 3 = 15 bytes.
                frame = Frame({0x57, 0xAB, 0x2F}) + bytes + '\0' + Frame({0x57, 0xAB, b.code});
                // The size is taken before the status frame is added, so the chip replies as soon
                // as the command is in. The status frame is left for the drain in Press.
                steps.push_back({static_cast<std::size_t>(frame.size()), {0x14, 0x14}});
                frame += Frame({0x57, 0xAB, 0x22}); // the status step
            }
            const Outcome out = Press(b.id, field, steps);
            const QString what = QStringLiteral("button %1, name \"%2\"").arg(b.id).arg(name);
            QVERIFY2(out.sent == frame, qPrintable(what + ": sent " + out.sent.toHex(' ')));
            // The name stays in the field either way; only a refusal or the prompt moves the focus
            // there.
            Check(out, field, problem.isEmpty() ? b.line.arg(name) : problem, QString(), name,
                  !problem.isEmpty());
        }
    }

    void offset_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QString>("log");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("after");
        // The offset follows the head as four bytes, lowest first: 2147483648 is 0x80000000 and
        // goes out as 00 00 00 80.
        const QByteArray head = Frame({0x57, 0xAB, 0x39});
        QTest::newRow("0") << "0" << head + Frame({0, 0, 0, 0})
                           << QStringLiteral("文件偏移值：0 返回值：0x14\n") << ""
                           << "0";
        // The first value that a signed 32-bit number can't hold; printed as signed it would log
        // -2147483648.
        QTest::newRow("2^31 logged unsigned")
            << "2147483648" << head + Frame({0, 0, 0, 0x80})
            << QStringLiteral("文件偏移值：2147483648 返回值：0x14\n") << ""
            << "2147483648";
        QTest::newRow("4294967295") << "4294967295" << head + Frame({0xFF, 0xFF, 0xFF, 0xFF})
                                    << QStringLiteral("文件偏移值：4294967295 返回值：0x14\n") << ""
                                    << "4294967295";
        // Above 4294967295, the largest offset four bytes can hold. It has to be refused and the
        // field emptied, not cut to its low 32 bits.
        QTest::newRow("ten nines") << "9999999999" << QByteArray() << "" << kNotANumber << "";
        QTest::newRow("empty") << "" << QByteArray() << QStringLiteral("请输入文件文件偏移\n") << ""
                               << "";
    }

    void offset() {
        QFETCH(QString, text);
        QFETCH(QByteArray, frame);
        QFETCH(QString, log);
        QFETCH(QString, box);
        QFETCH(QString, after);
        auto* field = Item<QLineEdit>(1019);
        field->setText(text);
        const bool sends = !frame.isEmpty();
        // Seven bytes are the three of the head and the four of the offset. The first 0x14 answers
        // the command, the second is the status that gets logged.
        const Outcome out = Press(1020, field, sends ? Steps{{7, {0x14, 0x14}}} : Steps{});
        QCOMPARE(out.sent.toHex(' '), sends ? (frame + Frame({0x57, 0xAB, 0x22})).toHex(' ') : "");
        Check(out, field, log, box, after, !sends);
        if (!box.isEmpty()) {
            QCOMPARE(out.fieldAtBox, QStringList{text});
        }
    }

    void readCount_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QString>("log");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("focus");
        // The count follows as two bytes, lowest first: 1024 is 0x0400 and goes out as 00 04.
        const QByteArray head = Frame({0x57, 0xAB, 0x3A});
        // Zero is valid input but has no effect: no frame, no log line, no box, and the focus
        // stays where it was.
        QTest::newRow("0 does nothing") << "0" << QByteArray() << ""
                                        << ""
                                        << "0" << false;
        QTest::newRow("1") << "1" << head + Frame({1, 0})
                           << QStringLiteral("读文件长度：1 实际读长度：0 返回值：0x14\n") << ""
                           << "1" << false;
        QTest::newRow("1024") << "1024" << head + Frame({0x00, 0x04})
                              << QStringLiteral("读文件长度：1024 实际读长度：0 返回值：0x14\n")
                              << ""
                              << "1024" << false;
        // One past the limit. Unlike the ten nines below, the number stays in the field after the
        // box.
        QTest::newRow("1025") << "1025" << QByteArray() << ""
                              << QStringLiteral("每次最多读取字节数：1024") << "1025" << true;
        QTest::newRow("ten nines")
            << "9999999999" << QByteArray() << "" << kNotANumber << "" << true;
        QTest::newRow("empty") << "" << QByteArray() << QStringLiteral("请输入需要读取的字节数\n")
                               << ""
                               << "" << true;
    }

    void readCount() {
        QFETCH(QString, text);
        QFETCH(QByteArray, frame);
        QFETCH(QString, log);
        QFETCH(QString, box);
        QFETCH(QString, after);
        QFETCH(bool, focus);
        auto* field = Item<QLineEdit>(1018);
        field->setText(text);
        const bool sends = !frame.isEmpty();
        // Completion, then a final status with no data waiting: nothing read.
        const Outcome out = Press(1017, field, sends ? Steps{{5, {0x14, 0x14}}} : Steps{});
        // The rows hold only the command; the status frame that ends each exchange is added here.
        QCOMPARE(out.sent.toHex(' '), sends ? (frame + Frame({0x57, 0xAB, 0x22})).toHex(' ') : "");
        Check(out, field, log, box, after, focus);
    }

    // The field's bytes, line breaks as CR LF, counted as they change; wrapping adds nothing.
    void writeCaptionCounts() {
        auto* field = Item<QPlainTextEdit>(1024);
        auto* group = Item<QGroupBox>(1025);
        // Checked before the first edit: a new window shows the bare caption, while a field
        // emptied later shows a count of 0.
        QCOMPARE(group->title(), QStringLiteral("字节写"));
        // A line break counts as two bytes, so "AB\nC" makes 2 + 2 + 1 = 5, and each of the two
        // Chinese characters takes three.
        struct Case {
            const char* name;
            QString text;
            int bytes;
        } cases[] = {
            {"ABC", QStringLiteral("ABC"), 3},
            {"two lines", QStringLiteral("AB\nC"), 5},
            {"chinese in UTF-8", QStringLiteral("中文"), 6},
            {"wrapped long line", QString(300, QLatin1Char('x')), 300},
            {"emptied", QString(), 0},
        };
        field->setFixedWidth(80); // so the long line wraps
        for (const Case& c : cases) {
            field->setPlainText(c.text);
            QCOMPARE(group->title(), QStringLiteral("字节写 - [ %1 ]").arg(c.bytes));
        }
        // Emptied first, then the text of the second row is typed key by key, so that typing is
        // shown to update the caption just as setting the text does.
        field->setPlainText(QString());
        QTest::keyClicks(field, QStringLiteral("AB"));
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClicks(field, QStringLiteral("C"));
        QCOMPARE(group->title(), QStringLiteral("字节写 - [ 5 ]"));
    }

    void emptyWriteFieldPrompts() {
        auto* field = Item<QPlainTextEdit>(1024);
        // Press and Check work with a line edit and this field is a plain text edit, so their
        // steps are repeated here by hand.
        Item(1001)->setFocus();
        BoxWatcher boxes;
        Item<QPushButton>(1014)->click();
        QCOMPARE(boxes.texts, QStringList());
        QVERIFY2(LogIsStampedLine(*m_dlg, QStringLiteral("请输入要写入的数据\n")),
                 qPrintable(LogText(*m_dlg)));
        QCOMPARE(m_dlg->focusWidget(), field);
        QCOMPARE(ToBytes(m_pty->Drain(100ms)), QByteArray());
    }

    // A line that hangs up: every action shows the serial-failure box, which says the next press
    // reconnects, logs the failure, and leaves the window open and the buttons usable. Each
    // button meets a line opened afresh and hung up.
    void serialFailureBoxes() {
        // These fields must be filled, or their buttons would only log a prompt and never touch
        // the line. The test value, mode, offset and read count keep what a new window holds,
        // which therefore has to be valid input and, for the count, not zero.
        Item<QLineEdit>(1011)->setText(QStringLiteral("\\A.TXT"));
        Item<QLineEdit>(1013)->setText(QStringLiteral("\\A.TXT"));
        Item<QPlainTextEdit>(1024)->setPlainText(QStringLiteral("X"));
        for (int id : {1003, 1004, 1006, 1007, 1009, 1010, 1012, 1015, 1020, 1014, 1017, 1016}) {
            // The first button uses the line that init opened; the others each need a new one.
            if (id != 1003) {
                Item<QPushButton>(1001)->click(); // closed as the window shows it
                // A pty that hung up is of no more use. The new one may have another path, so COM
                // 1 is mapped again before the second click opens it.
                m_pty = std::make_unique<Pty>();
                m_home->MapCom(1, m_pty->SlavePath());
                Item<QPushButton>(1001)->click();
                QVERIFY(m_dlg->Port().IsOpen());
            }
            // Hung up only after the port is open, so that the failure meets the action and not
            // the opening.
            m_pty->HangUp();
            m_dlg->Log()->ClearLog();
            BoxWatcher boxes;
            Item<QPushButton>(id)->click();
            // The test command's box has a space after the colon and the other eleven have none.
            // The check for a space right after the prefix keeps either form from passing as the
            // other.
            const QString prefix =
                id == 1004 ? QStringLiteral("串口操作： ") : QStringLiteral("串口操作：");
            const QString what = QStringLiteral("button %1: %2").arg(id).arg(boxes.texts.join('|'));
            // Must come before first(), which may not be called on an empty list.
            QVERIFY2(boxes.texts.size() == 1, qPrintable(what));
            const QString text = boxes.texts.first();
            // The size is compared before at() reads the character behind the prefix, and it also
            // makes sure that some text follows.
            QVERIFY2(text.startsWith(prefix) && text.size() > prefix.size() &&
                         text.at(prefix.size()) != QLatin1Char(' ') &&
                         text.endsWith(QStringLiteral("\n下次操作时将重新打开串口")),
                     qPrintable(what));
            QVERIFY2(LogText(*m_dlg).contains(QStringLiteral("\t串口出错：")), qPrintable(what));
            QVERIFY2(Item(id)->isEnabled(), qPrintable(what));
        }
    }

    void silentChipTimesOut() {
        // No field belongs to this button, hence the null, and the results are compared here
        // instead of in Check.
        const Outcome out = Press(1003, nullptr, {});
        QCOMPARE(out.boxes, QStringList{kTimeout});
        // A time-out is told by the box alone. It adds no log line and, as checked below, leaves
        // the port open.
        QCOMPARE(LogText(*m_dlg), QString());
        QCOMPARE(out.sent.toHex(' '), Frame({0x57, 0xAB, 0x01}).toHex(' '));
        QVERIFY(m_dlg->Port().IsOpen());
    }

    // Without a disk there is no identification to ask for.
    void diskNotReadyAsksNoIdentification() {
        // 0x14 completes the command 0x31, and 0x82 answers the status request 0x22. That second
        // byte is the one logged, and the frame 57 AB 27 must not follow.
        const Outcome out = Press(1010, nullptr, {{3, {0x14, 0x82}}});
        QCOMPARE(out.boxes, QStringList());
        QCOMPARE(out.sent.toHex(' '), Frame({0x57, 0xAB, 0x31, 0x57, 0xAB, 0x22}).toHex(' '));
        QVERIFY2(LogIsStampedLine(*m_dlg, QStringLiteral("磁盘就绪：0x82 \n")),
                 qPrintable(LogText(*m_dlg)));
    }

    void identificationTimeOutLogsNothing() {
        // The same exchange with 0x14 as the status: now the disk is ready, so 57 AB 27 goes out,
        // and no step answers it.
        const Outcome out = Press(1010, nullptr, {{3, {0x14, 0x14}}});
        QCOMPARE(out.boxes, QStringList{kTimeout});
        // The ready status had already arrived, yet it is not logged: an action that times out
        // halfway leaves no partial line.
        QCOMPARE(LogText(*m_dlg), QString());
        QCOMPARE(out.sent.toHex(' '),
                 Frame({0x57, 0xAB, 0x31, 0x57, 0xAB, 0x22, 0x57, 0xAB, 0x27}).toHex(' '));
    }
};

QTEST_MAIN(ActionInputTest)
#include "ActionInputTest.moc"
