// SPDX-License-Identifier: MIT
// The COM numbers mapped in the ports folder: reading, linking and unlinking them.
#pragma once

#include "ComRange.h"

#include <optional>
#include <string>
#include <vector>

namespace Ports {

constexpr int kFirstCom = ComRange::kFirst;
constexpr int kLastCom = ComRange::kLast;

struct ComMapping {
    int number = 0;
    bool isLink = true;  // false: something else named COMn, which the program ignores
    std::string target;  // the link's text, as stored
    std::string device;  // what COMn opens (the target made absolute)
    bool present = true; // the device exists (a network name always counts as present)
};

// "3" -> 3; nothing for text that is not a whole number from kFirstCom to kLastCom.
std::optional<int> ParseComNumber(const std::string& text);

// Every COMn in the ports folder with n in range, in numeric order.
std::vector<ComMapping> ReadComMappings();

// Links COMn to device (stored as given), creating the folder and replacing an older link in
// one step. Returns the older link's target, "" when there was none. Throws
// std::filesystem::filesystem_error on failure.
std::string LinkCom(int number, const std::string& device);

} // namespace Ports
