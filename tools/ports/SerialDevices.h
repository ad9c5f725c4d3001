// SPDX-License-Identifier: MIT
// The serial devices present on this machine, found in /dev and /sys without opening any.
#pragma once

#include <string>
#include <vector>

namespace Ports {

struct SerialDevice {
    std::string name;                   // the kernel's name, "ttyUSB0"
    std::string path;                   // below the dev root, "/dev/ttyUSB0"
    std::vector<std::string> byIdNames; // links in <dev root>/serial/by-id that lead to it
    // From the USB device above it in sysfs; all empty for a port that is not on USB.
    std::string manufacturer, product, serial, vendorId, productId;
    std::string driver; // the kernel driver's name where sysfs shows one
};

// /dev/ttyUSB*, /dev/ttyACM* and the /dev/ttyS* that sysfs shows as real ports: USB adapters
// first, then built-in ports, numbers in numeric order.
std::vector<SerialDevice> FindSerialDevices(const std::string& devRoot, const std::string& sysRoot);

// Whether path is a terminal device (a serial port, a USB adapter, a pseudo-terminal), judged
// from its device number and <sys root>/dev/char without opening it: an open can reset a board.
bool IsTerminalDevice(const std::string& path, const std::string& sysRoot);

// The links in <dev root>/serial/by-id that lead to the same file as path.
std::vector<std::string> ByIdNamesFor(const std::string& path, const std::string& devRoot);

} // namespace Ports
