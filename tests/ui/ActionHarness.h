// SPDX-License-Identifier: MIT
// What the dialog tests share: closing message boxes as they come up, a chip side on a pty that
// answers one exchange, and reading the log pane.
#pragma once

#include "ControlIds.h"
#include "PortMap.h"
#include "Pty.h"
#include "TempDir.h"
#include "xq520Dlg.h"

#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// The control with this identifier, of the kind the test expects; a missing one ends the test run.
template <class T = QWidget> T* DlgItem(const Cxq520Dlg& dlg, int id) {
    T* item = qobject_cast<T*>(dlg.GetDlgItem(id));
    if (item == nullptr) {
        qFatal("control %d missing or of another kind", id);
    }
    return item;
}

// Records and closes every message box while it lives. onBox sees each box before it is closed,
// so a test can look at the window while the box is up.
class BoxWatcher {
public:
    explicit BoxWatcher(std::function<void(QMessageBox*)> onBox = {}) : m_onBox(std::move(onBox)) {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible()) {
                return;
            }
            texts << box->text();
            if (m_onBox) {
                m_onBox(box);
            }
            box->accept();
        });
        m_timer.start();
    }
    QStringList texts;

private:
    std::function<void(QMessageBox*)> m_onBox;
    QTimer m_timer;
};

// The chip's side of one exchange, on its own thread because the dialog blocks while it waits:
// for each step, wait for that many bytes, then send the reply.
class ChipSide {
public:
    struct Step {
        std::size_t expect;
        std::vector<uint8_t> reply;
    };
    ChipSide(const Pty& pty, std::vector<Step> steps)
        : m_thread([this, &pty, steps = std::move(steps)] {
              for (const Step& step : steps) {
                  const auto got = pty.Receive(step.expect, std::chrono::seconds(5));
                  m_received.insert(m_received.end(), got.begin(), got.end());
                  if (got.size() < step.expect) {
                      return;
                  }
                  pty.Send(step.reply);
              }
          }) {}
    ~ChipSide() { Join(); }
    // Everything the dialog sent during the steps.
    std::vector<uint8_t> Received() {
        Join();
        return m_received;
    }

private:
    void Join() {
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }
    std::vector<uint8_t> m_received;
    std::thread m_thread;
};

inline QByteArray ToBytes(const std::vector<uint8_t>& v) {
    return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

inline QString LogText(const Cxq520Dlg& dlg) {
    return qobject_cast<QPlainTextEdit*>(dlg.GetDlgItem(1023))->toPlainText();
}

// The log holds exactly one stamped line with this text (the text includes its "\n"), followed by
// the unstamped tail.
inline bool LogIsStampedLine(const Cxq520Dlg& dlg, const QString& line, const QString& tail = {}) {
    static const QRegularExpression stamp(QStringLiteral("^[0-2][0-9]:[0-5][0-9]:[0-6][0-9]\t"));
    const QString log = LogText(dlg);
    const QRegularExpressionMatch m = stamp.match(log);
    return m.hasMatch() && log.mid(m.capturedLength()) == line + tail;
}

// Starts the simulator program as COM com, the fast chip with its disk in the folder disk, and
// waits until its link names a terminal; nullptr when it does not come up.
inline std::unique_ptr<QProcess> StartFastSimulator(const char* program, int com,
                                                    const std::string& disk,
                                                    const QStringList& extra = {}) {
    std::error_code ec;
    std::filesystem::remove(PortMap::EntryLocation(com), ec);
    auto sim = std::make_unique<QProcess>();
    sim->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sim->start(QString::fromLocal8Bit(program),
               QStringList{"--com", QString::number(com), "--fast", "--disk",
                           QString::fromStdString(disk)} +
                   extra);
    if (!sim->waitForStarted(5000))
        return nullptr;
    for (int i = 0; i < 200; ++i) {
        const auto target = std::filesystem::read_symlink(PortMap::EntryLocation(com), ec);
        if (!ec && std::filesystem::exists(target))
            return sim;
        if (sim->state() == QProcess::NotRunning)
            return nullptr;
        QTest::qWait(25);
    }
    return nullptr;
}

#ifdef XQ520SIM
// What the end-to-end tests of the window share: a fresh configuration and chip disk for each
// test, the window shown on COM kCom, and the fast simulated chip there once started. A test class
// derives from QObject and this, and calls OpenWindow from init and CloseWindow from cleanup.
class SimulatedWindow {
protected:
    static constexpr int kCom = 1;

    std::unique_ptr<ScopedConfigHome> m_home;
    std::unique_ptr<TempDir> m_disk;
    std::unique_ptr<QProcess> m_sim;
    std::unique_ptr<Cxq520Dlg> m_dlg;

    template <class T = QWidget> T* Item(int id) const { return DlgItem<T>(*m_dlg, id); }

    // The simulator as COM kCom, on this test's disk, with extra options after the usual ones.
    bool StartSim(const QStringList& extra = {}) {
        m_sim = StartFastSimulator(XQ520SIM, kCom, m_disk->Path(), extra);
        return m_sim != nullptr;
    }

    void OpenWindow() {
        m_home = std::make_unique<ScopedConfigHome>();
        m_disk = std::make_unique<TempDir>();
        m_dlg = std::make_unique<Cxq520Dlg>();
        m_dlg->show();
        Item<QComboBox>(DlgId::kPortList)->setCurrentIndex(kCom - 1);
    }

    void CloseWindow() {
        m_dlg.reset();
        if (m_sim) {
            m_sim->terminate();
            m_sim->waitForFinished(5000);
            m_sim.reset();
        }
        m_disk.reset();
        m_home.reset();
    }
};
#endif
