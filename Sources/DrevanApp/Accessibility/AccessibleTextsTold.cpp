/*
 * Suppresses name and description events that repeat what was last told. toldAlready looks up the
 * event's object in told_, compares the element's current text of that kind with the one noted,
 * and reports a repeat; otherwise it notes the new text. Objects that are gone are swept out in
 * batches.
 */
#include "DrevanApp/Accessibility/AccessibleTextsTold.h"

#include <algorithm>

namespace drevan {

bool AccessibleTextsTold::toldAlready(const QAccessibleEvent& event) {
    const bool name = event.type() == QAccessible::NameChanged;
    // Events with a child index (list or table items) are never filtered.
    if ((!name && event.type() != QAccessible::DescriptionChanged) || !event.object() || event.child() >= 0)
        return false;
    QAccessibleInterface* element = event.accessibleInterface();
    if (!element || !element->isValid())
        return false;
    const QString text = element->text(name ? QAccessible::Name : QAccessible::Description);
    Told& told = told_[event.object()];
    // Another object at the address of one that is gone has told nothing yet.
    if (told.object != event.object())
        told = Told{event.object(), std::nullopt, std::nullopt};
    std::optional<QString>& last = name ? told.name : told.description;
    if (last == text)
        return true;
    last = text;
    if (told_.size() >= sweepAt_)
        sweep();
    return false;
}

void AccessibleTextsTold::clear() {
    told_.clear();
}

void AccessibleTextsTold::sweep() {
    std::erase_if(told_, [](const auto& entry) { return entry.second.object.isNull(); });
    // Example: 300 live entries leave the next sweep at 600; 40 leave it at 256.
    sweepAt_ = std::max<std::size_t>(256, 2 * told_.size());
}

} // namespace drevan
