// SPDX-License-Identifier: MIT
// Renders the main window offscreen into a PNG (default docs/screenshot.png), in the language of
// XQ520_LANG (zh, the default, or en):
//   QT_QPA_PLATFORM=offscreen [XQ520_LANG=en] xq520_screenshot [file]
#include "Lang.h"
#include "xq520Dlg.h"

#include <QApplication>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (const char* lang = std::getenv("XQ520_LANG")) {
        if (const std::optional<Lang> chosen = ParseLang(lang))
            SetCurrentLang(*chosen);
    }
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
