// The Sessions table of the built DrevanApp reached without a mouse: with the keyboard alone through the X
// server (xdotool), and over the desktop's accessibility bus as a screen reader reaches it. The outcome is
// read from the database file.

#include "AccessibleControls.h"
#include "DesktopApp.h"
#include "Support/ChildProcess.h"
#include "Support/NumberedUUID.h"
#include "Support/SessionRecordRow.h"

#include "DrevanCore/Store/SQLiteStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>

namespace drevan {
namespace {

using testing::AccessibleControls;
using testing::ChildProcess;
using testing::runUntil;
using testing::xdotool;

constexpr const char* kGoalMenuPrefix = "Goal for session at ";
constexpr const char* kDetailsPrefix = "Session details, ";

Instant now() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

SessionRecord session(std::uint8_t n, Instant start, SessionStatus status,
                      std::optional<std::string> goalTitle = std::nullopt) {
    SessionRecord record;
    record.id = testing::numberedUUID(0x5e, n);
    record.timerId = testing::numberedUUID(0x7e, n);
    record.phase = TimerPhase::focus;
    record.startedAt = start;
    record.plannedDurationSeconds = 600;
    record.actualDurationSeconds = status == SessionStatus::completed ? 600 : 200;
    record.endedAt = start + static_cast<double>(record.actualDurationSeconds);
    record.createdAt = record.endedAt;
    record.status = status;
    record.goalTitle = std::move(goalTitle);
    return record;
}

// The goal titles of the stored sessions, newest first ("" for none).
std::vector<std::string> storedGoalTitles() {
    SQLiteStore store(SQLiteAccessMode::readWrite);
    std::vector<SessionRecord> sessions = store.allSessions();
    std::sort(sessions.begin(), sessions.end(),
              [](const SessionRecord& a, const SessionRecord& b) { return a.startedAt > b.startedAt; });
    std::vector<std::string> titles;
    for (const SessionRecord& s : sessions)
        titles.push_back(s.goalTitle.value_or(""));
    return titles;
}

// Two focus sessions of the last hour (the newer without a goal, the older stopped on "Outline") and one
// open goal, "Draft chapter", to give them.
class SessionsDesktopTest : public testing::DesktopAppTest {
protected:
    void SetUp() override {
        DesktopAppTest::SetUp();
        registry_ = std::make_unique<ChildProcess>(std::vector<std::string>{FAKE_ACCESSIBILITY_REGISTRY});
        ASSERT_EQ(registry_->readLine(), "ready");
        // Each test starts from a database of its own.
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(SQLiteStore::defaultDatabasePath() + suffix);
        {
            SQLiteStore store(SQLiteAccessMode::readWrite);
            const Instant at = now();
            store.createGoal("Draft chapter", std::nullopt, std::nullopt, at - 3600, false);
            testing::insertSessionRecord(store, session(1, at - 600, SessionStatus::completed));
            testing::insertSessionRecord(store, session(2, at - 1800, SessionStatus::cancelled, "Outline"));
        }
        testing::markOnboardingDone();
        launch();
        ASSERT_TRUE(waitForTrayItem()) << "the tray item never registered";
        ASSERT_TRUE(runUntil([] { return testing::mainWindow().has_value(); }, 20000));
        // The page is chosen in the sidebar, as a user does.
        std::optional<QRect> sidebar;
        ASSERT_TRUE(
            runUntil([&] { return (sidebar = controls.find(QStringLiteral("Sessions"))).has_value(); }));
        testing::click(sidebar->center());
        ASSERT_TRUE(runUntil([&] { return !controls.lookUpStartingWith(kGoalMenuPrefix).isEmpty(); }))
            << "the Sessions table shows no goal menu";
    }

    AccessibleControls controls;

private:
    std::unique_ptr<ChildProcess> registry_;
};

TEST_F(SessionsDesktopTest, KeysAloneOpenARowsDetailsAndChangeItsGoal) {
    // Tab leads into the table, whose first row takes the focus.
    bool inTable = false;
    for (int presses = 0; presses < 40 && !inTable; ++presses) {
        xdotool({QStringLiteral("key"), QStringLiteral("Tab")});
        inTable =
            runUntil([&] { return controls.focusedName().endsWith(QStringLiteral(", Completed")); }, 300);
    }
    ASSERT_TRUE(inTable) << "Tab never reached the table";

    // Down to the older row; Return opens its details.
    xdotool({QStringLiteral("key"), QStringLiteral("Down")});
    ASSERT_TRUE(runUntil([&] { return controls.focusedName().contains(QStringLiteral("Stopped")); }));
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(runUntil([&] { return controls.shows(QStringLiteral("Session details")); }));
    EXPECT_TRUE(controls.shows(QStringLiteral("Outline")));
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(runUntil([&] { return !controls.shows(QStringLiteral("Session details")); }));

    // This desktop has no window manager to give the main window the focus back when the sheet closes.
    const std::optional<testing::DesktopWindow> window = testing::mainWindow();
    ASSERT_TRUE(window.has_value());
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window->id)});
    ASSERT_TRUE(runUntil([&] { return controls.focusedName().endsWith(QStringLiteral(", Stopped")); }));
    // Shift+F10 opens the row's goal menu on its first entry; the keys choose "Draft chapter", the next.
    xdotool({QStringLiteral("key"), QStringLiteral("shift+F10")});
    ASSERT_TRUE(runUntil([&] { return controls.shows(QStringLiteral("Draft chapter")); }));
    xdotool({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Return")});
    ASSERT_TRUE(runUntil([] { return storedGoalTitles() == std::vector<std::string>{"", "Draft chapter"}; }));

    // The context-menu key opens the first row's menu; Escape closes it and changes nothing.
    xdotool({QStringLiteral("key"), QStringLiteral("Home")});
    xdotool({QStringLiteral("key"), QStringLiteral("Menu")});
    ASSERT_TRUE(runUntil([&] { return controls.shows(QStringLiteral("Draft chapter")); }));
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(runUntil([&] { return !controls.shows(QStringLiteral("Draft chapter")); }));
    EXPECT_EQ(storedGoalTitles(), (std::vector<std::string>{"", "Draft chapter"}));
}

TEST_F(SessionsDesktopTest, AScreenReaderOpensARowsDetailsAndChangesItsGoal) {
    const QString goalMenu = controls.lookUpStartingWith(kGoalMenuPrefix);
    EXPECT_GT(goalMenu.size(), std::strlen(kGoalMenuPrefix));
    EXPECT_TRUE(controls.actions(goalMenu).contains(QStringLiteral("ShowMenu")));

    // The first row's goal menu, through its own action.
    ASSERT_TRUE(controls.act(goalMenu, QStringLiteral("ShowMenu")));
    ASSERT_TRUE(runUntil([&] { return controls.shows(QStringLiteral("Draft chapter")); }));
    ASSERT_TRUE(controls.act(QStringLiteral("Draft chapter"), QStringLiteral("Press")));
    ASSERT_TRUE(runUntil([] {
        return storedGoalTitles() == std::vector<std::string>{"Draft chapter", "Outline"};
    }));
    // The chosen item closes the menu.
    EXPECT_TRUE(runUntil([&] { return !controls.shows(QStringLiteral("Draft chapter")); }));

    // The second row's time cell opens its details.
    const QString details = controls.lookUpStartingWith(kDetailsPrefix, 1);
    ASSERT_FALSE(details.isEmpty());
    ASSERT_TRUE(controls.act(details, QStringLiteral("Press")));
    ASSERT_TRUE(runUntil([&] { return controls.shows(QStringLiteral("Session details")); }));
    EXPECT_TRUE(controls.shows(QStringLiteral("Outline")));
    EXPECT_TRUE(controls.shows(QStringLiteral("03:20")));
}

} // namespace
} // namespace drevan
