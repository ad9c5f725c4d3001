// SPDX-License-Identifier: MIT
// The COM numbers every program takes, on Linux and Windows alike: COM1 to COM255, the numbers
// Windows gives its ports. The window's list keeps its own 32 entries; xq520ctl, xq520sim and
// xq520dbg-ports take the whole range, so a port the list does not reach is still usable.
#pragma once

namespace ComRange {

constexpr int kFirst = 1;
constexpr int kLast = 255;

} // namespace ComRange
