#include "DrevanApp/Shell/PanelHost.h"

#include "DrevanApp/Shell/PopupPlacement.h"
#include "DrevanApp/Shell/ScreenAreas.h"
#include "DrevanApp/Theme/ContentScroller.h"

#include <QAccessible>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <utility>

namespace drevan {

namespace {
// A click on the tray icon first closes an open popup (a click outside it), then arrives as an activation:
// an activation this soon after closing is that same click.
constexpr qint64 kSameClickMs = 250;

// A point given in the units of a screen at `from` scale, in those of the same screen at `to`: its top-left
// corner stays the same point in pixels.
QPoint rescaled(QPoint point, QPoint origin, double from, double to) {
    const QPointF offset = QPointF(point - origin) * from / to;
    return origin + QPoint(int(std::lround(offset.x())), int(std::lround(offset.y())));
}
} // namespace

PanelHost::PanelHost(PanelStruts& panels)
    : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint), panels_(panels) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QStringLiteral("tarnwick"));
    // Screen readers name a window by its element: the panel is the app's timer, not its main window, which
    // is called tarnwick too.
    setAccessibleName(QStringLiteral("tarnwick timer"));
    resize(kWidth, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void PanelHost::setContent(QWidget* content, WholeContentScroller* scrolling,
                           std::function<void(int room)> fitRoom) {
    scrolling_ = scrolling;
    fitRoom_ = std::move(fitRoom);
    if (content_ == content)
        return;
    delete content_;
    content_ = content;
    if (content_)
        layout()->addWidget(content_);
}

bool PanelHost::event(QEvent* event) {
    // The content grew or shrank while open (an error line, an editor): the panel is placed again by the
    // same rule, at the new height, or it would run off a screen edge.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest)
        placeLater();
    return handled;
}

void PanelHost::placeLater() {
    if (placing_ || !isVisible())
        return;
    placing_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            placing_ = false;
            if (isVisible())
                place();
        },
        Qt::QueuedConnection);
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
    const QPoint pointer = QCursor::pos();
    QScreen* screen =
        anchor ? QGuiApplication::screenAt(anchor->center()) : QGuiApplication::screenAt(pointer);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    placement_ = {anchor, pointer, screen ? availableOn(*screen) : QRect(0, 0, 1024, 768), screen,
                  screen ? screen->devicePixelRatio() : 1};
    place();
    // Each opening shows the panel from its top, wherever the part that scrolls was left when it closed.
    if (scrolling_)
        scrolling_->verticalScrollBar()->setValue(0);
    focusFirstControl();
    // Laid out and placed first, shown last.
    show();
    raise();
    activateWindow();
    watchScaleOf(windowHandle() ? windowHandle()->screen() : screen);
}

QRect PanelHost::availableOn(QScreen& screen) const {
    // Clear of the panel the click came from, on whichever monitor: with several, Qt's available area is
    // the whole screen.
    const std::optional<PanelStruts::Reading> panels = panels_.read();
    return panels ? clearOfPanels(screenArea(screen), *panels) : screen.availableGeometry();
}

void PanelHost::place() {
    // Qt rounds the panel's position and its size to pixels each on its own, which at a fractional scale
    // can put its right and bottom edges a pixel further than its units say: it is kept a unit clear of the
    // area's right and bottom edges there, as a window's frame is.
    const QRect available = placement_.available.marginsRemoved(frameInUnits(QMargins(), placement_.scale));
    // However high the panel is, it opens inside the area, over or beside the icon: the area's height is
    // the most it may have.
    if (fitRoom_)
        fitRoom_(available.height());
    // As high as the content asks to be at the panel's width.
    int height = 0;
    if (content_) {
        height = content_->sizeHint().height();
        if (content_->hasHeightForWidth())
            height = std::max(height, content_->heightForWidth(kWidth));
        height = std::clamp(height, content_->minimumHeight(), content_->maximumHeight());
    }
    QRect placed = popupGeometry(QSize(kWidth, height), placement_.anchor, placement_.pointer, available);
    const bool capped = placed.height() < height && scrolling_;
    if (capped) {
        // Too high for the screen: the scroll bar beside the part that scrolls, which keeps its width.
        const int bar = scrolling_->verticalScrollBar()->sizeHint().width();
        placed = popupGeometry(QSize(kWidth + bar, height), placement_.anchor, placement_.pointer, available);
    }
    if (scrolling_)
        scrolling_->setMayScroll(capped);
    setFixedSize(placed.size());
    if (placed != geometry())
        setGeometry(placed);
}

void PanelHost::watchScaleOf(QScreen* screen) {
    // The desktop may change the scale of the panel's screen while it is open (Xfce's DPI setting, which Qt
    // follows): nothing but the screen tells.
    disconnect(scaleChanges_);
    if (screen)
        scaleChanges_ = connect(screen, &QScreen::logicalDotsPerInchChanged, this, &PanelHost::fitNewScale,
                                Qt::QueuedConnection);
}

void PanelHost::fitNewScale() {
    QScreen* screen = placement_.screen;
    if (!isVisible() || !screen || !QGuiApplication::screens().contains(screen))
        return;
    // The icon and the pointer it was placed by are where they were in pixels: in the screen's new units.
    const double scale = screen->devicePixelRatio();
    const QPoint origin = screen->geometry().topLeft();
    if (placement_.anchor)
        placement_.anchor =
            QRect(rescaled(placement_.anchor->topLeft(), origin, placement_.scale, scale),
                  rescaled(placement_.anchor->bottomRight() + QPoint(1, 1), origin, placement_.scale, scale) -
                      QPoint(1, 1));
    placement_.pointer = rescaled(placement_.pointer, origin, placement_.scale, scale);
    placement_.available = availableOn(*screen);
    placement_.scale = scale;
    place();
}

void PanelHost::focusFirstControl() {
    // A popup that opens gives the keyboard focus to the control that last had it, or to none: with none, a
    // screen reader announces nothing until Tab is pressed. The panel opens on its first control every time,
    // as a dialog does: the first of the part that scrolls, the timer, whose first control reads what runs
    // and the time left; a control of the header above it (the streak's, which opens the main window) says
    // nothing of the timer and leads out of the panel. Shift+Tab still reaches the header. Set while the
    // window is hidden, the focus is the window's to hand over as it shows.
    const auto takes = [this](QWidget* widget) {
        return (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && widget->isVisibleTo(this) &&
               isAncestorOf(widget);
    };
    QWidget* first = nullptr;
    for (QWidget* widget = nextInFocusChain(); widget != this; widget = widget->nextInFocusChain()) {
        if (!takes(widget))
            continue;
        if (!first)
            first = widget;
        if (!scrolling_ || scrolling_->isAncestorOf(widget)) {
            first = widget;
            break;
        }
    }
    if (first)
        first->setFocus(Qt::OtherFocusReason);
}

void PanelHost::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A screen reader hears the panel as a window taking the keyboard before the control that has the focus
    // in it, which is announced as the popup opens, ahead of the window system's own activation.
    if (QAccessible::isActive()) {
        QAccessible::State activated;
        activated.active = true;
        QAccessibleStateChangeEvent activation(this, activated);
        QAccessible::updateAccessibility(&activation);
    }
    emit panelShown();
}

void PanelHost::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    pressedOutside_ = false;
    sinceHidden_.start();
    emit panelClosed();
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
