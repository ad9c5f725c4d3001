// SPDX-License-Identifier: MIT
// The serial ports Windows itself names (HKEY_LOCAL_MACHINE\HARDWARE\DEVICEMAP\SERIALCOMM), which
// the port map leaves as they are.
#pragma once

#include <string>
#include <vector>

namespace SystemPorts {

// "COM1", "COM3", ...: shorter names first, so COM9 comes before COM10.
std::vector<std::string> List();

} // namespace SystemPorts
