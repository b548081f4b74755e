#pragma once

// What the app hands on to screen readers once its own announcements have had their say: the view tests'
// main installs `recordSentAccessibleEvent` beneath them, where the platform's bridge would take the events.
// Offscreen, accessibility is never active and Qt hands no event on: `tellThroughTheApp` gives one to the
// app's announcements as Qt would.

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

inline void tellThroughTheApp(QAccessibleEvent& event) {
    const QAccessible::UpdateHandler handler = QAccessible::installUpdateHandler(nullptr);
    QAccessible::installUpdateHandler(handler);
    if (handler)
        handler(&event);
}

// How many focus events for the whole of `object` went out.
inline int sentFocusEvents(const QObject* object) {
    int count = 0;
    for (const SentAccessibleEvent& event : sentAccessibleEvents())
        count += event.type == QAccessible::Focus && event.object == object && event.child < 0 ? 1 : 0;
    return count;
}

} // namespace drevan::testing
