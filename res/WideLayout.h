// SPDX-License-Identifier: MIT
// The main dialog for a screen too short for the template (1366x768 at 100 % and 125 %, 1920x1080
// at 125 % to 175 %): the same controls in the same order, moved so that every group's buttons and
// the log's newest lines show together. The three left groups close up; the file operations take
// two columns; the log and the clear button go under them, beside the left groups.
#pragma once

#include "DialogTemplates.h"

namespace Res {

struct Placement {
    int x, y, cx, cy; // dialog units
};

// The wide layout's client size, in dialog units.
Placement WideLayoutSize();

// Where control c of the main template goes in the wide layout.
Placement WidePlacement(const ControlTemplate& c);

} // namespace Res
