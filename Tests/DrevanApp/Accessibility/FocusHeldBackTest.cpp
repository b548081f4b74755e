#include "DrevanApp/Accessibility/AccessibleAnnouncements.h"

#include "Support/SentAccessibleEvents.h"

#include <QAccessible>
#include <QListView>
#include <QPushButton>

#include <gtest/gtest.h>

#include <optional>

namespace drevan {
namespace {

using testing::sentAccessibleEvents;
using testing::tellThroughTheApp;

// How many focus events for `object`, whole or by an item, went out.
int focusEventsFor(const QObject* object) {
    int count = 0;
    for (const testing::SentAccessibleEvent& event : sentAccessibleEvents())
        count += event.type == QAccessible::Focus && event.object == object ? 1 : 0;
    return count;
}

// A list's new current row told as the focus while the keyboard is elsewhere goes no further while its focus
// is held back, whole or by an item; anything else told meanwhile goes on, and the list's focus once it is
// let go.
TEST(FocusHeldBackTest, OnlyTheHeldObjectsFocusIsHeldAndOnlyWhileHeld) {
    QListView list;
    QPushButton field(QStringLiteral("Search"));
    // Nothing is told of a window never shown.
    list.show();
    field.show();
    const auto tellFocus = [](QObject* object, int child) {
        QAccessibleEvent focus(object, QAccessible::Focus);
        focus.setChild(child);
        tellThroughTheApp(focus);
    };
    sentAccessibleEvents().clear();
    {
        std::optional<FocusHeldBack> held;
        held.emplace(&list);
        tellFocus(&list, 3);
        tellFocus(&list, -1);
        tellFocus(&field, -1);
    }
    EXPECT_EQ(focusEventsFor(&list), 0);
    EXPECT_EQ(focusEventsFor(&field), 1);
    tellFocus(&list, 4);
    EXPECT_EQ(focusEventsFor(&list), 1);
}

} // namespace
} // namespace drevan
