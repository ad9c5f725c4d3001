// SPDX-License-Identifier: MIT
// Handles the windows a press opens (message boxes, the About box, menus) from inside their own
// event loop, since a modal window blocks the test until it closes.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

// Calls handle for every popup or modal window that shows up while the probe lives; handle must
// close the window.
class ModalProbe : public QObject {
public:
    explicit ModalProbe(std::function<void(QWidget*)> handle) : m_handle(std::move(handle)) {
        connect(&m_timer, &QTimer::timeout, this, &ModalProbe::Poll);
        m_timer.start(5);
    }
    int Count() const { return m_count; }

private:
    void Poll() {
        QWidget* w = QApplication::activePopupWidget();
        if (!w)
            w = QApplication::activeModalWidget();
        if (!w || !w->isVisible())
            return;
        ++m_count;
        m_handle(w);
    }

    std::function<void(QWidget*)> m_handle;
    QTimer m_timer;
    int m_count = 0;
};

// Closes every message box with OK and keeps what it showed.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QWidget* owner = nullptr;
};

class MessageBoxProbe {
public:
    MessageBoxProbe()
        : m_probe([this](QWidget* w) {
              auto* box = qobject_cast<QMessageBox*>(w);
              if (!box) {
                  w->close();
                  return;
              }
              m_boxes.push_back({box->windowTitle(), box->text(), box->icon(),
                                 box->standardButtons(), box->parentWidget()});
              if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                  ok->click();
              else
                  box->reject();
          }) {}
    const std::vector<SeenBox>& Boxes() const { return m_boxes; }

private:
    std::vector<SeenBox> m_boxes;
    ModalProbe m_probe;
};
