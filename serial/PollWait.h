// SPDX-License-Identifier: MIT
// The time left until a deadline, as a poll() time-out.
#pragma once

#include <algorithm>
#include <chrono>
#include <climits>

namespace SerialPoll {

// Milliseconds from now until deadline: 0 once it has passed, else rounded up, so that a wake-up
// never comes before it.
inline int MillisecondsUntil(std::chrono::steady_clock::time_point deadline,
                             std::chrono::steady_clock::time_point now) {
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - now).count();
    if (left <= 0)
        return 0;
    return static_cast<int>(std::min<long long>((left + 999) / 1000, INT_MAX));
}

inline int MillisecondsUntil(std::chrono::steady_clock::time_point deadline) {
    return MillisecondsUntil(deadline, std::chrono::steady_clock::now());
}

} // namespace SerialPoll
