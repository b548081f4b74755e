#pragma once

#include "DrevanApp/Shell/ScreenPlacement.h"

#include <QWidget>

namespace drevan {

class PanelStruts;
class WindowFrames;

// What a window asks the desktop to lie inside its screen: where the panels are and the frame the window
// manager draws around it. Either may be missing (no X server, tests), and is then taken as none.
struct DesktopGeometry final {
    PanelStruts* panels = nullptr;
    WindowFrames* frames = nullptr;
};

// The sizes a window asks for, in units: the size it opens at, the least its content is laid out in, and
// whether the user may change it (a window that may not keeps the size it opened at).
struct WindowSizes final {
    QSize preferred;
    QSize minimum;
    bool resizable = true;
};

// A top-level window of the app (the main window, the first-run window): deleted when closed, and says so
// first, so that whoever holds it forgets it. It opens inside the available area of its screen with the
// window manager's frame, and is laid out whole again when it comes onto another screen or the scale of its
// screen changes; a maximized or full-screen window is the window manager's to lay out. On a screen too
// small for its minimum it takes the room there is, its minimum lowered to what of its content never
// scrolls and a small area to scroll in: the content's own scroll areas (a page's, a step's body) scroll,
// never the window's frame of sidebar, headers and buttons. Wherever the minimum fits, it is the minimum
// again.
class AppWindow final : public QWidget {
    Q_OBJECT
public:
    explicit AppWindow(QWidget* content, DesktopGeometry desktop = {}, QWidget* parent = nullptr);

    QWidget* content() const noexcept { return content_; }

    void setSizes(WindowSizes sizes);
    const WindowSizes& sizes() const noexcept { return sizes_; }

    // Places the window, not yet shown, at its preferred size in the middle of the available area of
    // `screen`, as large as that area holds with the frame the window manager will most likely draw around
    // it, down to its minimum (or the room there is).
    void placeOn(QScreen& screen);

signals:
    void closing(AppWindow* window);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The available area of `screen` in the app's units, clear of the desktop's panels.
    QRect availableOn(const QScreen& screen) const;
    // Whether the window is maximized or full screen, the window manager's to size and place.
    bool heldByWindowManager() const;
    // Fits the window on the screen it is on, with the frame it has now.
    void fitScreen(Placing placing);
    // Follows changes of the scale of `screen`, the window's screen now.
    void watchScaleOf(QScreen* screen);
    // Lays the window out again where it is, on a screen of another scale than before.
    void fitNewScale();
    // Takes `geometry`, with the minimum the window has on a screen whose area is `available` inside `frame`.
    void apply(QRect geometry, QRect available, QMargins frame);

    QWidget* content_;
    WindowSizes sizes_;
    DesktopGeometry desktop_;
    QMetaObject::Connection scaleChanges_;
    bool watchingScreen_ = false;
    bool framed_ = false;
};

} // namespace drevan
