// SPDX-License-Identifier: MIT
// The program's message box.
#include "MessageBox.h"

#include <QCoreApplication>
#include <QMessageBox>

void AppMessageBox(QWidget* owner, const QString& text) {
    QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(), text,
                    QMessageBox::Ok, owner);
    box.exec();
}
