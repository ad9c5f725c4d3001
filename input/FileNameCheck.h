// SPDX-License-Identifier: MIT
// The checks a chip file name must pass, free of any window: the dialog and xq520ctl share them.
#pragma once

#include <optional>
#include <string>

// The message of the first test the name fails, in the order: starts with "/" or "\", is longer
// than that, no "/" after it, no "\" after it, no lower-case a-z after it. Nothing when it passes.
std::optional<std::wstring> CheckFileName(const std::wstring& name);
