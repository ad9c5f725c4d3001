// SPDX-License-Identifier: MIT
// The About box: the program's icon, name and version, and what it is for.
#pragma once

#include <QDialog>

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
