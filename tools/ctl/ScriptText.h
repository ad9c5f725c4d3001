// SPDX-License-Identifier: MIT
// A script's bytes as lines of text in the locale's character set, whatever editor wrote it: UTF-8
// with or without a byte-order mark, or UTF-16 (little or big endian) with one.
#pragma once

#include <string>
#include <vector>

namespace Ctl {

struct ScriptLine {
    int number = 0;
    std::string text;  // the locale's bytes, without the line break
    std::string error; // why the line cannot be read as text; empty when it can
};

// Splits at LF or CR LF. A line that is not valid in its encoding, or that holds a character the
// locale's character set lacks (which would reach the chip as "?"), carries an error instead.
std::vector<ScriptLine> ScriptLines(const std::string& bytes);

} // namespace Ctl
