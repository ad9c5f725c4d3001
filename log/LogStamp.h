// SPDX-License-Identifier: MIT
// The log's time stamp, shared by every window's log pane.
#pragma once

#include <ctime>
#include <string>

// "%H:%M:%S\t" of the given local time; empty when it cannot be formatted.
std::wstring FormatLogStamp(const std::tm& local);
// The stamp of the current local time; empty when the local time cannot be had.
std::wstring LogStamp();
