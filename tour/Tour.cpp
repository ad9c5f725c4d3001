// SPDX-License-Identifier: MIT
// xq520dbg-tour: drives the real main window without a display. It opens a COM port, presses
// every button in the order of the window's numbered groups, prints the log pane's text and saves
// a screenshot of the window.
#include "ControlIds.h"
#include "MyEdit.h"
#include "xq520Dlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char kUsage[] =
    "usage: xq520dbg-tour [--com N] [--screenshot FILE] [--text TEXT]\n"
    "Opens COM N (default 1) in the real window, offscreen, presses every button in the order\n"
    "of the window's groups, prints the log and saves a screenshot (default:\n"
    "xq520dbg-tour.png in the temporary folder).\n";

struct Options {
    int com = 1;
    QString screenshot = QDir::temp().filePath(QStringLiteral("xq520dbg-tour.png"));
    QString text = QString::fromUtf8("Hello XQ520! 你好");
};

bool Parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--com" && hasValue) {
            char* end = nullptr;
            const long n = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || n < 1 || n > 32) {
                std::fprintf(stderr, "xq520dbg-tour: --com takes a number from 1 to 32\n");
                return false;
            }
            options.com = static_cast<int>(n);
        } else if (arg == "--screenshot" && hasValue) {
            options.screenshot = QString::fromLocal8Bit(argv[++i]);
        } else if (arg == "--text" && hasValue) {
            options.text = QString::fromLocal8Bit(argv[++i]);
        } else {
            std::fputs(kUsage, arg == "--help" || arg == "-h" ? stdout : stderr);
            return false;
        }
    }
    return true;
}

class Tour {
public:
    explicit Tour(Cxq520Dlg& dialog) : m_dialog(dialog) {}

    void Press(int id) {
        auto* button = qobject_cast<QAbstractButton*>(m_dialog.GetDlgItem(id));
        if (button == nullptr || !button->isEnabled()) {
            std::fprintf(stderr, "xq520dbg-tour: button %d is not there or not enabled\n", id);
            ++m_failures;
            return;
        }
        button->click();
        QApplication::processEvents();
    }

    void Type(int id, const QString& text) {
        QWidget* field = m_dialog.GetDlgItem(id);
        if (auto* line = qobject_cast<QLineEdit*>(field))
            line->setText(text);
        else if (auto* multi = qobject_cast<QPlainTextEdit*>(field))
            multi->setPlainText(text);
    }

    // A message box in the tour means the chip did not answer as hoped: report it, close it.
    void WatchForBoxes() {
        auto* timer = new QTimer(&m_dialog);
        QObject::connect(timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                std::fprintf(stderr, "xq520dbg-tour: message box: %s\n",
                             box->text().toUtf8().constData());
                ++m_failures;
                box->done(QMessageBox::Ok);
            }
        });
        timer->start(20);
    }

    int Failures() const { return m_failures; }

private:
    Cxq520Dlg& m_dialog;
    int m_failures = 0;
};

} // namespace

int main(int argc, char** argv) {
    // Without a display the tour still runs: it draws offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Options options;
    if (!Parse(argc, argv, options))
        return argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)
                   ? 0
                   : 2;

    Cxq520Dlg dialog;
    dialog.show();
    QApplication::processEvents();
    Tour tour(dialog);
    tour.WatchForBoxes();

    auto* ports = qobject_cast<QComboBox*>(dialog.GetDlgItem(DlgId::kPortList));
    ports->setCurrentIndex(options.com - 1);
    tour.Press(DlgId::kPortButton); // open the port
    if (!dialog.Port().IsOpen()) {
        std::fprintf(stderr, "xq520dbg-tour: COM %d did not open\n", options.com);
        return 1;
    }

    const QString name = QStringLiteral("\\DEMO.TXT");
    // 1. chip initialisation
    tour.Press(DlgId::kVersionButton);
    tour.Type(DlgId::kTestValue, QStringLiteral("55"));
    tour.Press(DlgId::kTestButton);
    tour.Type(DlgId::kModeValue, QStringLiteral("6"));
    tour.Press(DlgId::kModeButton);
    // 2. disk initialisation
    tour.Press(DlgId::kIntStatusButton);
    tour.Press(DlgId::kDiskButton);
    tour.Press(DlgId::kDiskReadyButton);
    // 3. file operations
    tour.Type(DlgId::kCreateName, name);
    tour.Press(DlgId::kCreateButton);
    tour.Type(DlgId::kOpenName, name);
    tour.Press(DlgId::kOpenButton);
    tour.Type(DlgId::kOffsetValue, QStringLiteral("0"));
    tour.Press(DlgId::kOffsetButton);
    tour.Type(DlgId::kWriteData, options.text);
    tour.Press(DlgId::kWriteButton);
    tour.Press(DlgId::kOffsetButton); // back to the start to read it back
    tour.Type(DlgId::kReadCount, QStringLiteral("64"));
    tour.Press(DlgId::kReadButton);
    tour.Press(DlgId::kCloseFileButton);
    QApplication::processEvents();

    std::fputs(dialog.Log()->toPlainText().toUtf8().constData(), stdout);
    if (dialog.grab().save(options.screenshot))
        std::printf("screenshot: %s\n",
                    QDir::toNativeSeparators(options.screenshot).toUtf8().constData());
    else
        std::fprintf(stderr, "xq520dbg-tour: cannot save %s\n",
                     options.screenshot.toUtf8().constData());
    std::fflush(stdout);

    tour.Press(DlgId::kPortButton); // close the port
    return tour.Failures() == 0 ? 0 : 1;
}
