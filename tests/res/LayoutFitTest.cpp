// SPDX-License-Identifier: MIT
// Res::ChooseLayout: the layout each work area takes, at its edges.
#include "LayoutFit.h"

#include <gtest/gtest.h>

namespace {

using Res::Extent;
using Res::Layout;

const char* Name(Layout layout) {
    switch (layout) {
    case Layout::Described:
        return "described";
    case Layout::Wide:
        return "wide";
    case Layout::Scrolling:
        return "scrolling";
    }
    return "?";
}

struct FitCase {
    const char* name;
    Extent room;
    Layout expected;
};

TEST(LayoutFit, TheDescribedWhereItFitsElseTheWideElseScrolling) {
    // Sizes as the two layouts have them: the template tall and narrow, the wide one short.
    const Extent described{600, 900};
    const Extent wide{940, 600};
    const FitCase cases[] = {
        {"room for both", {1920, 1040}, Layout::Described},
        {"exactly the described", {600, 900}, Layout::Described},
        {"one pixel short: the wide", {1366, 899}, Layout::Wide},
        {"one pixel short, the wide exactly wide enough", {940, 899}, Layout::Wide},
        {"one pixel short, one too narrow for the wide", {939, 899}, Layout::Scrolling},
        {"exactly the wide", {940, 600}, Layout::Wide},
        {"short for both", {1366, 599}, Layout::Scrolling},
        {"narrow for both", {939, 800}, Layout::Scrolling},
        {"tall but too narrow for either", {599, 2000}, Layout::Scrolling},
    };
    for (const FitCase& c : cases)
        EXPECT_STREQ(Name(Res::ChooseLayout(described, wide, c.room)), Name(c.expected))
            << c.name << ": room " << c.room.cx << "x" << c.room.cy;
}

} // namespace
