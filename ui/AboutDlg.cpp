// SPDX-License-Identifier: MIT
// The About box, built from template 100.
#include "AboutDlg.h"

#include "ControlIds.h"
#include "DialogBuilder.h"
#include "DialogTemplates.h"
#include "Strings.h"
#include "Texts.h"

#include <QLabel>
#include <QPushButton>

// Builds the controls from the template, then finds them by object name to fill in the name,
// version and description and to make the button close the dialog. BuildDialog has to come before
// the lookups, since it creates the controls and gives them those names.
CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    Res::InitResources();
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    BuildDialog(this, Res::AboutDialogTemplate());
    if (auto* name = findChild<QLabel*>(QString::number(DlgId::kAboutName)))
        name->setText(QStringLiteral("%1 v%2").arg(QString::fromLatin1(Res::kProgramName),
                                                   QString::fromLatin1(Res::kVersion)));
    if (auto* line = findChild<QLabel*>(QString::number(DlgId::kAboutLine)))
        line->setText(QString::fromWCharArray(Text(TextId::kAboutLine)));
    // Object names are the template's identifiers written as text, hence "1".
    if (auto* ok = findChild<QPushButton*>(QStringLiteral("1"))) {
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        ok->setFocus();
    }
}
