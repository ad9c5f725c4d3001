// SPDX-License-Identifier: MIT
// Loads the toolkit's Simplified Chinese translation from where the toolkit keeps its translations,
// for the Chinese window; the English one keeps the toolkit's own English.
#include "ToolkitTranslation.h"

#include "Lang.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool InstallToolkitTranslation() {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || CurrentLang() != Lang::Zh)
        return false;
    static const char kName[] = "xq520ToolkitTranslation";
    if (app->findChild<QTranslator*>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly))
        return true;
    // Owned by the application, so a test's second application gets its own.
    auto* translator = new QTranslator(app);
    translator->setObjectName(QString::fromLatin1(kName));
    if (!translator->load(QStringLiteral("qtbase_zh_CN"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}
