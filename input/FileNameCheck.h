// SPDX-License-Identifier: MIT
// The checks a chip file name must pass, free of any window: the dialog and xq520ctl share them.
#pragma once

#include <optional>
#include <string>

// The message of the first test the name fails, in the order: starts with "/" or "\", is longer
// than that, no "/" after it, no "\" after it, no lower-case a-z after it. Nothing when it passes.
std::optional<std::wstring> CheckFileName(const std::wstring& name);

// Whether a leaf (the name after its leading "/" or "\\", in the bytes the chip is sent) has the
// 8+3 form a FAT disk stores: 1 to 8 bytes, then a dot and 1 to 3 bytes, or nothing. The dialog
// sends longer names as described; xq520ctl, whose refusals promise 8+3, checks this too.
bool IsShortName(const std::string& leaf);
