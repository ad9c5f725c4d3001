// SPDX-License-Identifier: MIT
// Telling the deliveries of one Ctrl+C press from a second press. A terminal signals its whole
// process group and wrappers such as timeout pass the signal on, so one press can reach xq520ctl
// two or three times within a few milliseconds; a person's second press comes later.
#pragma once

#include <atomic>
#include <climits>
#include <cstdint>

namespace Ctl {

enum class Press { First, Repeat, Later };

class PressCounter {
public:
    // Deliveries this close to the first count as the first press.
    static constexpr int64_t kSamePressMs = 500;

    // Safe in a signal handler and from the console handler's threads: one lock-free atomic.
    Press Delivery(int64_t nowMs) {
        int64_t expected = kNone;
        if (m_first.compare_exchange_strong(expected, nowMs))
            return Press::First;
        return nowMs - expected < kSamePressMs ? Press::Repeat : Press::Later;
    }
    bool Pressed() const { return m_first.load() != kNone; }

private:
    static constexpr int64_t kNone = INT64_MIN;
    static_assert(std::atomic<int64_t>::is_always_lock_free, "a signal handler may not lock");
    std::atomic<int64_t> m_first{kNone};
};

} // namespace Ctl
