// SPDX-License-Identifier: MIT
// The main window: built from template 102, its start state, title, button enabling, and the
// window's own behaviour (keys, moving by the free area, the About menu).
#include "xq520Dlg.h"

#include "AboutDlg.h"
#include "ControlIds.h"
#include "DialogBuilder.h"
#include "DialogStyle.h"
#include "DialogTemplates.h"
#include "DlgTexts.h"
#include "MultiLineEdit.h"
#include "MyEdit.h"
#include "QtDlgWindow.h"
#include "Strings.h"
#include "ToolkitTranslation.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QToolTip>
#include <QWindow>

namespace {

constexpr int kTipWidth = 200; // pixels; longer tips wrap
constexpr int kTipShowMs = 4000;

// A tip wider than kTipWidth is set as a block of that width, so that it wraps.
QString TipText(const QString& text) {
    if (QFontMetrics(QToolTip::font()).horizontalAdvance(text) <= kTipWidth)
        return text;
    return QStringLiteral("<table width=\"%1\"><tr><td>%2</td></tr></table>")
        .arg(QString::number(kTipWidth), text.toHtmlEscaped());
}

template <class T> T* Item(const Cxq520Dlg* dialog, int id) {
    return qobject_cast<T*>(dialog->GetDlgItem(id));
}

} // namespace

Cxq520Dlg::Cxq520Dlg(QWidget* parent) : QDialog(parent) {
    Res::InitResources();
    InstallToolkitTranslation();
    m_appIcon = QIcon(QString::fromLatin1(Res::kIconApp));
    BuildFromTemplate();
    m_window = std::make_unique<CQtDlgWindow>(*this);
    m_behaviour = std::make_unique<CDlgBehaviour>(*m_window, m_port);
    InitDialog();
    ConnectControls();
}

// The port closes with m_port, whatever state the window is in.
Cxq520Dlg::~Cxq520Dlg() = default;

QWidget* Cxq520Dlg::GetDlgItem(int id) const {
    const QWidget* holder = m_page != nullptr ? m_page : this;
    return holder->findChild<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

// The dialog's own area (or the page of controls in a scroll area), group boxes and labels (the
// LED too), and controls that are disabled.
bool Cxq520Dlg::IsFreeArea(const QWidget* child) const {
    return child == nullptr || (m_page != nullptr && child == m_page) ||
           (m_scroller != nullptr && child == m_scroller->viewport()) ||
           qobject_cast<const QGroupBox*>(child) || qobject_cast<const QLabel*>(child) ||
           !child->isEnabled();
}

void Cxq520Dlg::BuildFromTemplate() {
    // A window of its own with a taskbar button; fixed size, no minimise or maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    BuildDialog(this, Res::MainDialogTemplate(), DialogStyle());
    m_clientSize = m_describedSize = size();

    m_log = Item<CMyEdit>(this, DlgId::kLog);
}

// What only a Qt window does at start (tips, limits, the list's items, the icon); then the start
// state, which is the behaviour's.
void Cxq520Dlg::InitDialog() {
    // The About item lives in the context menu of the free area (contextMenuEvent).
    for (const CDlgBehaviour::Tip& tip : CDlgBehaviour::CommandTips()) {
        QWidget* button = GetDlgItem(tip.id);
        button->setToolTip(TipText(QString::fromStdWString(tip.text)));
        button->setToolTipDuration(kTipShowMs);
    }
    setWindowIcon(m_appIcon);

    for (const CDlgBehaviour::FieldLimit& l : CDlgBehaviour::FieldLimits()) {
        if (auto* field = Item<QLineEdit>(this, l.id))
            field->setMaxLength(l.limit);
        else if (auto* multi = dynamic_cast<CMultiLineEdit*>(GetDlgItem(l.id)))
            multi->SetLimitText(l.limit);
    }

    // Unsorted, so item i always stands for COM i + 1.
    auto* portList = Item<QComboBox>(this, DlgId::kPortList);
    for (int n = 1; n <= CDlgBehaviour::kPortCount; ++n)
        portList->addItem(QString::fromStdWString(CDlgBehaviour::PortListItem(n)));
    portList->setCurrentIndex(0);

    m_behaviour->InitDialog();
}

void Cxq520Dlg::ConnectControls() {
    using namespace DlgId;
    const struct {
        int id;
        void (Cxq520Dlg::*handler)();
    } buttons[] = {
        {kPortButton, &Cxq520Dlg::OnOpenClosePort},
        {kVersionButton, &Cxq520Dlg::OnGetVersion},
        {kTestButton, &Cxq520Dlg::OnTestCommand},
        {kModeButton, &Cxq520Dlg::OnSetMode},
        {kIntStatusButton, &Cxq520Dlg::OnIntStatus},
        {kDiskReadyButton, &Cxq520Dlg::OnCheckDiskReady},
        {kDiskButton, &Cxq520Dlg::OnCheckDisk},
        {kCreateButton, &Cxq520Dlg::OnCreateFile},
        {kOpenButton, &Cxq520Dlg::OnOpenFile},
        {kOffsetButton, &Cxq520Dlg::OnSetOffset},
        {kReadButton, &Cxq520Dlg::OnReadData},
        {kWriteButton, &Cxq520Dlg::OnWriteData},
        {kCloseFileButton, &Cxq520Dlg::OnCloseFile},
        {kClearButton, &Cxq520Dlg::OnClearLog},
    };
    for (const auto& b : buttons)
        connect(Item<QPushButton>(this, b.id), &QPushButton::clicked, this, b.handler);
    connect(Item<QPlainTextEdit>(this, kWriteData), &QPlainTextEdit::textChanged, this,
            &Cxq520Dlg::OnWriteDataChange);
    for (QPushButton* button : findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly))
        button->installEventFilter(this);
}

void Cxq520Dlg::UpdateTitle(int portNumber) {
    m_behaviour->UpdateTitle(portNumber);
}

void Cxq520Dlg::EnableCommandButtons(bool enable) {
    m_behaviour->EnableCommandButtons(enable);
}

// clang-format off
void Cxq520Dlg::OnOpenClosePort() { m_behaviour->OnOpenClosePort(); }
void Cxq520Dlg::OnGetVersion() { m_behaviour->OnGetVersion(); }
void Cxq520Dlg::OnTestCommand() { m_behaviour->OnTestCommand(); }
void Cxq520Dlg::OnSetMode() { m_behaviour->OnSetMode(); }
void Cxq520Dlg::OnIntStatus() { m_behaviour->OnIntStatus(); }
void Cxq520Dlg::OnCheckDisk() { m_behaviour->OnCheckDisk(); }
void Cxq520Dlg::OnCheckDiskReady() { m_behaviour->OnCheckDiskReady(); }
void Cxq520Dlg::OnCreateFile() { m_behaviour->OnCreateFile(); }
void Cxq520Dlg::OnOpenFile() { m_behaviour->OnOpenFile(); }
void Cxq520Dlg::OnSetOffset() { m_behaviour->OnSetOffset(); }
void Cxq520Dlg::OnWriteData() { m_behaviour->OnWriteData(); }
void Cxq520Dlg::OnReadData() { m_behaviour->OnReadData(); }
void Cxq520Dlg::OnCloseFile() { m_behaviour->OnCloseFile(); }
void Cxq520Dlg::OnWriteDataChange() { m_behaviour->OnWriteDataChange(); }
void Cxq520Dlg::OnClearLog() { m_behaviour->OnClearLog(); }
void Cxq520Dlg::OnToggleLineView() { m_behaviour->OnToggleLineView(); }
void Cxq520Dlg::OnLogFileItem() { m_behaviour->OnLogFileItem(); }
// clang-format on

void Cxq520Dlg::ShowAbout() {
    CAboutDlg about(this);
    about.exec();
}

// Enter never ends the window (the log would be lost): it presses a focused push button and is
// otherwise dropped. The write field takes its own Enter as a line break before this.
void Cxq520Dlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        auto* button = qobject_cast<QPushButton*>(focusWidget());
        if (button && button->isEnabled())
            button->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Cxq520Dlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !IsFreeArea(childAt(event->position().toPoint()))) {
        QDialog::mousePressEvent(event);
        return;
    }
    // The window manager moves the window where it can; elsewhere the window follows by hand.
    QWindow* window = windowHandle();
    if (window && window->startSystemMove())
        return;
    m_dragging = true;
    m_dragOffset = event->globalPosition().toPoint() - pos();
    event->accept();
}

void Cxq520Dlg::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging) {
        QDialog::mouseMoveEvent(event);
        return;
    }
    move(event->globalPosition().toPoint() - m_dragOffset);
    event->accept();
}

void Cxq520Dlg::mouseReleaseEvent(QMouseEvent* event) {
    if (m_dragging && event->button() == Qt::LeftButton) {
        m_dragging = false;
        event->accept();
        return;
    }
    QDialog::mouseReleaseEvent(event);
}

void Cxq520Dlg::contextMenuEvent(QContextMenuEvent* event) {
    if (event->reason() == QContextMenuEvent::Mouse && !IsFreeArea(childAt(event->pos()))) {
        event->ignore();
        return;
    }
    QMenu menu(this);
    QAction* about = menu.addAction(QString::fromWCharArray(Text(TextId::kAboutItem)));
    // Below About, as the Win32 window's system menu has them.
    QAction* bytes = menu.addAction(QString::fromStdWString(Text(TextId::kShowBytesItem)));
    bytes->setCheckable(true);
    bytes->setChecked(m_behaviour->LineViewOn());
    QAction* logFile = menu.addAction(QString::fromStdWString(Text(TextId::kLogFileItem)));
    logFile->setCheckable(true);
    logFile->setChecked(m_behaviour->LogFileOpen());
    QAction* otherLang = menu.addAction(QString::fromWCharArray(Text(TextId::kOtherLangItem)));
    otherLang->setCheckable(true);
    otherLang->setChecked(CDlgBehaviour::OtherLangNextStart());
    QAction* chosen = menu.exec(event->globalPos());
    if (chosen == about)
        ShowAbout();
    else if (chosen == bytes)
        OnToggleLineView();
    else if (chosen == logFile)
        OnLogFileItem();
    else if (chosen == otherLang)
        m_behaviour->OnOtherLangItem();
}

void Cxq520Dlg::closeEvent(QCloseEvent* event) {
    m_dragging = false;
    QDialog::closeEvent(event);
}

// A disabled button swallows mouse input (Qt avoids click-through); here it is free area like the
// rest of the window, so its presses move the window and its right click offers the About item.
bool Cxq520Dlg::eventFilter(QObject* watched, QEvent* event) {
    auto* button = qobject_cast<QPushButton*>(watched);
    if (!button || button->isEnabled())
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        QMouseEvent mapped(event->type(), button->mapTo(this, mouse->position()),
                           mouse->scenePosition(), mouse->globalPosition(), mouse->button(),
                           mouse->buttons(), mouse->modifiers());
        if (event->type() == QEvent::MouseButtonPress)
            mousePressEvent(&mapped);
        else if (event->type() == QEvent::MouseMove)
            mouseMoveEvent(&mapped);
        else
            mouseReleaseEvent(&mapped);
        return true;
    }
    case QEvent::ContextMenu: {
        const auto* menu = static_cast<QContextMenuEvent*>(event);
        QContextMenuEvent mapped(menu->reason(), button->mapTo(this, menu->pos()),
                                 menu->globalPos());
        contextMenuEvent(&mapped);
        return true;
    }
    default:
        return QDialog::eventFilter(watched, event);
    }
}
