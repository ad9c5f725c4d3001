// SPDX-License-Identifier: MIT
// Read time-outs as the tests write them, in the order of their fields; no write time-outs.
#pragma once

#include "SerialPort.h"

#include <cstdint>

inline SerialTimeouts ReadTimeouts(uint32_t interval, uint32_t multiplier, uint32_t constant) {
    SerialTimeouts t;
    t.ReadIntervalTimeout = interval;
    t.ReadTotalTimeoutMultiplier = multiplier;
    t.ReadTotalTimeoutConstant = constant;
    return t;
}
