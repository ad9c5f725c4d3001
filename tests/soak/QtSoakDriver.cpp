// SPDX-License-Identifier: MIT
// xq520-soak-qt: the soak's schedule (SoakCore.h) on the Linux window, offscreen, in this process:
// controls found by identifier, boxes closed from inside their own event loop.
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
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <string>

// GCC says so with a macro, clang with a feature test.
#if defined(__SANITIZE_ADDRESS__)
#define XQ520_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define XQ520_ASAN 1
#endif
#endif

#ifdef XQ520_ASAN
// The sanitizer's count of the bytes the program holds; its own bookkeeping (the stacks it keeps of
// every allocation site, the quarantine) is not in it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// In a sanitizer build the resident memory grows with the sanitizer's bookkeeping, so the window's
// own heap is sampled too, every 10 s, as "seconds KB" lines in the control folder's file heap.
void SampleHeap(QTimer& timer, const std::string& control) {
#ifdef XQ520_ASAN
    static const auto start = std::chrono::steady_clock::now();
    static const std::string path = control + "/heap";
    const auto sample = [] {
        if (std::FILE* f = std::fopen(path.c_str(), "a")) {
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                                     std::chrono::steady_clock::now() - start)
                                     .count();
            std::fprintf(f, "%lld %zu\n", static_cast<long long>(seconds),
                         __sanitizer_get_current_allocated_bytes() / 1024);
            std::fclose(f);
        }
    };
    QObject::connect(&timer, &QTimer::timeout, sample);
    timer.start(10000);
    sample();
#else
    (void)timer;
    (void)control;
#endif
}

class QtWindow : public Soak::Window {
public:
    explicit QtWindow(Cxq520Dlg& dialog) : m_dialog(dialog) {
        QObject::connect(&m_boxTimer, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                ++m_boxes;
                box->done(QMessageBox::Ok);
            } else if (w != nullptr) {
                w->close();
            }
        });
        m_boxTimer.start(10);
    }

    bool Press(int id) override {
        auto* button = qobject_cast<QAbstractButton*>(m_dialog.GetDlgItem(id));
        if (!button->isEnabled())
            return true;
        const int boxes = m_boxes;
        button->click();
        QApplication::processEvents();
        return m_boxes == boxes;
    }

    // Over the whole text: pasted from the clipboard, or typed key by key (Enter for a line
    // break), so the field's own limits and key handling apply as to a user's input.
    void Type(int id, const std::wstring& text, bool paste) override {
        QWidget* field = m_dialog.GetDlgItem(id);
        const QString q = QString::fromStdWString(text);
        if (auto* line = qobject_cast<QLineEdit*>(field))
            line->selectAll();
        else if (auto* multi = qobject_cast<QPlainTextEdit*>(field))
            multi->selectAll();
        if (paste) {
            QApplication::clipboard()->setText(q);
            if (auto* line = qobject_cast<QLineEdit*>(field))
                line->paste();
            else if (auto* multi = qobject_cast<QPlainTextEdit*>(field))
                multi->paste();
        } else {
            // Keys past a little over the limit only beep: a typist gives up there.
            for (int i = 0; i < q.size() && i < 1100; ++i) {
                QString key = q.mid(i, q.at(i).isHighSurrogate() ? 2 : 1);
                i += key.size() - 1;
                const bool enter = key == QStringLiteral("\n");
                QKeyEvent press(QEvent::KeyPress, enter ? Qt::Key_Return : 0, Qt::NoModifier,
                                enter ? QString() : key);
                QApplication::sendEvent(field, &press);
            }
        }
        QApplication::processEvents();
    }

    std::wstring Text(int id) override {
        QWidget* w = m_dialog.GetDlgItem(id);
        if (auto* line = qobject_cast<QLineEdit*>(w))
            return line->text().toStdWString();
        if (auto* multi = qobject_cast<QPlainTextEdit*>(w))
            return multi->toPlainText().toStdWString();
        return std::wstring();
    }

    // As the user sees it: a line that failed is closed underneath while the window stays open.
    bool PortOpen() override { return m_dialog.GetDlgItem(DlgId::kVersionButton)->isEnabled(); }

    void Select(int com) override {
        qobject_cast<QComboBox*>(m_dialog.GetDlgItem(DlgId::kPortList))->setCurrentIndex(com - 1);
    }

    // The soak runs in C.UTF-8.
    std::string SentBytes(const std::wstring& fieldText) override {
        QString sent = QString::fromStdWString(fieldText);
        sent.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        return sent.toStdString();
    }

    std::string DiskName(const std::wstring& name) override {
        std::string file = QString::fromStdWString(name).toStdString();
        if (!file.empty() && (file[0] == '/' || file[0] == '\\'))
            file.erase(0, 1);
        return file;
    }

    bool StartWorkbench(const std::string& logFile) override {
        m_dialog.ApplyStart({true, logFile});
        return m_dialog.LineViewOn() && m_dialog.LogFileOpen();
    }

private:
    Cxq520Dlg& m_dialog;
    QTimer m_boxTimer;
    int m_boxes = 0;
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform's note on every box says nothing about the window.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        if (!text.contains(QStringLiteral("propagateSizeHints")))
            std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    });
    QApplication app(argc, argv);
    Soak::Options options;
    if (const int early = Soak::ReadOptions(argc, argv, options, "xq520-soak-qt"); early >= 0)
        return early;
    Soak::StartWatchdog("soak-qt", options.seed);
    Cxq520Dlg dialog;
    dialog.show();
    QApplication::processEvents();
    QtWindow window(dialog);
    QTimer heapTimer;
    SampleHeap(heapTimer, options.control);
    return Soak::Driver(options, window, "soak-qt").Run();
}
