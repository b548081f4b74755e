// The built DrevanApp's main window driven only through the accessibility actions a screen reader runs
// (org.a11y.atspi.Action over the bus): each control must act on its action exactly as on a click, and
// never show a state that was not acted on. The outcome is read from the database and the desktop's files.

#include "AccessibleControls.h"
#include "DesktopApp.h"
#include "Support/ChildProcess.h"
#include "Support/SessionRecordRow.h"

#include "DrevanCore/Store/SQLiteStore.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace drevan {
namespace {

using testing::AccessibleControls;
using testing::ChildProcess;
using testing::DesktopSession;
using testing::runUntil;

struct Step final {
    const char* control;
    const char* action;
};

struct ActionCase final {
    const char* name;
    std::vector<Step> steps;
    // What must hold in the end, read from the store, the desktop's files and the controls.
    std::function<bool(SQLiteStore&, AccessibleControls&)> done;
};

void PrintTo(const ActionCase& c, std::ostream* out) {
    *out << c.name;
}

bool isChecked(AccessibleControls& controls, const char* name, bool expected) {
    return controls.inState(QString::fromUtf8(name), AccessibleControls::checked) == expected;
}

bool isSelected(AccessibleControls& controls, const char* name, bool expected) {
    return controls.inState(QString::fromUtf8(name), AccessibleControls::selected) == expected;
}

class AccessibleActionsTest : public testing::DesktopAppTest,
                              public ::testing::WithParamInterface<ActionCase> {
protected:
    void SetUp() override {
        DesktopAppTest::SetUp();
        registry_ = std::make_unique<ChildProcess>(std::vector<std::string>{FAKE_ACCESSIBILITY_REGISTRY});
        ASSERT_EQ(registry_->readLine(), "ready");
        testing::markOnboardingDone();
        {
            // A goal planned for today, so the Focus page lists it.
            SQLiteStore store(SQLiteAccessMode::readWrite);
            store.createGoal("Outline chapter", std::nullopt, std::nullopt, systemNow(), false);
            // More focus sessions this week than the Sessions page lists at first, all within the last
            // half hour.
            store.writeTransaction([&] {
                for (int n = 0; n < 120; ++n) {
                    SessionRecord session;
                    session.id = UUID::random();
                    session.timerId = UUID::random();
                    session.endedAt = systemNow() - 15.0 * n;
                    session.startedAt = session.endedAt - 10;
                    session.createdAt = session.endedAt;
                    session.plannedDurationSeconds = session.actualDurationSeconds = 10;
                    testing::insertSessionRecord(store, session);
                }
            });
        }
        launch();
        ASSERT_TRUE(waitForTrayItem()) << "the tray item never registered";
        ASSERT_TRUE(runUntil([] { return testing::mainWindow().has_value(); }, 20000));
    }

    AccessibleControls controls;

private:
    std::unique_ptr<ChildProcess> registry_;
};

TEST_P(AccessibleActionsTest, TheActionActsAsAClickDoes) {
    const ActionCase& c = GetParam();
    for (const Step& step : c.steps) {
        const QString control = QString::fromUtf8(step.control);
        ASSERT_TRUE(runUntil([&] { return controls.find(control).has_value(); }))
            << "no control " << step.control;
        EXPECT_TRUE(controls.act(control, QString::fromUtf8(step.action)))
            << step.control << " does not answer " << step.action << "; it answers "
            << controls.actions(control).join(QStringLiteral(", ")).toStdString();
    }
    SQLiteStore store(SQLiteAccessMode::readWrite);
    EXPECT_TRUE(runUntil([&] { return c.done(store, controls); }));
}

INSTANTIATE_TEST_SUITE_P(
    Controls, AccessibleActionsTest,
    ::testing::Values(
        // A settings switch saves the setting and carries it out, as a click does.
        ActionCase{"LaunchAtLoginSwitch",
                   {{"Settings", "Press"}, {"General settings", "Press"}, {"Launch at login", "Toggle"}},
                   [](SQLiteStore& store, AccessibleControls& controls) {
                       return store.settings().launchAtLogin &&
                              QFileInfo::exists(QString::fromStdString(
                                  DesktopSession::current()->configHome() + "/autostart/tarnwick.desktop")) &&
                              isChecked(controls, "Launch at login", true);
                   }},
        ActionCase{"StopAfterBreakSwitch",
                   {{"Settings", "Press"}, {"Stop after break", "Toggle"}},
                   [](SQLiteStore& store, AccessibleControls& controls) {
                       return store.settings().stopAfterBreak &&
                              isChecked(controls, "Stop after break", true);
                   }},
        // A segment of the appearance picker is chosen and saved; the segment chosen before lets go.
        ActionCase{"AppearanceSegment",
                   {{"Settings", "Press"}, {"General settings", "Press"}, {"Light", "Toggle"}},
                   [](SQLiteStore& store, AccessibleControls& controls) {
                       return store.settings().appearance == AppearancePreference::light &&
                              isChecked(controls, "Light", true) && isChecked(controls, "Dark", false);
                   }},
        // The Insights tabs: the other tab's page shows, and only one tab is chosen.
        ActionCase{"InsightsTab",
                   {{"Insights", "Press"}, {"Achievements", "Toggle"}},
                   [](SQLiteStore&, AccessibleControls& controls) {
                       return controls.find(QStringLiteral("Achievement collection filter")).has_value() &&
                              isChecked(controls, "Achievements", true) &&
                              isChecked(controls, "Overview", false);
                   }},
        // A sidebar row shows its page and is the selected one.
        ActionCase{"SidebarRow",
                   {{"Sessions", "Press"}},
                   [](SQLiteStore&, AccessibleControls& controls) {
                       return isSelected(controls, "Sessions", true) && isSelected(controls, "Focus", false);
                   }},
        // "Load more" lists the rest of the week's sessions, and goes once every one is listed.
        ActionCase{"SessionsLoadMore",
                   {{"Sessions", "Press"}, {"Load more", "Press"}},
                   [](SQLiteStore&, AccessibleControls& controls) {
                       return !controls.find(QStringLiteral("Load more")).has_value();
                   }},
        // A goal's check box marks it done.
        ActionCase{"GoalCheckbox",
                   {{"Mark Outline chapter done", "Toggle"}},
                   [](SQLiteStore& store, AccessibleControls&) {
                       const auto goals = store.goals(true);
                       return goals.size() == 1 && goals.front().isDone();
                   }}),
    [](const ::testing::TestParamInfo<ActionCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace drevan
