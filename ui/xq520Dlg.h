// SPDX-License-Identifier: MIT
// The main window: the port group, the chip, disk and file buttons, and the log pane.
#pragma once

#include "DlgBehaviour.h"
#include "SerialPort.h"

#include <QDialog>
#include <QIcon>

#include <memory>

class CMyEdit;
class CQtDlgWindow;
class QScrollArea;

class Cxq520Dlg : public QDialog {
    Q_OBJECT
public:
    explicit Cxq520Dlg(QWidget* parent = nullptr);

    ~Cxq520Dlg() override;

    // "xq520dbg v1.0" for 0, "xq520dbg v1.0 - COMn(9600,8,N,1)" for port n.
    void UpdateTitle(int portNumber);
    // The twelve command buttons, in the order of DlgId::kCommandButtons; nothing else changes.
    void EnableCommandButtons(bool enable);
    // The control with this identifier (its objectName), or nullptr.
    QWidget* GetDlgItem(int id) const;
    // Before the window shows, fits it to its screen (FitToScreen).
    void setVisible(bool visible) override;
    CMyEdit* Log() const { return m_log; }
    CSerialPort& Port() { return m_port; }

    // The controls' handlers: each hands the press to the dialog's behaviour (CDlgBehaviour), where
    // what every button does is written once for every window.
    void OnOpenClosePort();
    void OnGetVersion();
    void OnTestCommand();
    void OnSetMode();
    void OnIntStatus();
    void OnCheckDisk();
    void OnCheckDiskReady();
    void OnCreateFile();
    void OnOpenFile();
    void OnSetOffset();
    void OnWriteData();
    void OnReadData();
    void OnCloseFile();
    void OnWriteDataChange();
    void OnClearLog();
    // The workbench's items in the free area's menu, below About.
    void OnToggleLineView();
    void OnLogFileItem();
    // What the command line asks beyond the described start state (WorkbenchStart.h).
    void ApplyStart(const WorkbenchStart& start) { m_behaviour->ApplyStart(start); }
    bool LineViewOn() const { return m_behaviour->LineViewOn(); }
    bool LogFileOpen() const { return m_behaviour->LogFileOpen(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildFromTemplate();
    void InitDialog();
    void ConnectControls();
    void ShowAbout();
    // Where the screen's available area is smaller than the window (a small laptop screen, a large
    // scale factor), the controls move into a scroll area and the window shrinks to the screen;
    // where it fits, nothing changes.
    void FitToScreen();
    void HoldControlsInScrollArea();
    // The controls where the template puts them, or where the wide layout does (res/WideLayout.h),
    // and the client size that goes with it.
    void PlaceControls(bool wide);
    // Where a left press moves the window and a right press offers the About item.
    bool IsFreeArea(const QWidget* child) const;

    // Destroyed in reverse order: the behaviour before the window it uses, the port (closing it)
    // after both.
    QIcon m_appIcon;
    CSerialPort m_port;       // closed until the port button opens it
    CMyEdit* m_log = nullptr; // 1023
    std::unique_ptr<CQtDlgWindow> m_window;
    std::unique_ptr<CDlgBehaviour> m_behaviour;

    QSize m_clientSize;                // the layout's size, fixed while the window fits
    QSize m_describedSize;             // the template's own
    bool m_wide = false;               // the wide layout, for a screen too short for the template
    QScrollArea* m_scroller = nullptr; // only on a screen too small for the window
    QWidget* m_page = nullptr;         // the controls' parent inside the scroll area
    bool m_watchingScreen = false;

    QPoint m_dragOffset;
    bool m_dragging = false;
};
