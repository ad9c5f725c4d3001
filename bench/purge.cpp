// SPDX-License-Identifier: MIT
// What a purge costs on an open port (a network line above all, where it is a PURGE-DATA request):
// the call alone, and the version exchange done by hand with and without a purge before it, against
// the paced simulator already running on a COM port. Prints "name value unit" lines.
//   bench_purge COM ROUNDS LABEL
#include "ChipLink.h"
#include "Figures.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// 57 AB 01, one byte back: the version exchange without ChipLink's own purge.
bool Version(CSerialPort& port) {
    const uint8_t frame[] = {0x57, 0xAB, 0x01};
    uint8_t reply = 0;
    return port.Write(frame, 3) == 3 && port.Read(&reply, 1) == 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_purge COM ROUNDS LABEL\n");
        return 2;
    }
    const int rounds = std::max(1, std::atoi(argv[2]));
    const std::string label = argv[3];
    try {
        CSerialPort port;
        port.Open(std::atoi(argv[1]));
        ChipLink::SetChipTimeouts(port);
        std::vector<double> alone, bare, purged;
        for (int i = 0; i < rounds * 100; ++i) {
            const auto start = Clock::now();
            port.Purge(kPurgeTxClear | kPurgeRxClear);
            alone.push_back(Ms(Clock::now() - start));
        }
        for (int i = 0; i < rounds; ++i) {
            auto start = Clock::now();
            if (!Version(port))
                return 1;
            bare.push_back(Ms(Clock::now() - start));
            start = Clock::now();
            port.Purge(kPurgeTxClear | kPurgeRxClear);
            if (!Version(port))
                return 1;
            purged.push_back(Ms(Clock::now() - start));
        }
        std::printf("%s.purge_call %.4f ms\n", label.c_str(), Median(alone));
        std::printf("%s.version_without_purge %.3f ms\n", label.c_str(), Median(bare));
        std::printf("%s.version_with_purge %.3f ms\n", label.c_str(), Median(purged));
        std::printf("%s.purge_cost_in_exchange %.3f ms\n", label.c_str(),
                    Median(purged) - Median(bare));
    } catch (const CSerialException& e) {
        std::fprintf(stderr, "bench_purge: port failure %d: %s\n", e.GetErrorCode(), e.what());
        return 1;
    }
    return 0;
}
