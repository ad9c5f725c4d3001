// SPDX-License-Identifier: MIT
// The rule that picks the main dialog's layout for a work area.
#include "LayoutFit.h"

namespace Res {

namespace {
bool Fits(Extent size, Extent room) {
    return size.cx <= room.cx && size.cy <= room.cy;
}
} // namespace

Layout ChooseLayout(Extent described, Extent wide, Extent room) {
    if (Fits(described, room))
        return Layout::Described;
    return Fits(wide, room) ? Layout::Wide : Layout::Scrolling;
}

} // namespace Res
