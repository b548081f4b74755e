/*
 * Tests UpdateControlsPresentation::make, which turns one UpdateControlsInput snapshot of the
 * update service into flags, labels and texts for the update controls. The input covers whether
 * updates are enabled, the stage, progress, message and gate, and whether the controls sit on the
 * settings page or in compact form. The output drives the row, the check and install buttons,
 * cancel, retry-restart and the notes link. Each test fills an input with the helper, changes a
 * field or two and calls make again, so every case shows which input decides which output.
 */
#include "DrevanApp/Updates/UpdateControlsPresentation.h"
#include "DrevanApp/Updates/UpdateTestKit.h"

#include <gtest/gtest.h>

using namespace drevan;
using Stage = UpdateService::Stage;
using Row = UpdateControlsPresentation::Row;
namespace Text = UpdateControlsText;

namespace {

// The helper starts from an enabled service, so tests that need updates off clear enabled
// themselves.
UpdateControlsInput input(Stage stage, bool settings, bool compact = false) {
    UpdateControlsInput in;
    in.enabled = true;
    in.stage = stage;
    in.settings = settings;
    in.compact = compact;
    return in;
}

} // namespace

TEST(UpdateControlsPresentationTest, WithUpdatesOffOnlyTheSettingsPageSaysSo) {
    // Apart from settings the input keeps its defaults, and the manual-updates line is expected
    // only while settings is set.
    UpdateControlsInput off;
    off.settings = true;
    EXPECT_EQ(UpdateControlsPresentation::make(off).manualLine,
              QStringLiteral("This private build uses manual updates."));
    EXPECT_FALSE(UpdateControlsPresentation::make(off).sections);
    // Outside settings neither the manual line nor the sections appear, in the normal form or the
    // compact one.
    for (const bool compact : {false, true}) {
        off.settings = false;
        off.compact = compact;
        const auto p = UpdateControlsPresentation::make(off);
        EXPECT_FALSE(p.manualLine);
        EXPECT_FALSE(p.sections);
    }
}

TEST(UpdateControlsPresentationTest, BusyStagesShowTheirLineAndDisableTheCheck) {
    struct Case {
        Stage stage;
        QString line;
    };
    // Each busy stage is paired with the text constant its stage line must show.
    for (const auto& c : std::vector<Case>{{Stage::checking, Text::checking},
                                           {Stage::downloading, Text::downloading},
                                           {Stage::preparing, Text::preparing},
                                           {Stage::installing, Text::installing}}) {
        for (const bool settings : {true, false}) {
            auto in = input(c.stage, settings);
            in.version = QStringLiteral("1.4");
            const auto p = UpdateControlsPresentation::make(in);
            EXPECT_EQ(p.row, Row::busy);
            EXPECT_EQ(p.stageLine, c.line);
            EXPECT_EQ(p.header, settings);
            // In a busy stage the check button is drawn on the settings page and hidden elsewhere,
            // but it is disabled in both and keeps the plain check label.
            EXPECT_EQ(p.check, settings) << "the check button: settings or failed only";
            EXPECT_FALSE(p.checkEnabled);
            EXPECT_EQ(p.checkLabel, Text::check);
        }
    }
}

TEST(UpdateControlsPresentationTest, ProgressCancelAndRetryRestartFollowTheService) {
    auto in = input(Stage::downloading, false);
    // With no progress value the output has no progress at all, rather than a bar at zero.
    EXPECT_FALSE(UpdateControlsPresentation::make(in).progress) << "no value, no bar";
    in.progress = 0.4;
    in.canCancel = true;
    auto p = UpdateControlsPresentation::make(in);
    EXPECT_EQ(p.progress, 0.4);
    EXPECT_TRUE(p.cancel);
    EXPECT_FALSE(p.retryRestart);
    // Moving to installing with cancel off and retry-restart on shows that both buttons copy the
    // input's canCancel and canRetryRestart rather than depending on the stage.
    in.stage = Stage::installing;
    in.canCancel = false;
    in.canRetryRestart = true;
    p = UpdateControlsPresentation::make(in);
    EXPECT_FALSE(p.cancel);
    EXPECT_TRUE(p.retryRestart);
}

TEST(UpdateControlsPresentationTest, AGateHeldOutsideABusyStageShowsAnEmptyBusyRow) {
    auto in = input(Stage::failed, false);
    // A held gate turns a failed stage into a busy row with an empty stage line. The check button
    // then shows the retry label but stays disabled.
    in.holdsGate = true;
    in.message = QStringLiteral("Update available after your session");
    const auto p = UpdateControlsPresentation::make(in);
    EXPECT_EQ(p.row, Row::busy);
    EXPECT_EQ(p.stageLine, QString());
    EXPECT_TRUE(p.check);
    EXPECT_EQ(p.checkLabel, Text::retryCheck);
    EXPECT_FALSE(p.checkEnabled);
}

TEST(UpdateControlsPresentationTest, TheAvailableRowFollowsTheTimer) {
    auto in = input(Stage::available, false);
    in.version = QStringLiteral("1.4");
    in.notesURL = QUrl(QStringLiteral("https://updates.tarnwick.dev/notes/42"));
    // With no timer running, the install button reads "Update & restart" and can be pressed; the
    // check button is hidden on the available row.
    auto p = UpdateControlsPresentation::make(in);
    EXPECT_EQ(p.row, Row::available);
    EXPECT_TRUE(p.install);
    EXPECT_EQ(p.installLabel, QStringLiteral("Update & restart"));
    EXPECT_TRUE(p.installEnabled);
    EXPECT_EQ(p.notesLink, in.notesURL);
    EXPECT_FALSE(p.check);
    // Setting running changes the install label to the after-your-session text and disables it,
    // while the button itself stays shown.
    in.running = true;
    p = UpdateControlsPresentation::make(in);
    EXPECT_EQ(p.installLabel, QStringLiteral("Update available after your session"));
    EXPECT_FALSE(p.installEnabled);
}

TEST(UpdateControlsPresentationTest, InformationOnlyShowsTheLinkWithoutInstallAndTheMessageOnSettings) {
    for (const bool settings : {true, false}) {
        auto in = input(Stage::available, settings);
        in.version = QStringLiteral("1.4");
        // For an information-only item the install button is hidden while the notes link stays,
        // and the message appears only on the settings page.
        in.informationOnly = true;
        in.notesURL = QUrl(QStringLiteral("https://updates.tarnwick.dev/releases/1.4"));
        in.message = QStringLiteral("See What’s new for information about this release.");
        const auto p = UpdateControlsPresentation::make(in);
        EXPECT_FALSE(p.install);
        EXPECT_TRUE(p.notesLink);
        EXPECT_EQ(p.message.has_value(), settings);
    }
}

TEST(UpdateControlsPresentationTest, AFailureShowsItsMessageAndARetryEverywhere) {
    // The compact form is tried only outside settings: the three pairs are settings, plain, and
    // compact.
    for (const auto& [settings, compact] :
         std::vector<std::pair<bool, bool>>{{true, false}, {false, false}, {false, true}}) {
        auto in = input(Stage::failed, settings, compact);
        in.message = QStringLiteral("offline");
        const auto p = UpdateControlsPresentation::make(in);
        EXPECT_EQ(p.row, Row::none);
        EXPECT_EQ(p.message, QStringLiteral("offline"));
        EXPECT_TRUE(p.check);
        EXPECT_EQ(p.checkLabel, QStringLiteral("Retry update check"));
        EXPECT_TRUE(p.checkEnabled);
        // The failure layout becomes vertical exactly when the compact form is asked for.
        EXPECT_EQ(p.vertical, compact);
    }
}

TEST(UpdateControlsPresentationTest, IdleShowsOnlyTheSettingsHeaderAndCheck) {
    auto in = input(Stage::idle, true);
    // On the settings page even an idle service shows its message, such as this cancelling text.
    in.message = QStringLiteral("Cancelling update…");
    auto p = UpdateControlsPresentation::make(in);
    EXPECT_TRUE(p.header);
    EXPECT_EQ(p.row, Row::none);
    EXPECT_EQ(p.checkLabel, QStringLiteral("Check for Updates…"));
    EXPECT_TRUE(p.checkEnabled);
    EXPECT_EQ(p.message, QStringLiteral("Cancelling update…"));
    in.settings = false;
    p = UpdateControlsPresentation::make(in);
    EXPECT_FALSE(p.header);
    EXPECT_FALSE(p.check);
    EXPECT_FALSE(p.message) << "outside settings only a failure's message shows";
    // Outside settings an idle service yields no header, check button or message, so empty reports
    // nothing to draw.
    EXPECT_TRUE(p.empty()) << "the panel and the sidebar leave no room for an idle service";
}

TEST(UpdateControlsPresentationTest, OnlyAnIdleOrDisabledServiceOutsideSettingsDrawsNothing) {
    struct Case {
        bool enabled;
        Stage stage;
        bool settings;
        bool holdsGate;
        bool version;
        bool empty;
    };
    // The fields are enabled, stage, settings, holdsGate, whether a version is set, and the
    // expected empty. Only the two idle rows outside settings with no gate expect empty, one with
    // updates enabled and one with them off.
    for (const auto& c : std::vector<Case>{{false, Stage::idle, false, false, false, true},
                                           {false, Stage::idle, true, false, false, false},
                                           {true, Stage::idle, false, false, false, true},
                                           {true, Stage::idle, true, false, false, false},
                                           {true, Stage::checking, false, false, false, false},
                                           {true, Stage::failed, false, false, false, false},
                                           {true, Stage::available, false, false, true, false},
                                           {true, Stage::idle, false, true, false, false}}) {
        for (const bool compact : {false, true}) {
            auto in = input(c.stage, c.settings, compact);
            in.enabled = c.enabled;
            in.holdsGate = c.holdsGate;
            if (c.version)
                in.version = QStringLiteral("1.6");
            // The failure message prints the stage as an int along with the settings and gate
            // flags, so a failing row can be identified.
            EXPECT_EQ(UpdateControlsPresentation::make(in).empty(), c.empty)
                << static_cast<int>(c.stage) << " settings " << c.settings << " gate " << c.holdsGate;
        }
    }
}
