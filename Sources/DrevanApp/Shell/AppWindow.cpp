#include "DrevanApp/Shell/AppWindow.h"

#include "DrevanApp/Accessibility/AccessibleAnnouncements.h"
#include "DrevanApp/Accessibility/AccessibleFactories.h"
#include "DrevanApp/Accessibility/WindowActivation.h"
#include "DrevanApp/Platform/WindowFrames.h"
#include "DrevanApp/Shell/ScreenAreas.h"
#include "DrevanApp/Theme/FocusInView.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

namespace drevan {

namespace {

// The main and first-run windows are windows to a screen reader, announced by their title as they open: a
// plain widget made a window would be a filler, which Orca passes over, and whose activation Qt tells no
// screen reader of.
QAccessibleInterface* windowAccessibleFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("drevan::AppWindow") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), activatedWindowRole);
    return nullptr;
}

} // namespace

AppWindow::AppWindow(QWidget* content, DesktopGeometry desktop, QWidget* parent)
    : QWidget(parent, Qt::Window), content_(content), desktop_(desktop) {
    installAccessibleFactory("app window", windowAccessibleFactory);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("tarnwick"));
    // The content fills the window and scrolls in its own areas, if anywhere: a window-wide scroll area
    // would take the sidebar and the headers along, and show a second scroll bar beside the page's.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content_);
}

void AppWindow::setSizes(WindowSizes sizes) {
    sizes_ = sizes;
    if (sizes_.resizable) {
        setMinimumSize(sizes_.minimum);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resize(sizes_.preferred.expandedTo(sizes_.minimum));
    } else {
        setFixedSize(sizes_.preferred);
    }
}

void AppWindow::placeOn(QScreen& screen) {
    const QRect available = availableOn(screen);
    const std::optional<QMargins> likely = desktop_.frames ? desktop_.frames->likelyFrame() : std::nullopt;
    const QMargins frame = frameInUnits(likely.value_or(QMargins()), screen.devicePixelRatio());
    const QRect middle = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, sizes_.preferred,
                                             available.marginsRemoved(frame));
    apply(windowGeometryOnScreen(middle, sizes_.minimum, available, frame, Placing::inside), available,
          frame);
}

void AppWindow::apply(QRect geometry, QRect available, QMargins frame) {
    // The minimum the window manager is told is the one the screen holds, so that a window on a small screen
    // can still be maximized or moved whole into view; a window of a fixed size is fixed at its new size.
    if (sizes_.resizable)
        setMinimumSize(leastOnScreen(sizes_.minimum, content_->minimumSizeHint(), available, frame));
    else
        setFixedSize(geometry.size());
    if (geometry != this->geometry())
        setGeometry(geometry);
}

void AppWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (!event->isAccepted())
        return;
    {
        // Hidden here rather than after the close, as Qt would, so that screen readers are told of the
        // window and its content going, not of every widget inside it hiding: told one by one, the two
        // thousand widgets of a Focus page with hundreds of goals kept Orca busy long after the window had
        // gone, and the window opened again meanwhile was heard only once Orca had taken them all in.
        const PageSwap wholeWindow(this);
        hide();
    }
    emit closing(this);
}

void AppWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (watchingScreen_ || !windowHandle())
        return;
    watchingScreen_ = true;
    watchScaleOf(windowHandle()->screen());
    connect(windowHandle(), &QWindow::screenChanged, this, &AppWindow::watchScaleOf);
    // Queued: Qt announces the new screen before it gives the window its size in the new scale.
    connect(windowHandle(), &QWindow::screenChanged, this, &AppWindow::fitNewScale, Qt::QueuedConnection);
    windowHandle()->installEventFilter(this);
}

bool AppWindow::eventFilter(QObject* watched, QEvent* event) {
    // A window manager frames a window before it maps it: once the window shows, its frame is known, and the
    // window is placed again with it, the frame having been a guess (or none) when it was first placed.
    if (!framed_ && watched == windowHandle() && event->type() == QEvent::Expose &&
        windowHandle()->isExposed()) {
        framed_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                fitScreen(Placing::inside);
                // The focus the window opened with shows in the room the window now has, once laid out in it.
                QMetaObject::invokeMethod(
                    this, [this] { revealInScrollAreas(focusWidget()); }, Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void AppWindow::watchScaleOf(QScreen* screen) {
    // The desktop may change the scale of the screen the window stays on (Xfce's DPI setting, which Qt
    // follows): the screen then says its logical DPI changed, and nothing tells the window itself.
    disconnect(scaleChanges_);
    if (screen)
        scaleChanges_ = connect(screen, &QScreen::logicalDotsPerInchChanged, this, &AppWindow::fitNewScale,
                                Qt::QueuedConnection);
}

void AppWindow::fitNewScale() {
    QWindow* window = windowHandle();
    if (!heldByWindowManager()) {
        // Kept in its pixels, the window may now lie partly off the work area, or be below its minimum.
        fitScreen(Placing::inside);
    } else if (window) {
        // A maximized or full-screen window keeps its place and pixels, the window manager's. Its minimum
        // becomes the one the new scale's screen holds, never more than the window is now: first, since
        // Qt keeps a widget no smaller than its minimum and would ask the window manager to grow the window
        // to it, and a minimum larger than the work area makes xfwm4 restore the window and grow it past the
        // screen's edges.
        const Qt::WindowStates state = windowState() | window->windowStates();
        QSize least;
        if (sizes_.resizable && screen()) {
            std::optional<QMargins> frame;
            if (desktop_.frames && internalWinId())
                frame = desktop_.frames->frameOf(internalWinId());
            const QMargins inUnits = frameInUnits(frame.value_or(QMargins()), screen()->devicePixelRatio());
            least =
                leastOnScreen(sizes_.minimum, content_->minimumSizeHint(), availableOn(*screen()), inUnits)
                    .boundedTo(window->geometry().size());
            setMinimumSize(least.boundedTo(size()));
        }
        // Its content stays laid out for the old scale's units: the widget takes the window's geometry in the
        // new units, which asks nothing of the window manager (asking it for the same size again makes xfwm4
        // restore the window); Qt then takes the widget's state to be normal, which it is given back.
        if (window->geometry() != geometry()) {
            setGeometry(window->geometry());
            setWindowState(state);
        }
        // Now that the widget has the window's size, the minimum the screen holds, all of it.
        if (least.isValid())
            setMinimumSize(least.boundedTo(size()));
    }
    if (!window)
        return;
    // The window manager holds the window's minimum in pixels as Qt last gave it, at the old scale, and Qt
    // gives it anew only when it changes the window's pixels: a window that keeps them could be shrunk below
    // its minimum at a larger scale, and not down to it at a smaller. Qt has no call to give the same minimum
    // again, so it is lowered by a pixel and put back, each change given; lowering it never resizes the
    // window.
    const QSize least = window->minimumSize();
    window->setMinimumSize(least.shrunkBy(QMargins(0, 0, 1, 1)).expandedTo(QSize(0, 0)));
    window->setMinimumSize(least);
}

bool AppWindow::heldByWindowManager() const {
    // Qt tells the window of a state the window manager gave it before it tells the widget.
    constexpr Qt::WindowStates held = Qt::WindowMaximized | Qt::WindowFullScreen;
    return (windowState() & held) || (windowHandle() && (windowHandle()->windowStates() & held));
}

QRect AppWindow::availableOn(const QScreen& screen) const {
    // With several monitors Qt's available area is each one's whole geometry: the panels' struts say where
    // the panels are.
    const std::optional<PanelStruts::Reading> panels =
        desktop_.panels ? desktop_.panels->read() : std::nullopt;
    return panels ? clearOfPanels(screenArea(screen), *panels) : screen.availableGeometry();
}

void AppWindow::fitScreen(Placing placing) {
    // A maximized or full-screen window is the window manager's to size and place, on whichever screen:
    // asked for another size, xfwm4 takes it out of that state.
    if (heldByWindowManager())
        return;
    // A window dragged onto a screen of another scale keeps its size in pixels, so it may now be smaller
    // than its minimum in the new scale: the content would be laid out larger than the window and cut.
    // Nothing in Qt applies the minimum again (nor does a window manager, which still has the old scale's
    // pixels as the minimum), so the window is resized here, which also tells the window manager anew.
    QScreen* now = screen();
    if (!now)
        return;
    std::optional<QMargins> frame;
    if (desktop_.frames && internalWinId())
        frame = desktop_.frames->frameOf(internalWinId());
    // Where the window is on the screen, in the screen's units now: when the scale of the screen it stays on
    // changes, Qt keeps the window's pixels but leaves the widget's geometry in the old scale's units, so the
    // content is laid out for a window of another size than the one shown.
    QRect shown = windowHandle() ? windowHandle()->geometry() : geometry();
    // A window the user may not resize takes its preferred size wherever the screen holds it, also back on
    // a larger screen after a smaller one.
    if (!sizes_.resizable)
        shown.setSize(sizes_.preferred);
    const QRect available = availableOn(*now);
    const QMargins inUnits = frameInUnits(frame.value_or(QMargins()), now->devicePixelRatio());
    apply(windowGeometryOnScreen(shown, sizes_.minimum, available, inUnits, placing), available, inUnits);
}

} // namespace drevan
