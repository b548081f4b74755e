#pragma once

#include "DrevanApp/Sessions/SessionGoalMenuState.h"
#include "DrevanApp/Theme/FocusRing.h"

#include <QStyleOptionMenuItem>
#include <QWidget>

#include <vector>

class QScrollBar;

namespace drevan {

// A focus session's goal menu: "No goal", a separator and every goal not archived, in one column as wide as
// its longest items but no wider than 480 pixels (a longer title cut short with "…"), that scrolls inside the
// screen where its items are taller. It draws itself as the style draws a menu and its items, the session's
// goal checked, but only the items in sight, and measures only its longest texts: so it opens at once with
// thousands of goals, where a QMenu measured every one of its thousands of actions (some 10 µs each).
//
// It opens on the session's goal, highlighted (or, where the goal is not listed, on the first item when the
// keyboard opened it and on none when the mouse did), and takes the keyboard until it closes: Up and Down
// (Tab and Shift+Tab too) go from item to item past the separator, wrapping round; Home, End, Page Up and
// Page Down go further; typing finds a goal (SessionGoalMenuState); Return chooses the highlighted item, a
// click the one under the pointer, and Escape or a click outside closes it without a choice, the keyboard
// going back where it was. Assistive technologies see a popup menu of menu items, the session's goal checked,
// told of the highlighted item as their focus (installSessionGoalMenuAccessibility) and choosing an item by
// its Press action.
class SessionGoalMenu final : public QWidget, public FocusRingShape {
    Q_OBJECT
public:
    SessionGoalMenu(QList<SessionGoalChoice> choices, const QLocale& locale, QWidget* parent = nullptr);
    ~SessionGoalMenu() override;

    // Shows the menu with its top-left corner at `at` (global), kept whole inside that screen's free area.
    void popup(const QPoint& at);
    // Opens the menu on its item and gives it its place at `at` inside `area` (both in the coordinates of the
    // menu's parent, or global for a window), without showing it: the highlighted item scrolled into the
    // middle of the list when it is not in sight.
    void place(const QPoint& at, const QRect& area);

    const SessionGoalMenuState& state() const noexcept { return state_; }
    const QList<SessionGoalChoice>& choices() const noexcept { return state_.choices(); }
    // The highlighted item; -1 for none.
    int current() const noexcept { return state_.current(); }
    // Highlights the item (none for a separator or -1), brought into sight, and tells assistive technologies.
    void setCurrent(int index);
    // Hands on the item's choice and then closes the menu; a separator or an index outside does nothing.
    void choose(int index);

    // An item's rectangle in the menu's coordinates where it is now scrolled, in sight or not.
    QRect itemRect(int index) const;
    // The part of the menu its items show in.
    QRect itemArea() const;
    // The item at a point of the menu's; -1 for none.
    int itemAt(const QPoint& point) const;
    QScrollBar* scrollBar() const;

    // No ring: the highlighted item is the keyboard's place.
    std::optional<FocusRingBox> focusRingBox(const QWidget* focused) const override;
    QSize sizeHint() const override;

signals:
    // An item was chosen; the menu closes once this has been handled (unless a handler closed it already).
    void chosen(const SessionGoalChoice& choice);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Measures the items and lays them out one under another.
    void layOutItems();
    // The style's option for drawing or measuring an item.
    QStyleOptionMenuItem itemOption(int index) const;
    // Scrolls the item into sight: into the middle of the list when `centred`, else by as little as it takes.
    void keepInSight(int index, bool centred);
    // Tells assistive technologies of the highlighted item as their focus.
    void tellCurrent();
    int visibleRows() const;

    SessionGoalMenuState state_;
    QScrollBar* bar_;
    std::vector<int> tops_; // each item's top in the column of items
    int columnHeight_ = 0;
    int itemWidth_ = 0;
    int rowHeight_ = 0;
    int itemExtra_ = 0; // what the style adds to an item's text: its check column and edges
    int separatorHeight_ = 0;
    bool checkable_ = false;
    // Where the pointer was when the menu opened: until it has moved away from there, it picks no item.
    QPoint pointerAtOpening_;
    bool pointerMoved_ = false;
};

// Makes assistive technologies see every SessionGoalMenu as a popup menu of its items.
void installSessionGoalMenuAccessibility();

} // namespace drevan
