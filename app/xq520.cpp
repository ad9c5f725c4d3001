// SPDX-License-Identifier: MIT
// The application object.
#include "xq520.h"

#include "xq520Dlg.h"

#include <QApplication>
#include <QFileInfo>
#include <QSocketNotifier>

#include <clocale>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Ctrl+C in the terminal, a logout or a kill would otherwise end the process with the port still
// held: the signal is turned into an orderly end of the window, which closes the port.
int g_signalPipe[2] = {-1, -1};

void OnTerminationSignal(int signal) {
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}

} // namespace

Cxq520App::Cxq520App(int& argc, char** argv) {
    std::setlocale(LC_ALL, "");
    m_app = std::make_unique<QApplication>(argc, argv);
    if (argc > 0 && argv[0] != nullptr)
        QApplication::setApplicationName(NameFromPath(QString::fromLocal8Bit(argv[0])));
}

Cxq520App::~Cxq520App() = default;

QString Cxq520App::NameFromPath(const QString& executablePath) {
    return QFileInfo(executablePath).completeBaseName();
}

int Cxq520App::Run(const WorkbenchStart& start) {
    Cxq520Dlg dialog;
    dialog.ApplyStart(start);
    std::unique_ptr<QSocketNotifier> notifier;
    if (g_signalPipe[0] < 0 && ::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        struct sigaction action {};
        action.sa_handler = OnTerminationSignal;
        sigemptyset(&action.sa_mask);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP})
            ::sigaction(signal, &action, nullptr);
    }
    if (g_signalPipe[0] >= 0) {
        notifier = std::make_unique<QSocketNotifier>(g_signalPipe[0], QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, [] {
            char byte = 0;
            while (::read(g_signalPipe[0], &byte, 1) > 0) {
            }
            // Leaves every event loop, a message box's included, so the window's exec returns.
            QCoreApplication::exit(0);
        });
    }
    dialog.exec();
    return 0;
}
