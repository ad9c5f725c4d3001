// SPDX-License-Identifier: MIT
// What the workbench costs the window. Against the paced simulator, each single exchange and a
// 1024-byte read with the line view on beside the same press with it off, alternated press by
// press (medians); then the CPU time the log file adds to a log line, and the line view's own
// formatting per exchange. The pane's appends at a million lines are bench_log_append's.
// Usage: bench_workbench [--presses N] [--reads N]
// Prints one line per figure ("name value unit") and whether each target is met.
#include "BenchWindow.h"
#include "ControlIds.h"
#include "DlgBehaviour.h"
#include "Figures.h"
#include "LineView.h"
#include "LogTee.h"
#include "SerialPort.h"
#include "SimProcess.h"
#include "TempDir.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kCom = 34;

double CpuSeconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

struct Press {
    const char* name;
    void (CDlgBehaviour::*handler)();
};

// The press's wall time in ms; a box ends the run, since the figures would mean nothing.
double TimedMs(CDlgBehaviour& dlg, BenchWindow& window, void (CDlgBehaviour::*handler)()) {
    const auto start = Clock::now();
    (dlg.*handler)();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (window.boxes != 0) {
        std::fprintf(stderr, "bench_workbench: a press showed a box\n");
        std::exit(1);
    }
    return ms;
}

bool Report(const char* what, double offMs, double onMs, double allowedShare) {
    const double share = (onMs - offMs) / offMs;
    const bool met = share <= allowedShare;
    std::printf("%s  %-40s off %.3f ms, on %.3f ms (%+.2f %%)\n", met ? "met   " : "MISSED", what,
                offMs, onMs, share * 100);
    return met;
}

} // namespace

int main(int argc, char** argv) {
    int presses = 101;
    int reads = 9;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--presses")
            presses = std::max(1, std::atoi(argv[++i]));
        else if (std::string(argv[i]) == "--reads")
            reads = std::max(1, std::atoi(argv[++i]));
    }
    ScopedConfigHome home;
    SimProcess sim(XQ520SIM_PATH, kCom, {});
    BenchWindow window(kCom);
    CSerialPort port;
    CDlgBehaviour dlg(window, port);
    dlg.OnOpenClosePort();
    window.items[DlgId::kTestValue] = L"55";
    window.items[DlgId::kModeValue] = L"6";
    window.items[DlgId::kOffsetValue] = L"0";
    window.items[DlgId::kCreateName] = L"\\BENCH.BIN";
    window.items[DlgId::kWriteData] = std::wstring(1024, L'x');
    window.items[DlgId::kReadCount] = L"1024";
    dlg.OnCreateFile();
    dlg.OnWriteData();

    // Each press alternates off and on, so that the line's and the machine's drift falls on
    // both alike.
    bool allMet = true;
    const Press singles[] = {
        {"version", &CDlgBehaviour::OnGetVersion},
        {"echo test", &CDlgBehaviour::OnTestCommand},
        {"mode", &CDlgBehaviour::OnSetMode},
        {"interrupt status", &CDlgBehaviour::OnIntStatus},
        {"disk connection", &CDlgBehaviour::OnCheckDisk},
        {"disk ready and its identification", &CDlgBehaviour::OnCheckDiskReady},
        {"file offset", &CDlgBehaviour::OnSetOffset}};
    for (const Press& p : singles) {
        std::vector<double> off, on;
        for (int i = 0; i < presses; ++i) {
            for (const bool view : {false, true}) {
                dlg.SetLineView(view);
                (view ? on : off).push_back(TimedMs(dlg, window, p.handler));
            }
        }
        allMet &= Report(p.name, Median(off), Median(on), 0.01);
    }
    std::vector<double> off, on;
    for (int i = 0; i < reads; ++i) {
        for (const bool view : {false, true}) {
            dlg.SetLineView(view);
            dlg.OnSetOffset();
            (view ? on : off).push_back(TimedMs(dlg, window, &CDlgBehaviour::OnReadData));
        }
    }
    allMet &= Report("ReadFileBytes of 1024 bytes", Median(off), Median(on), 0.01);
    dlg.SetLineView(false);

    // The log file: CPU time per stamped line, through the tee with a file and without one.
    const int lines = 200000;
    const std::wstring text = L"读文件长度：1024 实际读长度：1024 返回值：0x14\n";
    const auto cpuPerLineUs = [&](bool file) {
        CLogTee tee(window);
        if (file && !tee.OpenFile(home.Path() + "/bench.log")) {
            std::fprintf(stderr, "bench_workbench: no log file\n");
            std::exit(1);
        }
        const double start = CpuSeconds();
        for (int i = 0; i < lines; ++i) {
            tee.AppendLogStamp();
            tee.AppendLogText(text);
        }
        return (CpuSeconds() - start) * 1e6 / lines;
    };
    const double paneUs = cpuPerLineUs(false);
    const double fileUs = cpuPerLineUs(true) - paneUs;
    std::printf("log_file.cpu_per_line %.2f us\n", fileUs);
    const bool fileMet = fileUs <= 50;
    std::printf("%s  the log file adds at most 50 us of CPU a line (%.2f us)\n",
                fileMet ? "met   " : "MISSED", fileUs);
    allMet &= fileMet;

    // The line view's own work for one exchange: two calls copied, then formatted.
    const uint8_t frame[] = {0x57, 0xAB, 0x01};
    const uint8_t reply[] = {0x43};
    CLineView view;
    const int exchanges = 200000;
    const double viewStart = CpuSeconds();
    for (int i = 0; i < exchanges; ++i) {
        view.Begin();
        view.OnLine({LineEntry::Kind::Write, Clock::now(), frame, 3, 3, 3, false});
        view.OnLine({LineEntry::Kind::Read, Clock::now(), reply, 1, 1, 1, false});
        if (view.Take().empty())
            return 1;
    }
    std::printf("line_view.cpu_per_exchange %.2f us\n",
                (CpuSeconds() - viewStart) * 1e6 / exchanges);
    return allMet ? 0 : 1;
}
