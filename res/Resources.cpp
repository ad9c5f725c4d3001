// SPDX-License-Identifier: MIT
// Registration of the compiled-in images.
#include "Strings.h"

#include <QtGlobal>

static void InitQrc() {
    Q_INIT_RESOURCE(xq520dbg);
}

void Res::InitResources() {
    static const bool done = (InitQrc(), true);
    (void)done;
}
