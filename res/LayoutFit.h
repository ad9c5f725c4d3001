// SPDX-License-Identifier: MIT
// Which layout of the main dialog a screen's work area takes, the rule both windows follow.
#pragma once

namespace Res {

struct Extent {
    int cx, cy;
};

enum class Layout {
    Described, // the template's, where it fits
    Wide,      // res/WideLayout.h, where the template's does not fit but this one does
    Scrolling, // neither fits: the template's, scrolling within the room
};

// The layout for a room of this size, given each layout's size in the same terms (both as client
// sizes within the room a window's frame leaves, or both as window sizes within the work area).
// The described layout wherever it fits, so a user sees the template exactly where it can be;
// else the wide one, whose buttons and newest log lines show together without scrolling.
Layout ChooseLayout(Extent described, Extent wide, Extent room);

} // namespace Res
