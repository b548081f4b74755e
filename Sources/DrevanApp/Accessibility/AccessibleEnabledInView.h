#pragma once

#include <QAccessible>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

namespace drevan {

// Changes of whether a widget is enabled, told to screen readers only where a reader can meet the widget: on
// screen. Starting or ending a run enables or disables the title of every goal row, and Qt tells each such
// widget and each part of it (the labels inside a button), shown or not; with many goals on the day, Orca 43
// took the hundred changes at once for a flood and dropped the app's telling of the run (a screen reader with
// more than 50 events waiting keeps only what concerns the focus, and past 100 ignores new ones). So:
// - a widget that is hidden, in a window or page not shown, or scrolled out of view keeps its change until it
//   comes into view, and tells it then, when only the few that come into view together are told;
// - a part of a control (a widget that takes no focus, inside one that does or a button) whose change only
//   follows the control's is not told: the control's own change, which Qt tells after its parts', is what a
//   screen reader presents.
// The same holds for a widget shown or hidden inside one that shows but is scrolled or clipped out of view:
// a run's start or end also takes away or brings back every goal row's "Start", and Qt tells each, on screen
// or not. Such a change is kept, and told as the widget then is (shown or hidden) once the place it is in
// comes into view; a widget shown or hidden with the whole of what holds it is told as Qt tells it.
// What is told at a run's start is so bound by what the screen holds, not by the number of goals.
class AccessibleEnabledInView final {
public:
    // Whether `event` tells only of a change of whether a widget is enabled, and the widget is a part that
    // follows its control, or is not on screen; in the last case the change is kept, to be told once the
    // widget is on screen. Or whether it tells of a widget shown or hidden out of view, kept the same way.
    bool holdsBack(const QAccessibleEvent& event);
    // Whether changes are kept for widgets not on screen.
    bool keepsAny() const noexcept { return !kept_.empty() || !keptShowing_.empty(); }
    // Tells, through `tell`, the changes kept of the widgets now on screen, and forgets those of widgets
    // gone.
    void tellThoseInView(const std::function<void(QAccessibleEvent*)>& tell);
    // Forgets every change kept, as when screen readers come anew.
    void clear();

    // Whether `widget` shows some of itself on screen: shown, in a window shown, and not wholly scrolled or
    // clipped out of view.
    static bool onScreen(const QWidget& widget);

private:
    // Whether `event` tells of a widget shown or hidden inside one that shows but is out of view; if so, the
    // widget is kept.
    bool holdsBackShowing(const QAccessibleEvent& event);

    std::vector<QPointer<QWidget>> kept_;
    std::vector<QPointer<QWidget>> keptShowing_;
};

} // namespace drevan
