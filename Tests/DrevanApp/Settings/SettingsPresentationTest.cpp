#include "DrevanApp/Settings/SettingsPresentation.h"

#include <gtest/gtest.h>

namespace drevan {
namespace {

using namespace SettingsPresentation;

TEST(SettingsPresentationTest, TabsAreKnownByTheirExactTitles) {
    struct Case {
        SettingsTab tab;
        const char* title;
        const char* accessibleName;
    };
    const Case cases[] = {
        {SettingsTab::timer, "Timer", "Timer settings"},
        {SettingsTab::alerts, "Alerts", "Alerts settings"},
        {SettingsTab::general, "General", "General settings"},
        {SettingsTab::data, "Data & MCP", "Data & MCP settings"},
    };
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        const Case& c = cases[index];
        EXPECT_EQ(kAllSettingsTabs[index], c.tab) << "strip order";
        EXPECT_EQ(tabTitle(c.tab), QString::fromUtf8(c.title));
        EXPECT_EQ(tabAccessibleName(c.tab), QString::fromUtf8(c.accessibleName));
        EXPECT_EQ(tab(QString::fromUtf8(c.title)), c.tab);
    }
    for (const char* other : {"timer", "Data &amp; MCP", "Data & MCP ", ""})
        EXPECT_EQ(tab(QString::fromUtf8(other)), std::nullopt) << other;
}

TEST(SettingsPresentationTest, MinutesAreStoredSecondsRoundedDown) {
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {1500, 25}, {300, 5},      {900, 15}, {90, 1},  {59, 0},
        {60, 1},    {86400, 1440}, {0, 0},    {-1, -1}, {-60, -1},
    };
    for (const auto& [seconds, minutes] : cases)
        EXPECT_EQ(shownMinutes(seconds), minutes) << seconds;
}

TEST(SettingsPresentationTest, NoStoredSoundShowsGlass) {
    EXPECT_EQ(selectedSound(std::nullopt), QStringLiteral("Glass"));
    EXPECT_EQ(selectedSound(std::string("Purr")), QStringLiteral("Purr"));
    EXPECT_EQ(soundNames(), (QStringList{QStringLiteral("Glass"), QStringLiteral("Ping"),
                                         QStringLiteral("Pop"), QStringLiteral("Purr")}));
}

TEST(SettingsPresentationTest, NotificationCardIsKeyedOnTheExactStatusText) {
    const std::string_view warning = "exclamationmark.circle.fill";
    struct Case {
        const char* status;
        std::string_view symbol;
        NotificationAction action;
        const char* actionTitle;
    };
    const Case cases[] = {
        {"Checking\u2026", warning, NotificationAction::none, ""},
        {"Not requested", warning, NotificationAction::allowNotifications, "Allow notifications"},
        {"Notifications are off in Linux.", warning, NotificationAction::openSystemSettings,
         "Open System Settings"},
        {"Notifications allowed", "checkmark.circle.fill", NotificationAction::none, ""},
        {"Unknown", warning, NotificationAction::none, ""},
        // Near misses are other answers: no action.
        {"Checking...", warning, NotificationAction::none, ""},
        {"not requested", warning, NotificationAction::none, ""},
        {"Notifications are off in macOS.", warning, NotificationAction::none, ""},
        {"Notifications allowed.", warning, NotificationAction::none, ""},
    };
    for (const Case& c : cases) {
        const NotificationCard card = notificationCard(QString::fromUtf8(c.status));
        SCOPED_TRACE(c.status);
        EXPECT_EQ(card.symbol, c.symbol);
        EXPECT_EQ(card.tint, c.symbol == warning ? IceSilver::focusStart : IceSilver::shortBreakStart);
        EXPECT_EQ(card.action, c.action);
        EXPECT_EQ(card.actionTitle, QString::fromUtf8(c.actionTitle));
    }
}

} // namespace
} // namespace drevan
