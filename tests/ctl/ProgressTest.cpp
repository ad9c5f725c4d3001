// SPDX-License-Identifier: MIT
// The progress bar's redraw: plain carriage returns and spaces, which every console takes.
#include "Progress.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A shorter line blanks what the longer one before it leaves; no escape sequence is ever written.
TEST(Progress, RedrawsOverTheOldLineWithSpacesAlone) {
    struct Step {
        const char* line;
        const char* written;
    };
    const Step steps[] = {
        {"put 10 B", "\rput 10 B"},
        {"put 1.0 KiB  12 B/s", "\rput 1.0 KiB  12 B/s"},
        {"put 1 KiB", "\rput 1 KiB          "},
        {"put 2 KiB", "\rput 2 KiB"},
    };
    std::size_t drawn = 0;
    for (const Step& s : steps) {
        const std::string written = Ctl::Progress::Redraw(s.line, drawn);
        EXPECT_EQ(written, s.written) << "after drawing '" << s.line << "'";
        EXPECT_EQ(written.find('\x1b'), std::string::npos) << written;
    }
}

} // namespace
