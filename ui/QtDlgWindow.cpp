// SPDX-License-Identifier: MIT
// Each CDlgWindow operation as the one Qt call it stands for.
#include "QtDlgWindow.h"

#include "ControlIds.h"
#include "DlgTexts.h"
#include "LogStamp.h"
#include "MessageBox.h"
#include "MyEdit.h"
#include "Strings.h"
#include "xq520Dlg.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

// Carries out the dialog behaviour's requests on the Qt widgets. Controls are looked up by number
// through the dialog's GetDlgItem at every call and no widget pointer is kept, so the calls still
// work after the controls have moved into the scroll area. Text crosses between std::wstring and
// QString here. Both lamp images are loaded once, at construction.
CQtDlgWindow::CQtDlgWindow(Cxq520Dlg& dialog)
    : m_dialog(dialog), m_ledOff(QString::fromLatin1(Res::kIconLedOff)),
      m_ledOn(QString::fromLatin1(Res::kIconLedOn)) {}

// Tries one widget class after another, since each keeps its text under a different property.
// qobject_cast gives null for a null item, so an unknown id or another kind of widget falls
// through to an empty string.
std::wstring CQtDlgWindow::ItemText(int id) const {
    QWidget* item = m_dialog.GetDlgItem(id);
    QString text;
    if (auto* edit = qobject_cast<QLineEdit*>(item))
        text = edit->text();
    else if (auto* multi = qobject_cast<QPlainTextEdit*>(item))
        text = multi->toPlainText(); // line breaks as "\n"
    else if (auto* button = qobject_cast<QAbstractButton*>(item))
        text = button->text();
    else if (auto* group = qobject_cast<QGroupBox*>(item))
        text = group->title();
    else if (auto* label = qobject_cast<QLabel*>(item))
        text = label->text();
    else if (auto* list = qobject_cast<QComboBox*>(item))
        text = list->currentText();
    return text.toStdWString();
}

// Follows the same chain as ItemText but without the combo box: text set on a list, or on an id
// that is not found, is dropped silently.
void CQtDlgWindow::SetItemText(int id, const std::wstring& text) {
    QWidget* item = m_dialog.GetDlgItem(id);
    const QString value = QString::fromStdWString(text);
    if (auto* edit = qobject_cast<QLineEdit*>(item))
        edit->setText(value);
    else if (auto* multi = qobject_cast<QPlainTextEdit*>(item))
        multi->setPlainText(value);
    else if (auto* button = qobject_cast<QAbstractButton*>(item))
        button->setText(value);
    else if (auto* group = qobject_cast<QGroupBox*>(item))
        group->setTitle(value);
    else if (auto* label = qobject_cast<QLabel*>(item))
        label->setText(value);
}

void CQtDlgWindow::FocusItem(int id) {
    if (QWidget* item = m_dialog.GetDlgItem(id))
        item->setFocus();
}

void CQtDlgWindow::EnableItem(int id, bool enable) {
    if (QWidget* item = m_dialog.GetDlgItem(id))
        item->setEnabled(enable);
}

// Returns only when the user has closed the box. The leading :: is needed because the plain name
// would find this one-argument member instead of the free function.
void CQtDlgWindow::AppMessageBox(const std::wstring& text) {
    ::AppMessageBox(&m_dialog, QString::fromStdWString(text));
}

std::wstring CQtDlgWindow::AppendLogStamp() {
    // The stamp made once, so that the log file gets the very text the pane shows.
    const std::wstring stamp = LogStamp();
    m_dialog.Log()->AppendLogText(QString::fromStdWString(stamp));
    return stamp;
}

void CQtDlgWindow::AppendLogText(const std::wstring& text) {
    m_dialog.Log()->AppendLogText(QString::fromStdWString(text));
}

void CQtDlgWindow::ClearLog() {
    m_dialog.Log()->ClearLog();
}

void CQtDlgWindow::SetTitle(const std::wstring& title) {
    m_dialog.setWindowTitle(QString::fromStdWString(title));
}

// The label is resized to the image it shows, so neither image is clipped or leaves a margin if
// their sizes differ.
void CQtDlgWindow::SetLamp(bool lit) {
    if (auto* led = qobject_cast<QLabel*>(m_dialog.GetDlgItem(DlgId::kLed))) {
        const QPixmap& image = lit ? m_ledOn : m_ledOff;
        led->setPixmap(image);
        led->resize(image.size());
    }
}

// The index counts from 0, so COM1 is 0 and COM3 is 2. A result of -1 means that nothing is
// selected or that the list was not found, and callers must check for it before adding 1.
int CQtDlgWindow::PortSelection() const {
    auto* list = qobject_cast<QComboBox*>(m_dialog.GetDlgItem(DlgId::kPortList));
    return list != nullptr ? list->currentIndex() : -1;
}

// Runs a modal file dialog. An empty path means the user cancelled.
std::filesystem::path CQtDlgWindow::AskLogFile() {
    // The file is appended to, never replaced: no question about overwriting it.
    const QString filter =
        QString::fromWCharArray(Text(TextId::kLogFileKind)) + QStringLiteral(" (*.log *.txt);;") +
        QString::fromWCharArray(Text(TextId::kAnyFileKind)) + QStringLiteral(" (*)");
    const QString file =
        QFileDialog::getSaveFileName(&m_dialog, QString::fromStdWString(Text(TextId::kLogFileItem)),
                                     QString(), filter, nullptr, QFileDialog::DontConfirmOverwrite);
    // encodeName turns the name into the bytes Qt itself uses for file names, so names outside
    // ASCII reach the path in the same encoding.
    return file.isEmpty() ? std::filesystem::path()
                          : std::filesystem::path(QFile::encodeName(file).toStdString());
}
