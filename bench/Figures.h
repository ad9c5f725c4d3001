// SPDX-License-Identifier: MIT
// How the benchmarks reduce their samples: the median, and a duration in milliseconds.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

// The middle sample, or the mean of the two middle ones; NAN without samples, so that a figure
// that was not measured can only miss its target.
inline double Median(std::vector<double> v) {
    if (v.empty())
        return NAN;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline double Ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}
