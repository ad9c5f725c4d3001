// SPDX-License-Identifier: MIT
// Times a thousand stamped log lines on an empty log and on a log of a million lines; the two
// should be about equal, since an append never touches the text already there.
// Usage: bench_log_append [lines already in the log, default 1000000]
#include "MyEdit.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kRuns = 5;
constexpr int kLinesPerRun = 1000;

// One run as the dialog does it: stamp and line per result, then one pass of the event loop for
// the queued scroll, then a paint. The best of several runs, as the machine is shared.
double BestRunMs(CMyEdit& log, bool startEmpty) {
    const QString line = QString::fromUtf8("版本号： 1(0x1)\n");
    double best = 1e300;
    for (int run = 0; run < kRuns; ++run) {
        if (startEmpty) {
            log.ClearLog();
            QCoreApplication::processEvents();
        }
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < kLinesPerRun; ++i) {
            log.AppendLogStamp();
            log.AppendLogText(line);
        }
        QCoreApplication::processEvents();
        log.repaint();
        best = std::min(best, static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int filled = argc > 1 ? std::atoi(argv[1]) : 1000000;

    CMyEdit log;
    log.resize(760, 300);
    log.show();
    QCoreApplication::processEvents();

    BestRunMs(log, true); // warm up fonts and layout caches
    const double emptyMs = BestRunMs(log, true);

    log.ClearLog();
    QString chunk;
    for (int i = 0; i < 1000; ++i)
        chunk += QString::fromUtf8("12:00:00\t读取字节: 1024 偏移 %1\n").arg(i);
    QElapsedTimer fill;
    fill.start();
    while (log.document()->blockCount() < filled) {
        log.AppendLogText(chunk);
        QCoreApplication::processEvents();
    }
    const double fillS = static_cast<double>(fill.elapsed()) / 1e3;
    const int lines = log.document()->blockCount() - 1;
    const double fullMs = BestRunMs(log, false);

    QElapsedTimer clear;
    clear.start();
    log.ClearLog();
    QCoreApplication::processEvents();
    const double clearMs = static_cast<double>(clear.nsecsElapsed()) / 1e6;

    std::printf("%d stamped lines, then the queued scroll and a paint (best of %d runs):\n",
                kLinesPerRun, kRuns);
    std::printf("  empty log:          %8.2f ms\n", emptyMs);
    std::printf("  log of %7d lines: %8.2f ms  (%.2fx; filled in %.1f s)\n", lines, fullMs,
                fullMs / emptyMs, fillS);
    std::printf("clearing the full log: %.1f ms\n", clearMs);
    return 0;
}
