#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QScreen;

namespace drevan {

class PanelStruts;
class WholeContentScroller;

// The tray panel's window: one frameless popup for the process, 340 wide, as high as its content, opened
// under the tray icon (or the pointer) inside the screen's available area clear of the desktop's panels,
// and placed again there whenever its content makes it grow or shrink while it is open, or the scale of its
// screen changes. Where its content is taller than the room beside the icon it is as high as that room, and
// the part of the content that scrolls takes the cut, the panel wider by that part's scroll bar. It tells
// its content each time it is shown and closed; the content is replaced, never duplicated. It opens with the
// keyboard focus on the first control of the part that scrolls, else the content's first control, the part
// that scrolls at its start.
class PanelHost final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 340;

    explicit PanelHost(PanelStruts& panels);

    // Takes the content over, replacing (and deleting) the earlier one. `scrolling` is the part of it that
    // scrolls when the panel is lower than the content asks, whose vertical bar widens the panel then, and
    // which shows from its start each time the panel opens. `fitRoom` is told, each time the panel is placed
    // and before the content's height is read, how high the panel may be where it opens, so that the
    // content can give up what it lets give up before anything scrolls.
    void setContent(QWidget* content, WholeContentScroller* scrolling = nullptr,
                    std::function<void(int room)> fitRoom = {});
    QWidget* content() const noexcept { return content_; }

    // Opens the panel at the anchor, or closes it when it is open (or was closed by this very click).
    void toggle(std::optional<QRect> anchor);
    void showAt(std::optional<QRect> anchor);

signals:
    void panelShown();
    void panelClosed();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void focusFirstControl();
    // The part of `screen` the panel may cover, in its units now.
    QRect availableOn(QScreen& screen) const;
    // Places the open panel again by what it was placed by, at its content's height now.
    void place();
    void placeLater();
    // Follows the scale of the panel's screen while it is open.
    void watchScaleOf(QScreen* screen);
    void fitNewScale();

    // What the panel was last placed by: the icon or the pointer, and the part of the screen it may cover,
    // in the units of the screen's `scale` then.
    struct Placement final {
        std::optional<QRect> anchor;
        QPoint pointer;
        QRect available;
        QScreen* screen = nullptr;
        double scale = 1;
    };

    PanelStruts& panels_;
    QWidget* content_ = nullptr;
    QPointer<WholeContentScroller> scrolling_;
    std::function<void(int room)> fitRoom_;
    QMetaObject::Connection scaleChanges_;
    bool placing_ = false;
    Placement placement_;
    bool pressedOutside_ = false;
    QElapsedTimer sinceHidden_;
};

} // namespace drevan
