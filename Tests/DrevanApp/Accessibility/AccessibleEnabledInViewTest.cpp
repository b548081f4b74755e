// A change of whether a widget is enabled reaches screen readers while the widget is on screen, waits while
// it is not and goes out once it is shown, and never goes out for a label that only follows the button it is
// part of; a widget shown or hidden on screen is told at once. Offscreen, each change handed to the app's
// announcements as Qt hands it, onto what they hand on.

#include "DrevanApp/Accessibility/AccessibleAnnouncements.h"

#include "Support/SentAccessibleEvents.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace drevan {
namespace {

int enabledChangesSent(const QObject* object) {
    int count = 0;
    for (const testing::SentAccessibleEvent& event : testing::sentAccessibleEvents())
        count += event.type == QAccessible::StateChanged && event.object == object ? 1 : 0;
    return count;
}

void tellEnabledChange(QWidget* widget) {
    QAccessible::State enabled;
    enabled.disabled = true;
    QAccessibleStateChangeEvent change(widget, enabled);
    testing::tellThroughTheApp(change);
}

// A window with a button that has a label on its face, and a button beside it.
struct Window final {
    Window() {
        auto* layout = new QVBoxLayout(&window);
        face = new QPushButton(&window);
        face->setFocusPolicy(Qt::StrongFocus);
        label = new QLabel(QStringLiteral("Outline chapter"), face);
        other = new QPushButton(QStringLiteral("Start"), &window);
        layout->addWidget(face);
        layout->addWidget(other);
        window.resize(300, 200);
    }
    QWidget window;
    QPushButton* face;
    QLabel* label;
    QPushButton* other;
};

struct Change final {
    const char* what;
    bool shown;         // the window is shown as the change is made, else hidden after it was
    bool explicitLabel; // the label is disabled by itself, not by its button
    int buttonTold;     // changes of the button that went out, once the window is shown
    int labelTold;      // changes of the label that went out, once the window is shown
};

TEST(AccessibleEnabledInViewTest, ChangesGoOutOnScreenAndLabelsFollowTheirButton) {
    AccessibleAnnouncements::install();
    const Change changes[] = {
        {"a button and its label disabled on screen", true, false, 1, 0},
        {"a button and its label disabled in a window hidden", false, false, 1, 0},
        {"a label disabled by itself on screen", true, true, 0, 1},
        {"a label disabled by itself in a window hidden", false, true, 0, 1},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        Window shown;
        // A window shown before, which screen readers have met.
        shown.window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window));
        if (!change.shown)
            shown.window.hide();
        testing::sentAccessibleEvents().clear();
        // Qt tells a widget's change after those of the widgets inside it.
        if (change.explicitLabel) {
            shown.label->setEnabled(false);
            tellEnabledChange(shown.label);
        } else {
            shown.face->setEnabled(false);
            tellEnabledChange(shown.label);
            tellEnabledChange(shown.face);
        }
        const int beforeShown = enabledChangesSent(shown.face) + enabledChangesSent(shown.label);
        EXPECT_EQ(beforeShown, change.shown ? change.buttonTold + change.labelTold : 0);
        if (!change.shown) {
            shown.window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window));
            for (int turn = 0; turn < 3; ++turn)
                QCoreApplication::processEvents();
        }
        EXPECT_EQ(enabledChangesSent(shown.face), change.buttonTold);
        EXPECT_EQ(enabledChangesSent(shown.label), change.labelTold);
        EXPECT_EQ(enabledChangesSent(shown.other), 0);
    }
}

// A widget shown or hidden in a place a reader can see is told as Qt tells it: at once, before the event loop
// turns, and in the order made, a button hidden and shown again as a hide and then a show.
TEST(AccessibleEnabledInViewTest, ShowsAndHidesInViewGoOutAtOnceInTheOrderMade) {
    AccessibleAnnouncements::install();
    Window shown;
    shown.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window));
    testing::ShowsTold told(&shown.window);
    shown.other->hide();
    shown.other->show();
    std::vector<QAccessible::Event> sent;
    for (const testing::SentAccessibleEvent& event : testing::sentAccessibleEvents())
        if (event.object == shown.other)
            sent.push_back(event.type);
    EXPECT_EQ(sent, (std::vector<QAccessible::Event>{QAccessible::ObjectHide, QAccessible::ObjectShow}));
}

} // namespace
} // namespace drevan
