// SPDX-License-Identifier: MIT
// The checks a chip file name must pass, free of any window: the dialog and xq520ctl share them.
#pragma once

#include <optional>
#include <string>

// The tests a name can fail, in the order they are applied.
enum class FileNameProblem {
    NoLeadingSlash,   // does not start with "/" or "\"
    NothingAfter,     // nothing after that character
    MoreThanOneLevel, // another "/" or "\" after it
    LowerCase,        // a lower-case a-z after it
};

// The first test the name fails, in the order: starts with "/" or "\", is longer than that, no
// "/" after it, no "\" after it, no lower-case a-z after it. Nothing when it passes. Callers word
// the problem in their own language.
std::optional<FileNameProblem> FindFileNameProblem(const std::wstring& name);

// Whether a leaf (the name after its leading "/" or "\\", in the bytes the chip is sent) has the
// 8+3 form a FAT disk stores: 1 to 8 bytes, then a dot and 1 to 3 bytes, or nothing. The dialog
// sends longer names as described; xq520ctl, whose refusals promise 8+3, checks this too.
bool IsShortName(const std::string& leaf);
