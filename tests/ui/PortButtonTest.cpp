// SPDX-License-Identifier: MIT
// The port button against pseudo-terminals mapped as COM ports: open, close, failures.
#include "ChipLink.h"
#include "DialogProbe.h"
#include "PortAdvice.h"
#include "Pty.h"
#include "SerialPort.h"
#include "Strings.h"
#include "TempDir.h"
#include "xq520Dlg.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <cerrno>
#include <memory>

namespace {

// Drives the real main window with mouse clicks on its port button and checks what follows the
// port: caption, title, LED, command buttons and the serial port itself. Before a test runs, init
// maps COM 1 and COM 5 to fresh pseudo-terminals and then builds the window, so a test starts with
// the port closed and COM 1 selected. OpenFailure opens a port apart from the window, either to
// get the error text the box must show or to prove that the window has let go of the device.
const QList<int> kCommandButtons = {1003, 1004, 1006, 1007, 1009, 1010,
                                    1012, 1015, 1020, 1014, 1017, 1016};

// QImage equality also compares the pixel format, so both sides are brought to ARGB32 and just the
// pixels decide.
QImage Led(const char* path) {
    return QPixmap(QString::fromLatin1(path)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The text the serial layer gives for opening COM n now, or an empty text if it opens.
QString OpenFailure(int portNumber, int* errorCode = nullptr) {
    // Declared outside the try block so that the handler can still ask it for the device path.
    CSerialPort port;
    try {
        port.Open(portNumber);
    } catch (const CSerialException& e) {
        // Written on failure alone, so a caller sets a starting value first.
        if (errorCode)
            *errorCode = e.GetErrorCode();
        // What the box shows under its first line: the device, the reason, the hint in the
        // window's language.
        return QString::fromStdWString(PortAdvice::OpenFailureDetail(
            e.GetErrorCode(), e.GetErrorMessage(), port.DevicePath(), portNumber, Lang::Zh));
    }
    return QString();
}

} // namespace

class PortButtonTest : public QObject {
    Q_OBJECT

private:
    // cleanup resets these in the reverse of the order in which init fills them.
    std::unique_ptr<ScopedConfigHome> m_home;
    std::unique_ptr<Pty> m_com1;
    std::unique_ptr<Pty> m_com5;
    std::unique_ptr<Cxq520Dlg> m_dlg;

    // Looked up through m_dlg at the time of the call, so neither this nor Press may be used once
    // the window is gone.
    QPushButton* Button() const { return qobject_cast<QPushButton*>(m_dlg->GetDlgItem(1001)); }
    void Press() { QTest::mouseClick(Button(), Qt::LeftButton); }
    void Select(int portNumber) {
        // Item 0 is COM 1, so COM 5 is item 4.
        qobject_cast<QComboBox*>(m_dlg->GetDlgItem(1000))->setCurrentIndex(portNumber - 1);
    }

    // The whole window state that follows the port; portNumber 0 = closed.
    void CheckState(int portNumber, const QString& caption) {
        // A failing QCOMPARE in here returns from this helper and not from the test, which records
        // the failure and runs on.
        const bool open = portNumber != 0;
        QCOMPARE(m_dlg->Port().IsOpen(), open);
        // The caller passes the caption because a closed port has two: (&O) before the first
        // successful open, (&C) after a close.
        QCOMPARE(Button()->text(), caption);
        QCOMPARE(m_dlg->windowTitle(),
                 open ? QStringLiteral("xq520dbg v1.0 - COM%1(9600,8,N,1)").arg(portNumber)
                      : QStringLiteral("xq520dbg v1.0"));
        QCOMPARE(qobject_cast<QLabel*>(m_dlg->GetDlgItem(1021))
                     ->pixmap()
                     .toImage()
                     .convertToFormat(QImage::Format_ARGB32),
                 Led(open ? Res::kIconLedOn : Res::kIconLedOff));
        for (int id : kCommandButtons)
            QVERIFY2(m_dlg->GetDlgItem(id)->isEnabled() == open, qPrintable(QString::number(id)));
        // The port list stays usable while a port is open, which openCloseOpen relies on to select
        // another one.
        QVERIFY(m_dlg->GetDlgItem(1000)->isEnabled());
    }

private slots:
    void init() {
        m_home = std::make_unique<ScopedConfigHome>();
        m_com1 = std::make_unique<Pty>();
        m_com5 = std::make_unique<Pty>();
        m_home->MapCom(1, m_com1->SlavePath());
        m_home->MapCom(5, m_com5->SlavePath());
        m_dlg = std::make_unique<Cxq520Dlg>();
        m_dlg->show();
    }
    void cleanup() {
        // The window goes first because it may still hold one of the pseudo-terminals open.
        m_dlg.reset();
        m_com5.reset();
        m_com1.reset();
        m_home.reset();
    }

    void openCloseOpen() {
        CheckState(0, QStringLiteral("打开串口(&O)"));

        Press();
        CheckState(1, QStringLiteral("关闭串口(&O)"));
        QCOMPARE(m_dlg->Port().DevicePath(), m_com1->SlavePath());
        SerialTimeouts t;
        m_dlg->Port().GetTimeouts(t);
        QCOMPARE(t.ReadIntervalTimeout, ChipLink::kReadIntervalTimeout);
        QCOMPARE(t.ReadTotalTimeoutMultiplier, ChipLink::kReadTotalTimeoutMultiplier);
        QCOMPARE(t.ReadTotalTimeoutConstant, ChipLink::kReadTotalTimeoutConstant);
        QCOMPARE(t.WriteTotalTimeoutMultiplier, 0u); // as the port had them
        QCOMPARE(t.WriteTotalTimeoutConstant, 0u);

        // A new selection waits for the next open.
        Select(5);
        CheckState(1, QStringLiteral("关闭串口(&O)"));

        // Closes COM 1 although COM 5 is selected; the press after it opens COM 5.
        Press();
        CheckState(0, QStringLiteral("打开串口(&C)"));
        QCOMPARE(OpenFailure(1), QString()); // really released

        Press();
        CheckState(5, QStringLiteral("关闭串口(&O)"));
        QCOMPARE(m_dlg->Port().DevicePath(), m_com5->SlavePath());
    }

    // A failed open shows the box and leaves caption and LED as before the press.
    void missingPort() {
        // Mapped after the window was built, so the mapping has to be looked up at the moment of
        // opening.
        m_home->MapCom(32, m_home->Path() + "/no-such-device");
        const QString reason = OpenFailure(32);
        // Pins the wording itself; the comparison below takes its expected text from the same
        // helper code and would not notice a change there.
        QVERIFY(reason.contains(QStringLiteral("no-such-device: No such file or directory (COM32 "
                                               "对应的设备不存在")));
        const QString expected = QStringLiteral("打开串口 32 失败\n") + reason;

        // Has to exist before the press, as a modal box would otherwise hold up Press until
        // someone answered it.
        MessageBoxProbe boxes;
        Select(32);
        Press();
        QCOMPARE(boxes.Boxes().size(), std::size_t(1));
        const SeenBox& box = boxes.Boxes()[0];
        QCOMPARE(box.text, expected);
        QCOMPARE(box.title, QCoreApplication::applicationName());
        QCOMPARE(box.icon, QMessageBox::Warning);
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(box.owner, static_cast<QWidget*>(m_dlg.get()));
        CheckState(0, QStringLiteral("打开串口(&O)"));

        // Each press tries again; after an open and close the caption stays the closing one.
        Select(1);
        // Opens COM 1, and the next press closes it again, which turns the closed caption into
        // (&C) before the failing open.
        Press();
        Press();
        Select(32);
        Press();
        QCOMPARE(boxes.Boxes().size(), std::size_t(2));
        QCOMPARE(boxes.Boxes()[1].text, expected);
        CheckState(0, QStringLiteral("打开串口(&C)"));
    }

    void portHeldElsewhere() {
        CSerialPort holder;
        // Held by a second port object in this same process, which is enough for the next open to
        // fail with EBUSY.
        holder.Open(1);
        int code = 0;
        const QString reason = OpenFailure(1, &code);
        QCOMPARE(code, EBUSY);

        MessageBoxProbe boxes;
        Press();
        QCOMPARE(boxes.Boxes().size(), std::size_t(1));
        QCOMPARE(boxes.Boxes()[0].text, QStringLiteral("打开串口 1 失败\n") + reason);
        CheckState(0, QStringLiteral("打开串口(&O)"));

        // With the holder gone the same button opens the port, so the failed try left nothing
        // behind that blocks it.
        holder.Close();
        Press();
        CheckState(1, QStringLiteral("关闭串口(&O)"));
    }

    void destroyingWindowClosesPort() {
        Press();
        QVERIFY(m_dlg->Port().IsOpen());
        // Destroyed with the port open. Had the device stayed held, OpenFailure would return a
        // text instead of an empty string.
        m_dlg.reset();
        QCOMPARE(OpenFailure(1), QString());
    }
};

QTEST_MAIN(PortButtonTest)
#include "PortButtonTest.moc"
