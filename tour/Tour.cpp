// SPDX-License-Identifier: MIT
// xq520dbg-tour: drives the real main window without a display. It opens a COM port, presses
// every button in the order of the window's numbered groups, prints the log pane's text and saves
// a screenshot of the window.
#include "ControlIds.h"
#include "MyEdit.h"
#include "Strings.h"
#include "xq520Dlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTemporaryFile>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char kUsage[] =
    "Usage: xq520dbg-tour [--com N] [--screenshot FILE] [--text TEXT]\n"
    "Opens COM N (1 to 32, as the window lists them; default 1) in the real window, offscreen,\n"
    "presses every button in the order of the window's groups, prints the log and saves a\n"
    "screenshot in FILE (default: a new file xq520dbg-tour-XXXXXX.png in the temporary folder).\n"
    "\n"
    "  -h, --help      print this text\n"
    "  -V, --version   print the version\n";

struct Options {
    int com = 1;
    QString screenshot; // empty: a new temporary file
    QString text = QString::fromUtf8("Hello XQ520! 你好");
};

int Refuse(const std::string& why) {
    std::fprintf(stderr, "xq520dbg-tour: %s\n%s", why.c_str(), kUsage);
    return 2;
}

// -1 to run the tour, else the exit status, the text printed.
int Parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--version" || arg == "-V") {
            std::printf("xq520dbg-tour %s\n", Res::kVersion);
            return 0;
        }
        const bool takesValue = arg == "--com" || arg == "--screenshot" || arg == "--text";
        if (!takesValue)
            return Refuse(arg.size() > 1 && arg[0] == '-' ? "unknown option " + arg
                                                          : "unexpected argument '" + arg + "'");
        if (i + 1 >= argc)
            return Refuse(arg + " needs a value");
        const char* value = argv[++i];
        if (arg == "--com") {
            char* end = nullptr;
            const long n = std::strtol(value, &end, 10);
            if (*value == '\0' || *end != '\0' || n < 1 || n > 32)
                return Refuse("--com takes a number from 1 to 32, as the window lists them");
            options.com = static_cast<int>(n);
        } else if (arg == "--screenshot") {
            options.screenshot = QString::fromLocal8Bit(value);
        } else {
            options.text = QString::fromLocal8Bit(value);
        }
    }
    return -1;
}

// A new file of its own in the temporary folder, so that one tour never overwrites another's
// picture (nor a file someone placed under a fixed name); empty when none can be made.
QString NewScreenshotFile() {
    QTemporaryFile file(QDir::temp().filePath(QStringLiteral("xq520dbg-tour-XXXXXX.png")));
    file.setAutoRemove(false);
    return file.open() ? file.fileName() : QString();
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
    const int status = Parse(argc, argv, options);
    if (status >= 0)
        return status;
    if (options.screenshot.isEmpty())
        options.screenshot = NewScreenshotFile();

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
