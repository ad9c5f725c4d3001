// SPDX-License-Identifier: MIT
// Renders the main window offscreen into a PNG (default docs/screenshot.png):
//   QT_QPA_PLATFORM=offscreen xq520_screenshot [file]
#include "xq520Dlg.h"

#include <QApplication>
#include <QPixmap>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString path =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/screenshot.png");
    Cxq520Dlg dialog;
    dialog.show();
    QApplication::processEvents();
    if (!dialog.grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    return 0;
}
