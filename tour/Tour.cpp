// SPDX-License-Identifier: MIT
// xq520dbg-tour: drives the real main window without a display. It opens a COM port, presses
// every button in the order of the window's numbered groups, prints the log pane's text and saves
// a screenshot of the window.
#include "ControlIds.h"
#include "MyEdit.h"
#include "Options.h"
#include "Strings.h"
#include "WorkbenchOptions.h"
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
#include <sstream>
#include <string>

namespace {

const char kHead[] =
    // One line: a refusal repeats the first line of the help.
    "Usage: xq520dbg-tour [--com N] [--screenshot FILE] [--text TEXT] [--bytes | --no-bytes] "
    "[--log FILE] [--lang zh|en]\n"
    "Opens COM N in the real window, offscreen, presses every button in the order of the\n"
    "window's groups, prints the log and saves a screenshot.\n"
    "\n";

struct TourOptions {
    int com = 1;
    QString screenshot; // empty: a new temporary file
    QString text = QString::fromUtf8("Hello XQ520! 你好");
    WorkbenchStart start; // the line view and the log file
};

// -1 to run the tour, else the exit status, the text printed.
int Parse(int argc, char** argv, TourOptions& options) {
    std::string screenshot, text;
    Options::Parser parser("xq520dbg-tour");
    parser.Help(kHead, {}, 20);
    parser.Program()
        .Number(
            "--com", "N", [&options](long n) { options.com = static_cast<int>(n); }, 1, 32,
            "the port, 1 to 32 as the window lists them (default 1)")
        .Text("--screenshot", "FILE", screenshot,
              "where the screenshot goes (default: a new file xq520dbg-tour-XXXXXX.png\n"
              "in the temporary folder)")
        .Text("--text", "TEXT", text, "what the tour types into the write field");
    WorkbenchFlags flags;
    DeclareWorkbenchOptions(parser.Program(), flags);
    parser.HelpFlag("print this text");
    parser.VersionFlag("print the version");
    std::ostringstream out, err;
    int status = parser.Run(argc, argv, out, err);
    if (std::string error; status < 0 && !ToWorkbenchStart(flags, options.start, error)) {
        err << "xq520dbg-tour: " << error << "\n" << parser.Refusal();
        status = 2;
    }
    std::fputs(out.str().c_str(), stdout);
    std::fputs(err.str().c_str(), stderr);
    if (parser.Program().Given("--screenshot"))
        options.screenshot = QString::fromLocal8Bit(screenshot.c_str());
    if (parser.Program().Given("--text"))
        options.text = QString::fromLocal8Bit(text.c_str());
    return status;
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
    TourOptions options;
    const int status = Parse(argc, argv, options);
    if (status >= 0)
        return status;
    if (options.screenshot.isEmpty())
        options.screenshot = NewScreenshotFile();

    ApplyStartLang(options.start);
    Cxq520Dlg dialog;
    // The same tour on every machine: the line view only when asked, whatever the user chose.
    WorkbenchStart start = options.start;
    start.showBytes = start.showBytes.value_or(false);
    dialog.ApplyStart(start);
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
