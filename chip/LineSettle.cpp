// SPDX-License-Identifier: MIT
// Settling the line: reads under a short total time-out until one brings nothing.
#include "LineSettle.h"

#include "NetworkLine.h"

#include <chrono>

// Swaps the port's time-outs for short ones, reads into a scrap buffer until one read brings
// nothing or the bound passes, then puts the saved time-outs back.
unsigned ChipLink::SettleLine(CSerialPort& port) {
    using Clock = std::chrono::steady_clock;
    const bool network = SerialLines::IsNetworkName(port.DevicePath());
    const uint32_t quietMs = network ? kNetworkQuietMs : kQuietMs;
    const uint32_t boundMs = network ? kNetworkSettleBoundMs : kSettleBoundMs;
    SerialTimeouts saved;
    port.GetTimeouts(saved);
    SerialTimeouts quiet;
    quiet.ReadTotalTimeoutConstant = quietMs;
    // The whole set is replaced at once, so the write values are carried over.
    quiet.WriteTotalTimeoutConstant = saved.WriteTotalTimeoutConstant;
    quiet.WriteTotalTimeoutMultiplier = saved.WriteTotalTimeoutMultiplier;
    port.SetTimeouts(quiet);

    const Clock::time_point bound = Clock::now() + std::chrono::milliseconds(boundMs);
    unsigned dropped = 0;
    uint8_t scrap[256];
    for (;;) {
        const unsigned n = port.Read(scrap, sizeof scrap);
        dropped += n;
        // The clock is checked only after a read, so a busy device line can end near 320 ms, not
        // 300.
        if (n == 0 || Clock::now() >= bound)
            break;
    }
    port.SetTimeouts(saved);
    return dropped;
}
