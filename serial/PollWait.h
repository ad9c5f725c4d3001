// SPDX-License-Identifier: MIT
// The time left until a deadline, as a poll() time-out.
#pragma once

#include <algorithm>
#include <chrono>
#include <climits>

namespace SerialPoll {

// Milliseconds until deadline: 0 once it has passed, else rounded up, so that a wake-up never
// comes before it.
inline int MillisecondsUntil(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left + 1, INT_MAX));
}

} // namespace SerialPoll
