// SPDX-License-Identifier: MIT
// xq520-soak-qt: an hour of a user's abuse of the Linux window, offscreen, from a seeded schedule:
// it presses buttons, types and pastes (Chinese, long texts, the fields' limits), switches and
// reopens ports, and has scripts/soak.sh pull and plug back the simulator with other faults. It
// checks that every press returns in time, that the log keeps its shape, that the disk holds what
// the chip acknowledged, and that after a replug the port closes and opens again.
//   xq520-soak-qt --seed S --seconds N --com C --disk DIR --control DIR
#include "ControlIds.h"
#include "MyEdit.h"
#include "SerialPort.h"
#include "SoakCore.h"
#include "xq520Dlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

struct Options {
    uint32_t seed = 1;
    long seconds = 60;
    int com = 1;
    std::string disk;
    std::string control;
};

using Clock = std::chrono::steady_clock;

// Ends the run when a press outlasts its bound: the window's thread is stuck in it.
std::atomic<long long> g_pressStartedMs{0};

long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
        .count();
}

class Driver {
public:
    Driver(const Options& options, Cxq520Dlg& dialog)
        : m_options(options), m_dialog(dialog), m_dice(options.seed) {
        // Boxes are closed from inside their own event loop, as a user would close them.
        QObject::connect(&m_boxTimer, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                ++m_boxes;
                m_lastBox = box->text();
                box->done(QMessageBox::Ok);
            } else if (w != nullptr) {
                w->close();
            }
        });
        m_boxTimer.start(10);
    }

    int Run() {
        Select(m_options.com);
        Press(DlgId::kPortButton);
        const auto end = Clock::now() + std::chrono::seconds(m_options.seconds);
        while (Clock::now() < end && m_failures == 0) {
            Step();
            ++m_steps;
            if (m_steps % 25 == 0)
                CheckLog();
        }
        CheckLog();
        std::printf(
            "soak-qt: seed %u, %ld s, %d steps, %d presses, %d restarts (%d pulled), "
            "%d of %d writes verified on the disk, %d boxes, longest press %lld ms, %d failures\n",
            m_options.seed, m_options.seconds, m_steps, m_presses, m_restarts, m_pulls, m_verified,
            m_writeTries, m_boxes, m_longestMs, m_failures);
        return m_failures == 0 ? 0 : 1;
    }

private:
    void Fail(const std::string& what) {
        std::printf("soak-qt: FAILED at step %d (seed %u): %s\n", m_steps, m_options.seed,
                    what.c_str());
        ++m_failures;
    }

    QWidget* Item(int id) const { return m_dialog.GetDlgItem(id); }
    std::wstring LogText() const { return m_dialog.Log()->toPlainText().toStdWString(); }
    void Select(int com) {
        qobject_cast<QComboBox*>(Item(DlgId::kPortList))->setCurrentIndex(com - 1);
    }

    // A click as the mouse gives it; returns whether it opened no box.
    bool Press(int id) {
        auto* button = qobject_cast<QAbstractButton*>(Item(id));
        if (!button->isEnabled())
            return false;
        const int boxes = m_boxes;
        const long long start = NowMs();
        g_pressStartedMs = start;
        button->click();
        g_pressStartedMs = 0;
        QApplication::processEvents();
        const long long took = NowMs() - start;
        m_longestMs = std::max(m_longestMs, took);
        ++m_presses;
        return m_boxes == boxes;
    }

    // Typed over the selection (or pasted), so the field's limit applies as to a user's input.
    void Type(int id, const QString& text) {
        QApplication::clipboard()->setText(text);
        if (auto* line = qobject_cast<QLineEdit*>(Item(id))) {
            line->selectAll();
            if (m_dice.Chance(50))
                line->paste();
            else
                line->insert(text);
        } else if (auto* multi = qobject_cast<QPlainTextEdit*>(Item(id))) {
            multi->selectAll();
            if (m_dice.Chance(50))
                multi->paste();
            else
                multi->insertPlainText(text);
        }
    }
    void Type(int id, const std::wstring& text) { Type(id, QString::fromStdWString(text)); }

    // The field's limit reached, passed by one, or far passed.
    QString AtLimit(int limit) {
        static const int kOver[] = {0, 1, 3 * 1024};
        return QString(limit + m_dice.Pick(kOver), m_dice.Chance(50) ? QChar(u'字') : QChar(u'x'));
    }

    void FillField(int button) {
        using namespace DlgId;
        switch (button) {
        case kTestButton:
            Type(kTestValue, Soak::RandomNumber(m_dice, 256));
            break;
        case kModeButton:
            Type(kModeValue, Soak::RandomNumber(m_dice, 32));
            break;
        case kCreateButton:
            Type(kCreateName, Soak::RandomName(m_dice, false));
            break;
        case kOpenButton:
            Type(kOpenName, Soak::RandomName(m_dice, false));
            break;
        case kOffsetButton:
            Type(kOffsetValue, Soak::RandomNumber(m_dice, 5000));
            break;
        case kReadButton:
            Type(kReadCount, Soak::RandomNumber(m_dice, 1100));
            break;
        case kWriteButton:
            if (m_dice.Chance(20))
                Type(kWriteData, AtLimit(1024));
            else
                Type(kWriteData, Soak::RandomText(m_dice, 1100));
            break;
        default:
            break;
        }
    }

    void Step() {
        const int roll = m_dice.Below(100);
        if (roll < 45) {
            const int button = m_dice.Pick(DlgId::kCommandButtons);
            if (m_dice.Chance(70))
                FillField(button);
            Press(button);
        } else if (roll < 57) {
            WriteAndVerify();
        } else if (roll < 65) {
            SwitchPort();
        } else if (roll < 72) {
            Reopen();
        } else if (roll < 76) {
            CheckLog();
            Press(DlgId::kClearButton);
        } else if (roll < 83) {
            Replug();
        } else {
            FillField(m_dice.Pick(DlgId::kCommandButtons));
        }
    }

    bool LastLineSays(const wchar_t* what) const {
        return Soak::LastLogLine(LogText()).find(what) != std::wstring::npos;
    }

    // Create, seek, write and close; when the chip acknowledged the write, the disk holds it.
    void WriteAndVerify() {
        using namespace DlgId;
        if (!m_dialog.Port().IsOpen())
            return;
        ++m_writeTries;
        const std::wstring name = Soak::RandomName(m_dice, true);
        const uint32_t offset = static_cast<uint32_t>(m_dice.Below(3000));
        Type(kCreateName, name);
        Type(kOffsetValue, QString::number(offset));
        Type(kWriteData, m_dice.Chance(20)
                             ? AtLimit(1024)
                             : QString::fromStdWString(Soak::RandomText(m_dice, 1100)));
        const bool ready = Press(kCreateButton) && LastLineSays(L"返回值：0x14") &&
                           Press(kOffsetButton) && LastLineSays(L"返回值：0x14");
        if (!ready || !Press(kWriteButton))
            return;
        // The field as it stands after its limit, line breaks as CR LF, in the locale's UTF-8.
        QString sent = qobject_cast<QPlainTextEdit*>(Item(kWriteData))->toPlainText();
        sent.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        const std::string bytes = sent.toStdString();
        const std::wstring acknowledged =
            L"写文件长度：" + std::to_wstring(bytes.size()) + L" 返回值：0x14";
        if (LastLineSays(acknowledged.c_str())) {
            std::string file = QString::fromStdWString(name).toStdString();
            if (file[0] == '/' || file[0] == '\\')
                file.erase(0, 1);
            if (!Soak::FileHolds(m_options.disk + "/" + file, offset, bytes))
                Fail("the disk's " + file + " lacks the " + std::to_string(bytes.size()) +
                     " bytes acknowledged at offset " + std::to_string(offset));
            else
                ++m_verified;
        }
        Press(kCloseFileButton);
    }

    // Another COM number (a missing device, a file that is not a terminal, a dangling link),
    // then back.
    void SwitchPort() {
        if (m_dialog.Port().IsOpen())
            Press(DlgId::kPortButton);
        Select(m_options.com + 1 + m_dice.Below(3));
        Press(DlgId::kPortButton);
        if (m_dialog.Port().IsOpen())
            Press(DlgId::kPortButton);
        Select(m_options.com);
        Press(DlgId::kPortButton);
    }

    void Reopen() {
        if (m_dialog.Port().IsOpen())
            Press(DlgId::kPortButton);
        Press(DlgId::kPortButton);
    }

    // The adapter pulled (or the simulator ended) and plugged back with other faults: closing
    // and opening the port works, and a healthy chip answers.
    void Replug() {
        const bool pulled = m_dice.Chance(50);
        m_faults = Soak::RandomFaults(m_dice);
        ++m_restarts;
        m_pulls += pulled ? 1 : 0;
        if (!Soak::RestartSimulator(m_options.control, m_restarts, pulled, m_faults)) {
            Fail("the simulator did not come back");
            return;
        }
        if (m_dice.Chance(30)) // a press on the dead line first
            Press(m_dice.Pick(DlgId::kCommandButtons));
        if (m_dialog.Port().IsOpen()) {
            Press(DlgId::kPortButton);
            if (m_dialog.Port().IsOpen())
                return Fail("the port did not close after a replug");
        }
        Select(m_options.com);
        Press(DlgId::kPortButton);
        if (!m_dialog.Port().IsOpen())
            return Fail("the port did not open again after a replug (" + m_faults + ")");
        if (Soak::Healthy(m_faults) && !(Press(DlgId::kVersionButton) && LastLineSays(L"0x43")))
            Fail("a healthy chip did not answer after a replug (" + m_faults + ")");
    }

    void CheckLog() {
        const std::wstring wrong = Soak::CheckLog(LogText());
        if (!wrong.empty())
            Fail("the log: " + QString::fromStdWString(wrong).toStdString());
    }

    Options m_options;
    Cxq520Dlg& m_dialog;
    Soak::Dice m_dice;
    QTimer m_boxTimer;
    std::string m_faults;
    QString m_lastBox;
    int m_steps = 0, m_presses = 0, m_restarts = 0, m_pulls = 0, m_verified = 0, m_writeTries = 0,
        m_boxes = 0, m_failures = 0;
    long long m_longestMs = 0;
};

bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        const char* value = argv[i + 1];
        if (arg == "--seed")
            o.seed = static_cast<uint32_t>(std::strtoul(value, nullptr, 10));
        else if (arg == "--seconds")
            o.seconds = std::strtol(value, nullptr, 10);
        else if (arg == "--com")
            o.com = std::atoi(value);
        else if (arg == "--disk")
            o.disk = value;
        else if (arg == "--control")
            o.control = value;
        else
            return false;
    }
    return argc % 2 == 1 && !o.disk.empty() && !o.control.empty() && o.com >= 1 && o.com <= 28;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform's note on every box says nothing about the window.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        if (!text.contains(QStringLiteral("propagateSizeHints")))
            std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    });
    QApplication app(argc, argv);
    Options options;
    if (!Parse(argc, argv, options)) {
        std::fputs("usage: xq520-soak-qt --seed S --seconds N --com C --disk DIR --control DIR\n",
                   stderr);
        return 2;
    }
    std::thread([seed = options.seed] {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            const long long started = g_pressStartedMs;
            if (started != 0 && NowMs() - started > Soak::kPressBoundMs) {
                std::printf("soak-qt: FAILED (seed %u): a press has not returned in %d ms\n", seed,
                            Soak::kPressBoundMs);
                std::fflush(stdout);
                _exit(3);
            }
        }
    }).detach();
    Cxq520Dlg dialog;
    dialog.show();
    QApplication::processEvents();
    return Driver(options, dialog).Run();
}
