// The application object.
#include "xq520.h"

#include "xq520Dlg.h"

#include <QApplication>
#include <QFileInfo>

#include <clocale>

Cxq520App::Cxq520App(int& argc, char** argv) {
    std::setlocale(LC_ALL, "");
    m_app = std::make_unique<QApplication>(argc, argv);
    if (argc > 0 && argv[0] != nullptr)
        QApplication::setApplicationName(NameFromPath(QString::fromLocal8Bit(argv[0])));
}

Cxq520App::~Cxq520App() = default;

QString Cxq520App::NameFromPath(const QString& executablePath) {
    return QFileInfo(executablePath).completeBaseName();
}

int Cxq520App::Run() {
    Cxq520Dlg dialog;
    dialog.exec();
    return 0;
}
