// SPDX-License-Identifier: MIT
// What a window starts with besides the described state, from its command line: the line view
// on or off (unset: as last chosen, else off), a log file to append to, and the language.
#pragma once

#include "Lang.h"

#include <filesystem>
#include <optional>

struct WorkbenchStart {
    std::optional<bool> showBytes;           // --bytes, --no-bytes
    std::filesystem::path logFile;           // --log FILE; empty for none
    std::optional<Lang> lang = std::nullopt; // --lang zh|en
};
