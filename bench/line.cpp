// SPDX-License-Identifier: MIT
// Line benchmark for both builds: QueryVersion and a 1024-byte read through ChipLink against the
// paced simulator already running on a COM port, as ratios to the line bound. The same source is
// built for Linux and for Windows (run under Wine), so the two serial layers can be compared in one
// run (scripts/bench-windows.sh). Prints "name value unit" lines.
//   bench_line COM ROUNDS LABEL
#include "ChipLink.h"
#include "Figures.h"
#include "LineSpeed.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// QueryVersion: 57 AB 01 out, one byte back.
constexpr int kVersionBytes = 4;
// A read of 1024 in chunks of 255: the read frame and its completion, per chunk the status step,
// ReadData with its length byte and the next-chunk frame with its completion, the data, and the
// final status step.
constexpr int kReadCount = 1024;
constexpr int kReadBytes = 6 + 5 * (4 + 4 + 4) + kReadCount + 4;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "bench_line: %s\n", what);
    std::exit(1);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_line COM ROUNDS LABEL\n");
        return 2;
    }
    const int com = std::atoi(argv[1]);
    const int rounds = std::max(1, std::atoi(argv[2]));
    const std::string label = argv[3];
    using namespace ChipLink;
    try {
        CSerialPort port;
        port.Open(com);
        SetChipTimeouts(port);

        // The file to read, written once (not measured).
        std::vector<uint8_t> data(kReadCount);
        for (std::size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<uint8_t>(i * 11);
        uint8_t status = 0;
        if (!QueryDiskReady(port, status) || !CreateChipFile(port, "\\BENCHL.BIN", status) ||
            status != 0x14 || !WriteFileBytes(port, data.data(), kReadCount, status) ||
            !CloseChipFile(port, status))
            Fail("cannot write the file to read");

        std::vector<double> version, read;
        std::vector<uint8_t> buffer(kReadCount);
        for (int r = 0; r < rounds; ++r) {
            for (int i = 0; i < 15; ++i) {
                uint8_t v = 0;
                const auto start = Clock::now();
                if (!QueryVersion(port, v))
                    Fail("QueryVersion timed out");
                version.push_back(Ms(Clock::now() - start));
            }
            if (!OpenChipFile(port, "\\BENCHL.BIN", status) || status != 0x14)
                Fail("cannot open the file");
            uint32_t count = kReadCount;
            const auto start = Clock::now();
            if (!ReadFileBytes(port, buffer.data(), count, status) || count != kReadCount)
                Fail("the read of 1024 bytes came short");
            read.push_back(Ms(Clock::now() - start));
            if (buffer != data)
                Fail("the bytes read differ from those written");
            CloseChipFile(port, status);
        }
        const double qv = Median(version);
        const double rd = Median(read);
        std::printf("%s.QueryVersion.bound %.2f ms\n", label.c_str(),
                    kVersionBytes * LineSpeed::kByteMs);
        std::printf("%s.QueryVersion %.2f ms\n", label.c_str(), qv);
        std::printf("%s.QueryVersion_ratio %.3f x\n", label.c_str(),
                    qv / (kVersionBytes * LineSpeed::kByteMs));
        std::printf("%s.ReadFileBytes1024.bound %.2f ms\n", label.c_str(),
                    kReadBytes * LineSpeed::kByteMs);
        std::printf("%s.ReadFileBytes1024 %.2f ms\n", label.c_str(), rd);
        std::printf("%s.ReadFileBytes1024_ratio %.3f x\n", label.c_str(),
                    rd / (kReadBytes * LineSpeed::kByteMs));
    } catch (const CSerialException& e) {
        std::fprintf(stderr, "bench_line: port failure %d: %s\n", e.GetErrorCode(), e.what());
        return 1;
    }
    return 0;
}
