/*
 * Checks the plain values behind the settings pages by calling static functions and constants
 * directly, with no widgets or shared state. The data page's colour, server path and two setup
 * buttons depend only on whether a server path is given, while status text and detail pass through
 * unchanged. Further tests cover the data page's fixed texts, the order of the general page's
 * appearance segments, which timer states count as a run for updates, and the opacities of the
 * destructive button.
 */
#include "DrevanApp/Settings/DataSettingsPresentation.h"
#include "DrevanApp/Settings/GeneralSettingsPresentation.h"
#include "DrevanApp/Settings/SettingsSheetPresentation.h"

#include <gtest/gtest.h>

namespace drevan {
namespace {

const QString database = QStringLiteral("/home/ann/.local/share/tarnwick/tarnwick.sqlite3");

// One row of the status table: an optional server path, plus a status text and detail that are
// expected back unchanged.
struct StatusCase {
    std::optional<QString> server;
    QString text;
    QString detail;
};

TEST(DataSettingsPresentationTest, StatusColourAndButtonsFollowThePresenceOfTheServerOnly) {
    // Each status text appears once with a server and once without, so any difference between such
    // a pair can only come from the server's presence.
    const StatusCase cases[] = {
        {QStringLiteral("/opt/tarnwick/bin/DrevanMCP"), QStringLiteral("Connected"),
         QStringLiteral("Read-only \u00b7 Initialized local connection")},
        {QStringLiteral("/opt/tarnwick/bin/DrevanMCP"), QStringLiteral("Ready"),
         QStringLiteral("Waiting for a client")},
        {QStringLiteral("/opt/tarnwick/bin/DrevanMCP"), QStringLiteral("Unavailable"),
         QStringLiteral("Permission denied")},
        {std::nullopt, QStringLiteral("Ready"), QStringLiteral("Waiting for a client")},
        {std::nullopt, QStringLiteral("Unavailable"), QStringLiteral("The local MCP helper is missing.")},
        {std::nullopt, QStringLiteral("Connected"),
         QStringLiteral("Read-only \u00b7 Initialized local connection")},
    };
    for (const StatusCase& c : cases) {
        // Labels a failure by its row, for example "absent / Ready" when no server is given.
        SCOPED_TRACE(
            (c.server.value_or(QStringLiteral("absent")) + QStringLiteral(" / ") + c.text).toStdString());
        const auto shown = DataSettingsPresentation::make(c.server, database, c.text, c.detail);
        const bool present = c.server.has_value();
        EXPECT_EQ(shown.serverPresent, present);
        EXPECT_EQ(shown.statusColor, present ? IceSilver::mcpStatus : IceSilver::secondaryInk);
        EXPECT_EQ(shown.statusText, c.text);
        EXPECT_EQ(shown.statusDetail, c.detail);
        // Without a server the path row shows a fixed sentence rather than an empty path.
        EXPECT_EQ(shown.serverPath, present ? *c.server : QStringLiteral("Not bundled in this build"));
        EXPECT_EQ(shown.copySetupPromptEnabled, present);
        EXPECT_EQ(shown.setupGuideEnabled, present);
        // The database path is the same in every row, so it is expected back whatever the server
        // and status are.
        EXPECT_EQ(shown.databasePath, database);
        EXPECT_EQ(shown.revealTitle, QStringLiteral("Show in Files"));
    }
}

TEST(DataSettingsPresentationTest, TextsNameThisComputer) {
    EXPECT_EQ(
        DataSettingsPresentation::privacyNote,
        QStringLiteral("tarnwick stores your goals, timer and session data on this computer. A connected "
                       "assistant can read session goal/project labels and may send returned data to its "
                       "provider under its own privacy policy."));
    EXPECT_EQ(DataSettingsPresentation::clearHistoryTitle, QStringLiteral("Clear history\u2026"));
}

TEST(GeneralSettingsPresentationTest, AppearanceSegmentsInOrder) {
    const struct {
        AppearancePreference preference;
        int index;
        QString label;
    } cases[] = {
        {AppearancePreference::system, 0, QStringLiteral("System")},
        {AppearancePreference::light, 1, QStringLiteral("Light")},
        {AppearancePreference::dark, 2, QStringLiteral("Dark")},
    };
    // The check runs both ways: appearanceIndex maps a preference to its position, and
    // appearanceChoices at that position must give back the same preference and label.
    for (const auto& c : cases) {
        EXPECT_EQ(GeneralSettingsPresentation::appearanceIndex(c.preference), c.index);
        EXPECT_EQ(GeneralSettingsPresentation::appearanceChoices()[std::size_t(c.index)].label, c.label);
        EXPECT_EQ(GeneralSettingsPresentation::appearanceChoices()[std::size_t(c.index)].preference,
                  c.preference);
    }
}

TEST(GeneralSettingsPresentationTest, UpdatesHearOfFocusRunsAndBreaks) {
    const struct {
        TimerRunState state;
        std::optional<TimerPhase> phase;
        bool running;
    } cases[] = {
        {TimerRunState::idle, std::nullopt, false},
        {TimerRunState::idle, TimerPhase::shortBreak, false},
        {TimerRunState::running, TimerPhase::focus, true},
        {TimerRunState::running, TimerPhase::longBreak, true},
    };
    // Only the run state decides the result: idle with a break phase is still not a run, and
    // running counts for both focus and long break.
    for (const auto& c : cases) {
        // Starts from a default TimerStatus, so only state and phase differ between rows.
        TimerStatus status;
        status.state = c.state;
        status.phase = c.phase;
        EXPECT_EQ(GeneralSettingsPresentation::updatesSeeRun(status), c.running);
    }
}

TEST(DestructiveButtonLookTest, PressingDoublesTheFillAndKeepsTheOutline) {
    // Pressed fill is 0.18, twice the 0.09 at rest, while the stroke stays at a single constant
    // 0.8.
    EXPECT_DOUBLE_EQ(DestructiveButtonLook::fillOpacity(false), 0.09);
    EXPECT_DOUBLE_EQ(DestructiveButtonLook::fillOpacity(true), 0.18);
    EXPECT_DOUBLE_EQ(DestructiveButtonLook::strokeOpacity, 0.8);
}

} // namespace
} // namespace drevan
