// SPDX-License-Identifier: MIT
// The speed of the chip's line, for everything that paces or measures it: 9600 baud, 8N1.
#pragma once

#include <chrono>
#include <cstdint>

namespace LineSpeed {

constexpr uint32_t kBaud = 9600;
// A byte on the line: a start bit, 8 data bits, a stop bit.
constexpr int kBitsPerByte = 10;
// The time one byte takes on the line, to the nearest nanosecond (about 1.0417 ms).
constexpr std::chrono::nanoseconds kByteTime{(kBitsPerByte * 1000000000LL + kBaud / 2) / kBaud};
// The same in milliseconds, for figures.
constexpr double kByteMs = kBitsPerByte * 1000.0 / kBaud;

} // namespace LineSpeed
