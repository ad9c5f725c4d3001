// SPDX-License-Identifier: MIT
// The main window: built from template 102, its start state, title, button enabling, and the
// window's own behaviour (keys, moving by the free area, the About menu).
#include "xq520Dlg.h"

#include "AboutDlg.h"
#include "DialogBuilder.h"
#include "DialogTemplates.h"
#include "MultiLineEdit.h"
#include "MyEdit.h"
#include "Strings.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QToolTip>
#include <QWindow>

namespace {

constexpr int kPortCount = 32;
constexpr int kTipWidth = 200;    // pixels; longer tips wrap
constexpr int kTipWakeUpMs = 400; // pointer at rest this long before a tip shows
constexpr int kTipShowMs = 4000;

// Tip delay, and the port list dropping down below its box as a plain list.
class CDialogStyle : public QProxyStyle {
public:
    explicit CDialogStyle(const QString& base) : QProxyStyle(base) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        switch (hint) {
        case SH_ToolTip_WakeUpDelay:
            return kTipWakeUpMs;
        case SH_ComboBox_Popup:
            return 0;
        default:
            return QProxyStyle::styleHint(hint, option, widget, returnData);
        }
    }
};

// One style for every window of the application, so that it outlives all of their controls.
QStyle* DialogStyle() {
    static QPointer<QStyle> style;
    if (!style) {
        style = new CDialogStyle(QApplication::style()->name());
        style->setParent(qApp);
    }
    return style;
}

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

// Where a left press moves the window and a right press offers the About item: the dialog's own
// area, group boxes and labels (the LED too), and controls that are disabled.
bool IsFreeArea(const QWidget* child) {
    return child == nullptr || qobject_cast<const QGroupBox*>(child) ||
           qobject_cast<const QLabel*>(child) || !child->isEnabled();
}

} // namespace

Cxq520Dlg::Cxq520Dlg(QWidget* parent) : QDialog(parent) {
    Res::InitResources();
    m_appIcon = QIcon(QString::fromLatin1(Res::kIconApp));
    BuildFromTemplate();
    InitDialog();
    ConnectControls();
}

// The port closes with m_port, whatever state the window is in.
Cxq520Dlg::~Cxq520Dlg() = default;

QWidget* Cxq520Dlg::GetDlgItem(int id) const {
    return findChild<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

void Cxq520Dlg::BuildFromTemplate() {
    // A window of its own with a taskbar button; fixed size, no minimise or maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    BuildDialog(this, Res::MainDialogTemplate(), DialogStyle());

    m_portList = Item<QComboBox>(this, 1000);
    m_led = Item<QLabel>(this, 1021);
    m_portButton = Item<QPushButton>(this, 1001);
    m_log = Item<CMyEdit>(this, 1023);
    m_versionButton = Item<QPushButton>(this, 1003);
    m_testButton = Item<QPushButton>(this, 1004);
    m_testValue = Item<QLineEdit>(this, 1008);
    m_modeButton = Item<QPushButton>(this, 1006);
    m_modeValue = Item<QLineEdit>(this, 1022);
    m_intStatusButton = Item<QPushButton>(this, 1007);
    m_diskButton = Item<QPushButton>(this, 1009);
    m_diskReadyButton = Item<QPushButton>(this, 1010);
    m_createButton = Item<QPushButton>(this, 1012);
    m_createName = Item<QLineEdit>(this, 1011);
    m_openButton = Item<QPushButton>(this, 1015);
    m_openName = Item<QLineEdit>(this, 1013);
    m_offsetButton = Item<QPushButton>(this, 1020);
    m_offsetValue = Item<QLineEdit>(this, 1019);
    m_readButton = Item<QPushButton>(this, 1017);
    m_readCount = Item<QLineEdit>(this, 1018);
    m_writeButton = Item<QPushButton>(this, 1014);
    m_writeData = Item<QPlainTextEdit>(this, 1024);
    m_writeGroup = Item<QGroupBox>(this, 1025);
    m_closeFileButton = Item<QPushButton>(this, 1016);
}

void Cxq520Dlg::InitDialog() {
    // The About item lives in the context menu of the free area (contextMenuEvent).
    UpdateTitle(0);
    EnableCommandButtons(false);

    const struct {
        QPushButton* button;
        QString text;
    } tips[] = {
        {m_versionButton, QStringLiteral("获取固件版本号")},
        {m_testButton, QStringLiteral("写入测试数据 返回测试数据按位取反")},
        {m_modeButton, QStringLiteral("3为SD卡模式 6为U盘模式")},
        {m_intStatusButton, QStringLiteral("获取中断状态")},
        {m_diskButton, QStringLiteral("检测磁盘连接状态 该命令不支持SD卡模式")},
        {m_diskReadyButton, QStringLiteral("检测磁盘是否准备就绪 并返回磁盘信息")},
        {m_createButton, QStringLiteral("创建文件 只演示根目录下创建文件 文件名必须为8+3格式 "
                                        "字母必须大写 文件名例子： \\ABC.TXT")},
        {m_openButton, QStringLiteral("打开文件 只演示根目录下打开文件 文件名必须为8+3格式 "
                                      "字母必须大写 文件名例子： \\ABC.TXT")},
        {m_offsetButton, QStringLiteral("设置读写文件的偏移指针 0-0xffffffff")},
        {m_writeButton,
         QStringLiteral("按字节方式写文件 每次最多写入 %1 字节").arg(kMaxTransferBytes)},
        {m_readButton,
         QStringLiteral("按字节方式读文件 每次最多读入 %1 字节").arg(kMaxTransferBytes)},
        {m_closeFileButton, QStringLiteral("关闭文件")},
    };
    for (const auto& tip : tips) {
        tip.button->setToolTip(TipText(tip.text));
        tip.button->setToolTipDuration(kTipShowMs);
    }

    setWindowIcon(m_appIcon);
    m_pPort = &m_port;

    const struct {
        QLineEdit* field;
        int limit;
    } limits[] = {{m_testValue, 2}, {m_modeValue, 2},    {m_createName, 13},
                  {m_openName, 13}, {m_offsetValue, 10}, {m_readCount, 10}};
    for (const auto& l : limits)
        l.field->setMaxLength(l.limit);
    static_cast<CMultiLineEdit*>(m_writeData)->SetLimitText(kMaxTransferBytes);

    m_testValue->setText(QStringLiteral("55"));
    m_modeValue->setText(QStringLiteral("6"));
    m_offsetValue->setText(QStringLiteral("0"));
    m_readCount->setText(QStringLiteral("1"));

    // Unsorted, so item i always stands for COM i + 1.
    for (int n = 1; n <= kPortCount; ++n)
        m_portList->addItem(QStringLiteral("COM %1").arg(n));
    m_portList->setCurrentIndex(0);

    m_ledOff = QPixmap(QString::fromLatin1(Res::kIconLedOff));
    m_ledOn = QPixmap(QString::fromLatin1(Res::kIconLedOn));
    m_led->setPixmap(m_ledOff);
    m_led->resize(m_ledOff.size());

    m_portButton->setFocus();
}

void Cxq520Dlg::ConnectControls() {
    connect(m_portButton, &QPushButton::clicked, this, &Cxq520Dlg::OnOpenClosePort);
    connect(m_versionButton, &QPushButton::clicked, this, &Cxq520Dlg::OnGetVersion);
    connect(m_testButton, &QPushButton::clicked, this, &Cxq520Dlg::OnTestCommand);
    connect(m_modeButton, &QPushButton::clicked, this, &Cxq520Dlg::OnSetMode);
    connect(m_intStatusButton, &QPushButton::clicked, this, &Cxq520Dlg::OnIntStatus);
    connect(m_diskReadyButton, &QPushButton::clicked, this, &Cxq520Dlg::OnCheckDiskReady);
    connect(m_diskButton, &QPushButton::clicked, this, &Cxq520Dlg::OnCheckDisk);
    connect(m_createButton, &QPushButton::clicked, this, &Cxq520Dlg::OnCreateFile);
    connect(m_openButton, &QPushButton::clicked, this, &Cxq520Dlg::OnOpenFile);
    connect(m_offsetButton, &QPushButton::clicked, this, &Cxq520Dlg::OnSetOffset);
    connect(m_readButton, &QPushButton::clicked, this, &Cxq520Dlg::OnReadData);
    connect(m_writeButton, &QPushButton::clicked, this, &Cxq520Dlg::OnWriteData);
    connect(m_closeFileButton, &QPushButton::clicked, this, &Cxq520Dlg::OnCloseFile);
    connect(m_writeData, &QPlainTextEdit::textChanged, this, &Cxq520Dlg::OnWriteDataChange);
    connect(Item<QPushButton>(this, 1026), &QPushButton::clicked, m_log, &CMyEdit::ClearLog);
    for (QPushButton* button : findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly))
        button->installEventFilter(this);
}

void Cxq520Dlg::UpdateTitle(int portNumber) {
    const QString name = QString::fromLatin1(Res::kProgramName);
    const QString version = QString::fromLatin1(Res::kVersion);
    if (portNumber == 0)
        setWindowTitle(QStringLiteral("%1 v%2").arg(name, version));
    else
        setWindowTitle(QStringLiteral("%1 v%2 - COM%3(9600,8,N,1)")
                           .arg(name, version, QString::number(portNumber)));
}

void Cxq520Dlg::EnableCommandButtons(bool enable) {
    for (QPushButton* button : {m_testButton, m_modeButton, m_versionButton, m_intStatusButton,
                                m_diskButton, m_diskReadyButton, m_createButton, m_openButton,
                                m_offsetButton, m_writeButton, m_readButton, m_closeFileButton})
        button->setEnabled(enable);
}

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
    QAction* about = menu.addAction(QString::fromUtf8(Res::kAboutItem));
    if (menu.exec(event->globalPos()) == about)
        ShowAbout();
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
