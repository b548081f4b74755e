#pragma once

// What the app hands on to screen readers once its own announcements have had their say: the view tests'
// main installs `recordSentAccessibleEvent` beneath them, where the platform's bridge would take the events.
// Offscreen, accessibility is never active and Qt hands no event on: `tellThroughTheApp` gives one to the
// app's announcements as Qt would.

#include <QAccessible>
#include <QEvent>
#include <QObject>
#include <QWidget>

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

// What Qt would tell a screen reader as the widgets under `root` show and hide, told through the app's
// announcements as Qt tells them, right after each widget's own show or hide: offscreen, Qt tells nothing.
// What went on past the announcements is in sentAccessibleEvents(), cleared as this starts.
class ShowsTold final : public QObject {
public:
    explicit ShowsTold(QWidget* root) {
        for (QWidget* widget : root->findChildren<QWidget*>())
            widget->installEventFilter(this);
        sentAccessibleEvents().clear();
    }

    // The objects whose showing went out, in order.
    static std::vector<const QObject*> shown() {
        std::vector<const QObject*> objects;
        for (const SentAccessibleEvent& event : sentAccessibleEvents())
            if (event.type == QAccessible::ObjectShow)
                objects.push_back(event.object);
        return objects;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
            QAccessibleEvent told(watched, event->type() == QEvent::Show ? QAccessible::ObjectShow
                                                                         : QAccessible::ObjectHide);
            tellThroughTheApp(told);
        }
        return QObject::eventFilter(watched, event);
    }
};

// How many focus events for the whole of `object` went out.
inline int sentFocusEvents(const QObject* object) {
    int count = 0;
    for (const SentAccessibleEvent& event : sentAccessibleEvents())
        count += event.type == QAccessible::Focus && event.object == object && event.child < 0 ? 1 : 0;
    return count;
}

} // namespace drevan::testing
