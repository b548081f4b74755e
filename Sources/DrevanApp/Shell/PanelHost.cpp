#include "DrevanApp/Shell/PanelHost.h"

#include "DrevanApp/Shell/PopupPlacement.h"
#include "DrevanApp/Shell/ScreenAreas.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace drevan {

namespace {
// A click on the tray icon first closes an open popup (a click outside it), then arrives as an activation:
// an activation this soon after closing is that same click.
constexpr qint64 kSameClickMs = 250;
} // namespace

PanelHost::PanelHost(PanelStruts& panels)
    : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint), panels_(panels) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedWidth(kWidth);
    setWindowTitle(QStringLiteral("tarnwick"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void PanelHost::setContent(QWidget* content) {
    if (content_ == content)
        return;
    delete content_;
    content_ = content;
    if (content_) {
        content_->setParent(this);
        layout()->addWidget(content_);
    }
}

void PanelHost::toggle(std::optional<QRect> anchor) {
    if (isVisible()) {
        close();
        return;
    }
    if (sinceHidden_.isValid() && sinceHidden_.elapsed() < kSameClickMs)
        return;
    showAt(anchor);
}

void PanelHost::showAt(std::optional<QRect> anchor) {
    adjustSize();
    const QPoint pointer = QCursor::pos();
    QScreen* screen =
        anchor ? QGuiApplication::screenAt(anchor->center()) : QGuiApplication::screenAt(pointer);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    QRect available(0, 0, 1024, 768);
    if (screen) {
        // Clear of the panel the click came from, on whichever monitor: with several, Qt's available area
        // is the whole screen.
        const std::optional<PanelStruts::Reading> panels = panels_.read();
        available = panels ? clearOfPanels(screenArea(*screen), *panels) : screen->availableGeometry();
    }
    placement_ = {anchor, pointer, available};
    setGeometry(popupGeometry(QSize(kWidth, sizeHint().height()), placement_.anchor, placement_.pointer,
                              placement_.available));
    focusFirstControl();
    // Laid out and placed first, shown last.
    show();
    raise();
    activateWindow();
}

void PanelHost::focusFirstControl() {
    // A popup that opens gives the keyboard focus to the control that last had it, or to none: with none, a
    // screen reader announces nothing until Tab is pressed. The panel opens on its first control every time,
    // as a dialog does. Set while the window is hidden, the focus is the window's to hand over as it shows.
    for (QWidget* widget = nextInFocusChain(); widget != this; widget = widget->nextInFocusChain()) {
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && widget->isVisibleTo(this) &&
            isAncestorOf(widget)) {
            widget->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void PanelHost::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    emit panelShown();
}

void PanelHost::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    pressedOutside_ = false;
    sinceHidden_.start();
    emit panelClosed();
}

void PanelHost::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The content grew or shrank while open (an error line, an editor): the window grows from its top-left
    // corner, so it is placed again by the same rule, or it would run off a screen edge.
    if (!isVisible())
        return;
    const QRect placed =
        popupGeometry(event->size(), placement_.anchor, placement_.pointer, placement_.available);
    if (placed.topLeft() != pos())
        move(placed.topLeft());
}

void PanelHost::mousePressEvent(QMouseEvent* event) {
    // A press outside closes the panel, but only once its button comes up: the panel's pointer grab then
    // still holds, so the release stays here too. Closed on the press, the release would go to whatever lies
    // under the pointer; on the tray item, the host takes it for a click and activates the item, which
    // opens the panel again as soon as that comes later than the same-click window.
    if (!rect().contains(event->position().toPoint())) {
        pressedOutside_ = true;
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void PanelHost::mouseReleaseEvent(QMouseEvent* event) {
    if (pressedOutside_ && event->buttons() == Qt::NoButton) {
        pressedOutside_ = false;
        event->accept();
        close();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void PanelHost::keyPressEvent(QKeyEvent* event) {
    // Escape that the content did not take closes the panel.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace drevan
