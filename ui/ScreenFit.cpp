// SPDX-License-Identifier: MIT
// The main window on a screen smaller than itself: its controls in a scroll area, the window
// within the screen's available area.
#include "xq520Dlg.h"

#include "ControlIds.h"
#include "DialogBuilder.h"
#include "DialogStyle.h"
#include "DialogTemplates.h"
#include "LayoutFit.h"
#include "WideLayout.h"

#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

void Cxq520Dlg::setVisible(bool visible) {
    // Before the dialog centres itself, so that it centres the size it will have.
    if (visible && !isVisible())
        FitToScreen();
    QDialog::setVisible(visible);
    if (visible && !m_watchingScreen && windowHandle() != nullptr) {
        m_watchingScreen = true;
        connect(windowHandle(), &QWindow::screenChanged, this, &Cxq520Dlg::FitToScreen);
    }
}

void Cxq520Dlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The window manager's frame is known only once the window is up; fit again with it.
    QTimer::singleShot(0, this, &Cxq520Dlg::FitToScreen);
}

void Cxq520Dlg::FitToScreen() {
    const QScreen* screen = this->screen();
    if (screen == nullptr)
        return;
    const QRect available = screen->availableGeometry();
    QMargins frame = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
    if (frame.isNull()) // not up yet: keep room for a title bar
        frame.setTop(style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this));
    const QSize room(available.width() - frame.left() - frame.right(),
                     available.height() - frame.top() - frame.bottom());
    if (m_scroller == nullptr) {
        const Res::Placement wide = Res::WideLayoutSize();
        const QSize wideSize = DialogUnits(font()).Rect(0, 0, wide.cx, wide.cy).size();
        const auto extent = [](QSize size) { return Res::Extent{size.width(), size.height()}; };
        const Res::Layout layout =
            Res::ChooseLayout(extent(m_describedSize), extent(wideSize), extent(room));
        const bool useWide = layout == Res::Layout::Wide;
        if (useWide != m_wide)
            PlaceControls(useWide);
        if (layout != Res::Layout::Scrolling)
            return;
        HoldControlsInScrollArea();
    }

    // As large as the controls need, scroll bars included where one direction does not fit.
    const int bar = m_scroller->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                                     m_scroller->verticalScrollBar());
    bool vertical = m_clientSize.height() > room.height();
    const bool horizontal = m_clientSize.width() + (vertical ? bar : 0) > room.width();
    vertical = vertical || (horizontal && m_clientSize.height() + bar > room.height());
    const QSize wanted(std::min(room.width(), m_clientSize.width() + (vertical ? bar : 0)),
                       std::min(room.height(), m_clientSize.height() + (horizontal ? bar : 0)));
    const QSize full(m_clientSize.width() + bar, m_clientSize.height() + bar);
    setMinimumSize(std::min(200, wanted.width()), std::min(150, wanted.height()));
    setMaximumSize(full);
    resize(wanted);

    // Back inside the available area where the window already stands partly outside it.
    if (isVisible()) {
        QPoint at = pos();
        at.setX(std::clamp(at.x(), available.left(),
                           std::max(available.left(), available.right() + 1 - frame.left() -
                                                          frame.right() - wanted.width())));
        at.setY(std::clamp(at.y(), available.top(),
                           std::max(available.top(), available.bottom() + 1 - frame.top() -
                                                         frame.bottom() - wanted.height())));
        if (at != pos())
            move(at);
    }
}

void Cxq520Dlg::PlaceControls(bool wide) {
    const Res::DialogTemplate& table = Res::MainDialogTemplate();
    const DialogUnits units(font());
    for (int i = 0; i < table.count; ++i) {
        const Res::ControlTemplate& c = table.controls[i];
        QWidget* w = findChild<QWidget*>(c.id != 0 ? QString::number(c.id)
                                                   : QString::fromLatin1(c.name ? c.name : ""),
                                         Qt::FindDirectChildrenOnly);
        if (w == nullptr)
            continue;
        const Res::Placement at =
            wide ? Res::WidePlacement(c) : Res::Placement{c.x, c.y, c.cx, c.cy};
        const QRect r = units.Rect(at.x, at.y, at.cx, at.cy);
        // A control the layout only moves keeps the size it was built with (a combo box's own
        // height, an icon's).
        if (at.cx == c.cx && at.cy == c.cy)
            w->move(r.topLeft());
        else
            w->setGeometry(r);
    }
    m_wide = wide;
    const Res::Placement size = Res::WideLayoutSize();
    m_clientSize = wide ? units.Rect(0, 0, size.cx, size.cy).size() : m_describedSize;
    setFixedSize(m_clientSize);
}

void Cxq520Dlg::HoldControlsInScrollArea() {
    QWidget* focus = focusWidget();
    // The Tab order, to restore after the move.
    QList<QWidget*> tabOrder;
    QWidget* const first = GetDlgItem(DlgId::kPortButton);
    for (QWidget* w = first;;) {
        if (w->parentWidget() == this && (w->focusPolicy() & Qt::TabFocus))
            tabOrder << w;
        w = w->nextInFocusChain();
        if (w == first)
            break;
    }

    m_page = new QWidget;
    m_page->setFixedSize(m_clientSize);
    // In stacking order, bottom first, so each lands on top of the ones before: the order holds.
    const QObjectList controls = children(); // a copy: each move takes one out of the list
    for (QObject* child : controls) {
        auto* control = qobject_cast<QWidget*>(child);
        if (control == nullptr || control->isWindow())
            continue;
        const bool hidden = control->isHidden();
        const QRect geometry = control->geometry();
        control->setParent(m_page);
        control->setGeometry(geometry);
        control->setVisible(!hidden);
    }
    for (int i = 1; i < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);

    m_scroller = new QScrollArea(this);
    m_scroller->setObjectName(QStringLiteral("scroller"));
    m_scroller->setFrameShape(QFrame::NoFrame);
    m_scroller->setFocusPolicy(Qt::NoFocus);
    m_scroller->setStyle(DialogStyle());
    for (QWidget* part : m_scroller->findChildren<QWidget*>())
        part->setStyle(DialogStyle());
    m_scroller->setWidget(m_page);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroller);
    if (focus != nullptr)
        focus->setFocus();
}
