// SPDX-License-Identifier: MIT
// Which COM numbers stand for network lines on Windows: string values "COMn" = rfc2217://HOST:PORT
// under HKEY_CURRENT_USER\Software\xq520dbg\Ports. Windows names its own ports; only network names
// are mapped here, and a COM number without one opens \\.\COMn as always.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace WindowsPortMap {

// The key, as messages show it.
constexpr const char* kKeyText = "HKEY_CURRENT_USER\\Software\\xq520dbg\\Ports";

// The network name COMn is mapped to; empty when none (or when the value is not such a name).
std::string NameFor(int portNumber);

// Maps COMn to name (stored as given); returns the name it had, empty when none. Returns false with
// the system's text in error when the registry refuses.
bool Map(int portNumber, const std::string& name, std::string& old, std::string& error);

// Removes COMn's mapping; false with error when there was none or the registry refuses.
bool Unmap(int portNumber, std::string& old, std::string& error);

// Every mapping, in numeric order.
std::vector<std::pair<int, std::string>> List();

// The serial ports Windows itself knows (HKLM\HARDWARE\DEVICEMAP\SERIALCOMM), sorted.
std::vector<std::string> SystemPorts();

} // namespace WindowsPortMap
