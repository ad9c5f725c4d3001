// SPDX-License-Identifier: MIT
// The main window: the port group, the chip, disk and file buttons, and the log pane.
#pragma once

#include "SerialPort.h"

#include <QDialog>
#include <QIcon>
#include <QPixmap>

#include <cstdint>
#include <string>

class CMyEdit;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class Cxq520Dlg : public QDialog {
    Q_OBJECT
public:
    explicit Cxq520Dlg(QWidget* parent = nullptr);

    // The most bytes one press of the read button asks for, and the write field's limit; the
    // tooltips of both transfer buttons name it.
    static constexpr int kMaxTransferBytes = 1024;
    ~Cxq520Dlg() override;

    // "xq520dbg v1.0" for 0, "xq520dbg v1.0 - COMn(9600,8,N,1)" for port n.
    void UpdateTitle(int portNumber);
    // The twelve command buttons, in the order 1004, 1006, 1003, 1007, 1009, 1010, 1012, 1015,
    // 1020, 1014, 1017, 1016; nothing else changes.
    void EnableCommandButtons(bool enable);
    // The control with this identifier (its objectName), or nullptr.
    QWidget* GetDlgItem(int id) const;
    CMyEdit* Log() const { return m_log; }
    CSerialPort& Port() { return m_port; }

    // Port control.
    void OnOpenClosePort();
    // Chip and disk actions.
    void OnGetVersion();
    void OnTestCommand();
    void OnSetMode();
    void OnIntStatus();
    void OnCheckDisk();
    void OnCheckDiskReady();
    // File actions.
    void OnCreateFile();
    void OnOpenFile();
    void OnSetOffset();
    void OnWriteData();
    void OnReadData();
    void OnCloseFile();
    void OnWriteDataChange();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildFromTemplate();
    void InitDialog();
    void ConnectControls();
    void ShowAbout();

    // The action convention shared by the twelve chip actions: runs call (the ChipLink calls
    // only) catching CSerialException; false or an exception shows its message box and returns
    // false. serialFormat is "串口操作：%s" (or the echo test's variant).
    template <class Call> bool RunChipCall(Call&& call, const wchar_t* serialFormat = nullptr);
    // One stamped line in the log.
    void LogLine(const QString& line);
    void CreateOrOpenFile(QLineEdit* field, bool create);

    // Members in the order the window owns them.
    QIcon m_appIcon;
    QComboBox* m_portList = nullptr;          // 1000
    CSerialPort m_port;                       // closed until the port button opens it
    CSerialPort* m_pPort = &m_port;           // the port link the actions use
    QLabel* m_led = nullptr;                  // 1021
    QPixmap m_ledOff;                         // icon 130
    QPixmap m_ledOn;                          // icon 131
    QPushButton* m_portButton = nullptr;      // 1001
    CMyEdit* m_log = nullptr;                 // 1023
    QPushButton* m_versionButton = nullptr;   // 1003
    QPushButton* m_testButton = nullptr;      // 1004
    QLineEdit* m_testValue = nullptr;         // 1008
    QPushButton* m_modeButton = nullptr;      // 1006
    QLineEdit* m_modeValue = nullptr;         // 1022
    QPushButton* m_intStatusButton = nullptr; // 1007
    QPushButton* m_diskButton = nullptr;      // 1009
    QPushButton* m_diskReadyButton = nullptr; // 1010
    QPushButton* m_createButton = nullptr;    // 1012
    QLineEdit* m_createName = nullptr;        // 1011
    QPushButton* m_openButton = nullptr;      // 1015
    QLineEdit* m_openName = nullptr;          // 1013
    QPushButton* m_offsetButton = nullptr;    // 1020
    QLineEdit* m_offsetValue = nullptr;       // 1019
    QPushButton* m_readButton = nullptr;      // 1017
    QLineEdit* m_readCount = nullptr;         // 1018
    QPushButton* m_writeButton = nullptr;     // 1014
    QPlainTextEdit* m_writeData = nullptr;    // 1024
    QGroupBox* m_writeGroup = nullptr;        // 1025
    QPushButton* m_closeFileButton = nullptr; // 1016

    QPoint m_dragOffset;
    bool m_dragging = false;
};
