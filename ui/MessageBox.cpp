// SPDX-License-Identifier: MIT
// The program's message box.
#include "MessageBox.h"

#include "Texts.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

void AppMessageBox(QWidget* owner, const QString& text) {
    QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(), text,
                    QMessageBox::Ok, owner);
    // The toolkit's translation says the same; this holds where it is not installed.
    box.button(QMessageBox::Ok)->setText(QString::fromWCharArray(Text(TextId::kOk)));
    box.exec();
}
