// A name or a description set again as it was is not told to screen readers again; a changed one is told
// each time, and so is a list's item, which has no object of its own to hold what was told. Nothing is told
// of a window never shown. Offscreen,
// through the app's announcements as the tests' main installs them, onto what it hands on.

#include "DrevanApp/Accessibility/AccessibleAnnouncements.h"

#include "Support/SentAccessibleEvents.h"

#include <QAccessible>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace drevan {
namespace {

int sentEvents(QAccessible::Event type, const QObject* object, int child = -1) {
    int count = 0;
    for (const testing::SentAccessibleEvent& event : testing::sentAccessibleEvents())
        count += event.type == type && event.object == object && event.child == child ? 1 : 0;
    return count;
}

// What a view sets on a button, and whether its telling reaches screen readers.
struct Set final {
    const char* what;
    bool name; // else the description
    const char* text;
    bool told;
};

TEST(AccessibleTextsToldTest, OnlyAChangedNameOrDescriptionIsToldAgain) {
    AccessibleAnnouncements::install();
    QPushButton button;
    button.setAttribute(Qt::WA_DontShowOnScreen);
    button.show();
    const Set steps[] = {
        {"the first name", true, "Start focus", true},
        {"the same name again", true, "Start focus", false},
        {"the same name a third time", true, "Start focus", false},
        {"a new name", true, "Stop", true},
        {"the first name back", true, "Start focus", true},
        {"the first description", false, "Ready", true},
        {"the same description again", false, "Ready", false},
        {"the name unchanged beside the description", true, "Start focus", false},
        {"an empty description", false, "", true},
        {"the empty description again", false, "", false},
    };
    testing::sentAccessibleEvents().clear();
    int names = 0;
    int descriptions = 0;
    for (const Set& step : steps) {
        const QAccessible::Event type =
            step.name ? QAccessible::NameChanged : QAccessible::DescriptionChanged;
        if (step.name)
            button.setAccessibleName(QString::fromUtf8(step.text));
        else
            button.setAccessibleDescription(QString::fromUtf8(step.text));
        QAccessibleEvent event(&button, type);
        testing::tellThroughTheApp(event);
        int& told = step.name ? names : descriptions;
        told += step.told ? 1 : 0;
        EXPECT_EQ(sentEvents(type, &button), told) << step.what;
    }
}

TEST(AccessibleTextsToldTest, AnObjectMadeAfterAnotherIsGoneHasToldNothing) {
    AccessibleAnnouncements::install();
    testing::sentAccessibleEvents().clear();
    for (int made = 0; made < 2; ++made) {
        auto button = std::make_unique<QPushButton>();
        button->setAttribute(Qt::WA_DontShowOnScreen);
        button->show();
        button->setAccessibleName(QStringLiteral("Start focus"));
        QAccessibleEvent event(button.get(), QAccessible::NameChanged);
        testing::tellThroughTheApp(event);
        EXPECT_EQ(sentEvents(QAccessible::NameChanged, button.get()), 1) << "button " << made + 1;
        testing::sentAccessibleEvents().clear();
    }
}

TEST(AccessibleTextsToldTest, AListsItemIsToldEachTime) {
    AccessibleAnnouncements::install();
    QListWidget list;
    list.setAttribute(Qt::WA_DontShowOnScreen);
    list.show();
    list.addItems({QStringLiteral("Outline chapter"), QStringLiteral("Read paper")});
    testing::sentAccessibleEvents().clear();
    for (int times = 1; times <= 2; ++times) {
        QAccessibleEvent event(&list, QAccessible::NameChanged);
        event.setChild(1);
        testing::tellThroughTheApp(event);
        EXPECT_EQ(sentEvents(QAccessible::NameChanged, &list, 1), times);
    }
}

// Nothing is told of a widget of a window never shown, which no screen reader has met (a page being built,
// a sheet not yet open); once its window has shown, its changes are told, and its end is told whenever it
// comes.
TEST(AccessibleTextsToldTest, AWindowNeverShownTellsNothingButItsWidgetsEnds) {
    AccessibleAnnouncements::install();
    auto page = std::make_unique<QWidget>();
    auto* label = new QLabel(page.get());
    testing::sentAccessibleEvents().clear();
    for (const QAccessible::Event type : {QAccessible::NameChanged, QAccessible::DescriptionChanged,
                                          QAccessible::ObjectShow, QAccessible::ObjectCreated}) {
        QAccessibleEvent event(label, type);
        testing::tellThroughTheApp(event);
    }
    EXPECT_TRUE(testing::sentAccessibleEvents().empty());
    {
        QAccessibleEvent gone(label, QAccessible::ObjectDestroyed);
        testing::tellThroughTheApp(gone);
        EXPECT_EQ(sentEvents(QAccessible::ObjectDestroyed, label), 1);
    }
    page->setAttribute(Qt::WA_DontShowOnScreen);
    page->show();
    page->hide();
    label->setText(QStringLiteral("Focus time"));
    QAccessibleEvent renamed(label, QAccessible::NameChanged);
    testing::tellThroughTheApp(renamed);
    EXPECT_EQ(sentEvents(QAccessible::NameChanged, label), 1) << "a window shown before tells its changes";
}

// A name set before its window ever showed is the name a screen reader meets: set again as it was once the
// window shows, it is no news; changed, it is told.
TEST(AccessibleTextsToldTest, ANameSetBeforeItsWindowShowedIsNotToldAgainAsItWas) {
    AccessibleAnnouncements::install();
    auto page = std::make_unique<QWidget>();
    auto* button = new QPushButton(page.get());
    const auto rename = [button](const char* name) {
        button->setAccessibleName(QString::fromUtf8(name));
        QAccessibleEvent event(button, QAccessible::NameChanged);
        testing::tellThroughTheApp(event);
    };
    rename("Mark Outline chapter done");
    EXPECT_EQ(sentEvents(QAccessible::NameChanged, button), 0) << "told before its window showed";
    page->setAttribute(Qt::WA_DontShowOnScreen);
    page->show();
    rename("Mark Outline chapter done");
    EXPECT_EQ(sentEvents(QAccessible::NameChanged, button), 0) << "the name it had is told again";
    rename("Mark Read paper done");
    EXPECT_EQ(sentEvents(QAccessible::NameChanged, button), 1) << "a new name is not told";
}

} // namespace
} // namespace drevan
