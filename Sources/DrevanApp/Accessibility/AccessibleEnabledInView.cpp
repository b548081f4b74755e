#include "DrevanApp/Accessibility/AccessibleEnabledInView.h"

#include <QAbstractButton>

#include <algorithm>

namespace drevan {

namespace {

bool tellsOnlyEnabled(const QAccessibleEvent& event) {
    if (event.type() != QAccessible::StateChanged || event.child() >= 0)
        return false;
    QAccessible::State enabled;
    enabled.disabled = true;
    return static_cast<const QAccessibleStateChangeEvent&>(event).changedStates() == enabled;
}

// A widget that takes no focus, inside a control (one that does, or a button, which a list may keep out of
// Tab's way while the arrows reach it), enabled or not as the control is without having been disabled
// itself: the text or picture on a button's face.
bool followsItsControl(const QWidget& widget) {
    const QWidget* control = widget.parentWidget();
    return control && !widget.isWindow() && widget.focusPolicy() == Qt::NoFocus &&
           (control->focusPolicy() != Qt::NoFocus || qobject_cast<const QAbstractButton*>(control)) &&
           control->isEnabled() == widget.isEnabled() && !widget.testAttribute(Qt::WA_ForceDisabled);
}

// Takes out of `kept` the widgets whose place (`placeOf` them: the widget itself, or what holds it) is now on
// screen, in the order kept, and forgets those that have gone or whose place has (null); the rest stay kept.
// What is taken is collected before any of it is told, since telling may change what is kept.
template <class PlaceOf>
std::vector<QPointer<QWidget>> takeThoseInView(std::vector<QPointer<QWidget>>& kept, PlaceOf placeOf) {
    std::vector<QPointer<QWidget>> inView;
    std::erase_if(kept, [&](const QPointer<QWidget>& widget) {
        const QWidget* const place = widget.isNull() ? nullptr : placeOf(*widget);
        if (!place)
            return true;
        if (!AccessibleEnabledInView::onScreen(*place))
            return false;
        inView.push_back(widget);
        return true;
    });
    return inView;
}

} // namespace

bool AccessibleEnabledInView::onScreen(const QWidget& widget) {
    return widget.isVisible() && !widget.visibleRegion().isEmpty();
}

bool AccessibleEnabledInView::holdsBackShowing(const QAccessibleEvent& event) {
    if (event.type() != QAccessible::ObjectShow && event.type() != QAccessible::ObjectHide)
        return false;
    auto* widget = qobject_cast<QWidget*>(event.object());
    QWidget* const holder = widget && !widget->isWindow() ? widget->parentWidget() : nullptr;
    if (!holder || !holder->isVisible())
        return false;
    const auto kept = std::find(keptShowing_.begin(), keptShowing_.end(), widget);
    if (onScreen(*holder)) {
        if (kept != keptShowing_.end())
            keptShowing_.erase(kept);
        return false;
    }
    if (kept == keptShowing_.end())
        keptShowing_.emplace_back(widget);
    return true;
}

bool AccessibleEnabledInView::holdsBack(const QAccessibleEvent& event) {
    if (holdsBackShowing(event))
        return true;
    if (!tellsOnlyEnabled(event))
        return false;
    auto* widget = qobject_cast<QWidget*>(event.object());
    if (!widget)
        return false;
    const auto kept = std::find(kept_.begin(), kept_.end(), widget);
    if (followsItsControl(*widget)) {
        if (kept != kept_.end())
            kept_.erase(kept);
        return true;
    }
    if (onScreen(*widget)) {
        // Told now: a change kept from before would tell the same again.
        if (kept != kept_.end())
            kept_.erase(kept);
        return false;
    }
    if (kept == kept_.end())
        kept_.emplace_back(widget);
    return true;
}

void AccessibleEnabledInView::tellThoseInView(const std::function<void(QAccessibleEvent*)>& tell) {
    for (const QPointer<QWidget>& widget : takeThoseInView(kept_, [](QWidget& widget) { return &widget; })) {
        if (widget.isNull())
            continue;
        QAccessible::State enabled;
        enabled.disabled = true;
        QAccessibleStateChangeEvent change(widget.data(), enabled);
        tell(&change);
    }
    // A widget whose holder has since gone from the screen as a whole was told with it, or will be.
    const auto shownHolder = [](QWidget& widget) {
        QWidget* const holder = widget.parentWidget();
        return holder && holder->isVisible() ? holder : nullptr;
    };
    for (const QPointer<QWidget>& widget : takeThoseInView(keptShowing_, shownHolder)) {
        if (widget.isNull())
            continue;
        QAccessibleEvent showing(widget.data(),
                                 widget->isVisible() ? QAccessible::ObjectShow : QAccessible::ObjectHide);
        tell(&showing);
    }
}

void AccessibleEnabledInView::clear() {
    kept_.clear();
    keptShowing_.clear();
}

} // namespace drevan
