// SPDX-License-Identifier: MIT
// Window figures, offscreen: the time from starting the program to its window painted, resident
// memory at that moment, and FormatHexDump of 1024 bytes.
// Usage: bench_gui [--runs N]
// Prints one line per figure, "name value unit". The start is timed from the spawn of a child that
// runs the application object as main() does, and reports when the dialog first paints.
#include "Figures.h"
#include "HexDump.h"
#include "xq520.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

long long NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
    return -1;
}

// In the child: reports the dialog's first paint on standard output, then ends the dialog.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!m_seen && event->type() == QEvent::Paint && watched->inherits("Cxq520Dlg")) {
            m_seen = true;
            std::printf("shown %lld %ld\n", NowNs(), ResidentKb());
            std::fflush(stdout);
            auto* dialog = static_cast<QDialog*>(watched);
            QTimer::singleShot(0, dialog, [dialog] { dialog->done(0); });
        }
        return false;
    }

private:
    bool m_seen = false;
};

int Child(int argc, char** argv) {
    Cxq520App app(argc, argv);
    FirstPaint watcher;
    QCoreApplication::instance()->installEventFilter(&watcher);
    return app.Run();
}

// Starts this program as the child; returns the start time in ms and the resident kB.
bool OneStart(const char* self, double& ms, long& kb) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    // Qt's notes about the environment (no runtime folder) are not figures.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char child[] = "--child";
    char* argv[] = {const_cast<char*>(self), child, nullptr};
    pid_t pid = -1;
    const long long start = NowNs();
    const int rc = posix_spawn(&pid, self, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        return false;
    }
    std::string text;
    char buffer[256];
    ssize_t n = 0;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    long long shown = 0;
    if (std::sscanf(text.c_str(), "shown %lld %ld", &shown, &kb) != 2)
        return false;
    ms = static_cast<double>(shown - start) / 1e6;
    return true;
}

double HexDumpMicroseconds() {
    std::vector<uint8_t> data(1024);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 167);
    std::vector<double> runs;
    std::size_t sink = 0;
    for (int run = 0; run < 7; ++run) {
        constexpr int kCalls = 2000;
        const auto start = Clock::now();
        for (int i = 0; i < kCalls; ++i) {
            std::wstring out; // as the read action does: a new text each time
            FormatHexDump(data.data(), static_cast<uint32_t>(data.size()), out);
            sink += out.size();
        }
        runs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                       kCalls);
    }
    if (sink == 0)
        std::printf("(empty dump)\n");
    return Median(runs);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0)
        return Child(argc, argv);

    int runs = 7;
    if (argc > 2 && std::strcmp(argv[1], "--runs") == 0)
        runs = std::max(1, std::atoi(argv[2]));

    double ms = 0;
    long kb = 0;
    if (!OneStart(argv[0], ms, kb)) { // warms the font and file caches
        std::fprintf(stderr, "bench_gui: the window did not show\n");
        return 1;
    }
    std::vector<double> starts, resident;
    for (int i = 0; i < runs; ++i) {
        if (!OneStart(argv[0], ms, kb)) {
            std::fprintf(stderr, "bench_gui: the window did not show\n");
            return 1;
        }
        starts.push_back(ms);
        resident.push_back(static_cast<double>(kb) * 1024 / 1e6);
    }
    std::printf("gui.start_to_window %.1f ms\n", Median(starts));
    std::printf("gui.start_to_window.max %.1f ms\n",
                *std::max_element(starts.begin(), starts.end()));
    std::printf("gui.resident_after_start %.1f MB\n", Median(resident));
    std::printf("hexdump.1024 %.2f us\n", HexDumpMicroseconds());
    return 0;
}
