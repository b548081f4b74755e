#pragma once

// What the app hands on to screen readers once its own announcements have had their say: the view tests'
// main installs `recordSentAccessibleEvent` beneath them, where the platform's bridge would take the events.
// Events go out only while accessibility is active (`QAccessible::setActive`).

#include <QAccessible>
#include <QObject>

#include <vector>

namespace drevan::testing {

struct SentAccessibleEvent final {
    QAccessible::Event type;
    const QObject* object;
    int child;
};

inline std::vector<SentAccessibleEvent>& sentAccessibleEvents() {
    static std::vector<SentAccessibleEvent> sent;
    return sent;
}

inline void recordSentAccessibleEvent(QAccessibleEvent* event) {
    sentAccessibleEvents().push_back({event->type(), event->object(), event->child()});
}

// How many focus events for the whole of `object` went out.
inline int sentFocusEvents(const QObject* object) {
    int count = 0;
    for (const SentAccessibleEvent& event : sentAccessibleEvents())
        count += event.type == QAccessible::Focus && event.object == object && event.child < 0 ? 1 : 0;
    return count;
}

} // namespace drevan::testing
