// The Alerts page over the Linux notifier on a desktop of the test's own (private session bus, Xvfb), with
// the project's fake notification server standing in for the desktop's.

#include "DrevanApp/Platform/Linux/DBusNotifier.h"
#include "DrevanApp/Settings/AlertsSettingsPage.h"
#include "DrevanApp/Settings/SettingsRows.h"
#include "DrevanApp/Settings/SettingsView.h"
#include "DrevanApp/Theme/LinkButton.h"
#include "DrevanApp/Theme/ThemedLabel.h"

#include "Linux/DesktopSession.h"
#include "Linux/EventLoopWait.h"
#include "Support/AppTestEnvironment.h"
#include "Support/ChildProcess.h"

#include <QTest>

#include <gtest/gtest.h>

namespace drevan {
namespace {

using testing::runUntil;

class AlertsDesktopTest : public ::testing::Test, public testing::AppTestEnvironment {
protected:
    AppModel& makeModelOverDBus() {
        model = std::make_unique<AppModel>(
            AppServices{.time = time,
                        .makeID = [this] { return testing::numberedUUID(0xA0, ++madeIDs); },
                        .scheduler = scheduler,
                        .defaults = defaults,
                        .notifier = dbusNotifier,
                        .sounds = sounds,
                        .loginItem = loginItem,
                        .desktop = desktop,
                        .systemEvents = systemEvents,
                        .shortcut = shortcut,
                        .bundle = bundle,
                        .appearance = appearance,
                        .windows = windows});
        return *model;
    }

    static QString statusOf(const SettingsView& view) {
        auto* page = dynamic_cast<AlertsSettingsPage*>(view.page());
        return page ? page->statusLine()->text() : QString();
    }

    DBusNotifier dbusNotifier;
};

TEST_F(AlertsDesktopTest, TheCardFollowsTheNotificationServerOfTheSession) {
    ASSERT_NE(testing::DesktopSession::current(), nullptr);
    AppModel& appModel = makeModelOverDBus();
    SettingsView view(SettingsContext{appModel, time});
    view.resize(820, 720);
    view.show();
    view.select(SettingsTab::alerts);

    // No server on the bus: notifications are off, and the card offers the desktop's settings.
    ASSERT_TRUE(runUntil([&] { return statusOf(view) == QStringLiteral("Notifications are off in Linux."); }))
        << statusOf(view).toStdString();
    auto* page = static_cast<AlertsSettingsPage*>(view.page());
    EXPECT_TRUE(page->statusAction()->isVisibleTo(&view));
    EXPECT_EQ(page->statusAction()->text(), QStringLiteral("Open System Settings"));

    // A server starts; the next time the page comes on screen it reads the permission again.
    testing::ChildProcess server({FAKE_NOTIFICATION_SERVER, "--die-with-parent"});
    ASSERT_EQ(server.readLine(), "ready");
    view.select(SettingsTab::timer);
    view.select(SettingsTab::alerts);
    ASSERT_TRUE(runUntil([&] { return statusOf(view) == QStringLiteral("Notifications allowed"); }))
        << statusOf(view).toStdString();
    page = static_cast<AlertsSettingsPage*>(view.page());
    EXPECT_FALSE(page->statusAction()->isVisibleTo(&view));
}

} // namespace
} // namespace drevan
