// SPDX-License-Identifier: MIT
// The simulator's command line.
#pragma once

#include <string>

namespace xq520sim {

struct SimOptions {
    int com = 1;
    std::string disk;      // empty: a new temporary folder
    bool keepDisk = false; // keep that temporary folder at exit
    bool fast = false;
    unsigned chunk = 255;
    bool noDisk = false;
    bool silent = false;
    long stallAfter = -1; // replies before going silent; -1 = never
    unsigned gapMs = 0;
    bool oversize = false;
    bool noise = false;
    bool trace = false;
    bool help = false;
    bool version = false;
};

// Fills options from argv ("--opt N" or "--opt=N"); false with a message on a bad option.
bool ParseOptions(int argc, const char* const* argv, SimOptions& options, std::string& error);

const char* UsageText();

} // namespace xq520sim
