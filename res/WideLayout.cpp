// SPDX-License-Identifier: MIT
// The wide layout as data: regions of the template that move as a block, and the three controls
// that change size.
#include "WideLayout.h"

#include "ControlIds.h"

#include <cstring>

namespace Res {

namespace {

// A control whose top-left corner lies in [x0, x1) x [y0, y1) of the template moves by (dx, dy).
struct Move {
    int x0, y0, x1, y1, dx, dy;
};

const Move kMoves[] = {
    {0, 90, 100, 200, 0, -19},  // 1.XQ520初始化, closer under the port group
    {0, 200, 100, 320, 0, -35}, // 2.磁盘初始化, under that
    {109, 178, 375, 320, 250, -160}, // 字节写, 字节读, 关闭文件: the file group's second column
};

struct Resize {
    int id;           // or 0 with name
    const char* name; // a control without an id
    Placement at;
};

const Resize kResizes[] = {
    {0, "fileGroup", {109, 7, 507, 174}},
    {DlgId::kLog, nullptr, {109, 188, 507, 74}},
    {DlgId::kClearButton, nullptr, {109, 266, 507, 16}},
};

} // namespace

Placement WideLayoutSize() {
    return {0, 0, 623, 289};
}

Placement WidePlacement(const ControlTemplate& c) {
    for (const Resize& r : kResizes) {
        if ((r.id != 0 && r.id == c.id) ||
            (r.name != nullptr && c.name != nullptr && std::strcmp(r.name, c.name) == 0))
            return r.at;
    }
    for (const Move& m : kMoves) {
        if (c.x >= m.x0 && c.x < m.x1 && c.y >= m.y0 && c.y < m.y1)
            return {c.x + m.dx, c.y + m.dy, c.cx, c.cy};
    }
    return {c.x, c.y, c.cx, c.cy};
}

} // namespace Res
