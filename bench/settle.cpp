// SPDX-License-Identifier: MIT
// What settling the line costs the window: against the paced simulator, the first version press
// after opening the port (the line settled, then the exchange) beside the next press (the
// exchange alone), over many openings. A quiet line costs the settle's quiet time once per
// opening and nothing per exchange.
// Usage: bench_settle [--opens N]
// Prints one line per figure ("name value unit") and whether the target is met.
#include "BenchWindow.h"
#include "DlgBehaviour.h"
#include "Figures.h"
#include "SerialPort.h"
#include "SimProcess.h"
#include "TempDir.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kCom = 33;

double PressMs(CDlgBehaviour& dlg, BenchWindow& window) {
    const auto start = Clock::now();
    dlg.OnGetVersion();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (window.boxes != 0 || window.log != L"版本号： 67(0x43)\n") {
        std::fprintf(stderr, "bench_settle: the version press failed\n");
        std::exit(1);
    }
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    int opens = 30;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--opens" && i + 1 < argc)
            opens = std::max(1, std::atoi(argv[++i]));
    }
    ScopedConfigHome home;
    SimProcess sim(XQ520SIM_PATH, kCom, {});
    std::vector<double> first, next;
    for (int i = 0; i < opens; ++i) {
        BenchWindow window(kCom);
        CSerialPort port;
        CDlgBehaviour dlg(window, port);
        dlg.OnOpenClosePort();
        first.push_back(PressMs(dlg, window));
        next.push_back(PressMs(dlg, window));
        dlg.OnOpenClosePort();
    }
    const double firstMs = Median(first), nextMs = Median(next);
    std::printf("window.first_press_after_open %.3f ms\n", firstMs);
    std::printf("window.next_press %.3f ms\n", nextMs);
    std::printf("window.settle_per_open %.3f ms\n", firstMs - nextMs);
    // The quiet time a device line needs (a USB adapter's latency timer, 16 ms by default, with
    // room), and a little for the read's wake-up.
    const double allowed = 21.0;
    std::printf("%s  settling a quiet line costs at most %.0f ms once per opening (%.3f ms)\n",
                firstMs - nextMs <= allowed ? "met   " : "MISSED", allowed, firstMs - nextMs);
    return 0;
}
