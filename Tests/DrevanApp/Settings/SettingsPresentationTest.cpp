/*
 * Tests the pure presentation helpers behind the settings page. These cover tab titles, accessible
 * names and strip order, the minutes shown for stored seconds, the default sound and the sound
 * list, the notification card chosen from a status string, and the width of the unit column. Each
 * helper is checked with table-driven cases, including near misses that must not match.
 */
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
        // tab() is the inverse of tabTitle for every tab, so a title read back from the strip
        // finds its tab again.
        EXPECT_EQ(tab(QString::fromUtf8(c.title)), c.tab);
    }
    // Lookup is exact: a different case, an HTML-escaped ampersand, a trailing space and the empty
    // string all find no tab.
    for (const char* other : {"timer", "Data &amp; MCP", "Data & MCP ", ""})
        EXPECT_EQ(tab(QString::fromUtf8(other)), std::nullopt) << other;
}

TEST(SettingsPresentationTest, MinutesAreStoredSecondsRoundedDown) {
    // Rounding is toward negative infinity, not toward zero: -1 second shows -1 minute where plain
    // integer division would give 0, and 59 seconds shows 0.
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
    // The list holds four names in this order, and a stored name outside the default is passed
    // through as given.
    EXPECT_EQ(soundNames(), (QStringList{QStringLiteral("Glass"), QStringLiteral("Ping"),
                                         QStringLiteral("Pop"), QStringLiteral("Purr")}));
}

TEST(SettingsPresentationTest, NotificationCardIsKeyedOnTheExactStatusText) {
    const std::string_view warning = "exclamationmark.circle.fill";
    struct Case {
        const char* status;
        bool settingsInstalled;
        std::string_view symbol;
        NotificationAction action;
        const char* actionTitle;
    };
    // Only exact status texts earn an action or the checkmark. "Checking…" and "Unknown" are
    // exact, yet they still get the warning and no action.
    const Case cases[] = {
        {"Checking\u2026", true, warning, NotificationAction::none, ""},
        {"Not requested", true, warning, NotificationAction::allowNotifications, "Allow notifications"},
        {"Notifications are off in Linux.", true, warning, NotificationAction::openSystemSettings,
         "Open System Settings"},
        {"Notifications allowed", true, "checkmark.circle.fill", NotificationAction::none, ""},
        {"Unknown", true, warning, NotificationAction::none, ""},
        // Near misses are other answers: no action.
        {"Checking...", true, warning, NotificationAction::none, ""},
        {"not requested", true, warning, NotificationAction::none, ""},
        {"Notifications are off in macOS.", true, warning, NotificationAction::none, ""},
        {"Notifications allowed.", true, warning, NotificationAction::none, ""},
        // Without a settings program there is nothing to open: no link; asking needs none.
        {"Notifications are off in Linux.", false, warning, NotificationAction::none, ""},
        {"Not requested", false, warning, NotificationAction::allowNotifications, "Allow notifications"},
    };
    for (const Case& c : cases) {
        // settingsInstalled matters only for the off status: without it the Open System Settings
        // action is dropped, while the allow action stays.
        const NotificationCard card = notificationCard(QString::fromUtf8(c.status), c.settingsInstalled);
        SCOPED_TRACE(::testing::Message() << c.status << (c.settingsInstalled ? "" : " (no settings)"));
        EXPECT_EQ(card.symbol, c.symbol);
        // The tint follows the symbol: focusStart goes with the warning and shortBreakStart with
        // the checkmark.
        EXPECT_EQ(card.tint, c.symbol == warning ? IceSilver::focusStart : IceSilver::shortBreakStart);
        EXPECT_EQ(card.action, c.action);
        EXPECT_EQ(card.actionTitle, QString::fromUtf8(c.actionTitle));
    }
}

// "min" stands in a frame of at least 35 and any other unit in one of at least 100, or as wide as its text;
// the units of one card share the widest frame.
TEST(SettingsPresentationTest, TheUnitsOfACardShareTheWidestFrame) {
    EXPECT_EQ(suffixFrameWidth(QStringLiteral("min")), 35);
    EXPECT_EQ(suffixFrameWidth(QStringLiteral("focus sessions")), 100);
    struct Case {
        const char* name;
        QStringList suffixes;
        std::vector<int> textWidths;
        int column;
    };
    // The column is the largest frame among the rows, where each frame is the larger of its
    // minimum and its text width. The Timer card gives max(35, 35, 35, max(100, 93)) = 100, a
    // 130-wide unit gives 130, and no rows give 0.
    for (const Case& c : {
             Case{"minutes alone", {"min", "min"}, {24, 24}, 35},
             Case{"the Timer card", {"min", "min", "min", "focus sessions"}, {24, 24, 24, 93}, 100},
             Case{"a unit wider than its frame", {"min", "focus sessions"}, {24, 130}, 130},
             Case{"no rows", {}, {}, 0},
         })
        EXPECT_EQ(suffixColumnWidth(c.suffixes, c.textWidths), c.column) << c.name;
}

} // namespace
} // namespace drevan
