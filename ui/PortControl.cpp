// The port button: opens the COM port chosen in the list, or closes the open one.
#include "xq520Dlg.h"

#include "ChipLink.h"
#include "MessageBox.h"
#include "Strings.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

void Cxq520Dlg::OnOpenClosePort() {
    const int portNumber = m_portList->currentIndex() + 1;
    if (m_port.IsOpen()) {
        UpdateTitle(0);
        EnableCommandButtons(false);
        m_port.Close();
        m_portButton->setText(QStringLiteral("打开串口(&C)"));
        m_led->setPixmap(m_ledOff);
        return;
    }
    try {
        m_port.Open(portNumber);
        UpdateTitle(portNumber);
        EnableCommandButtons(true);
        ChipLink::SetChipTimeouts(m_port);
        m_portButton->setText(QStringLiteral("关闭串口(&O)"));
        m_led->setPixmap(m_ledOn);
    } catch (const CSerialException& e) {
        // Back to the closed state before the box shows; caption and LED never changed.
        m_port.Close();
        UpdateTitle(0);
        EnableCommandButtons(false);
        AppMessageBox(this, QStringLiteral("打开串口 %1 失败\n%2")
                                .arg(QString::number(portNumber),
                                     QString::fromStdWString(e.GetErrorMessage())));
    }
}
