// SPDX-License-Identifier: MIT
// A COM number as every program takes it on its command line: "3" or "COM3".
#pragma once

#include "ComRange.h"

#include <optional>
#include <string>

namespace ComNumber {

// n for "n" or "COMn" (the prefix in any case, as Windows reads it), n one to three decimal digits
// from ComRange::kFirst to ComRange::kLast; nothing for anything else (a sign, a space, "COM"
// alone, 0, 256).
std::optional<int> Parse(const std::string& text);

// "COMn", the name the system gives the port and the map's name for its entry.
std::string Name(int number);

} // namespace ComNumber
