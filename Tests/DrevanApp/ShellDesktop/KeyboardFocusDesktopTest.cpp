// Where the keyboard focus goes in the built DrevanApp as views come and go, driven through the X server
// (xdotool) and the accessibility actions a screen reader runs, and read as a screen reader reads it: the
// focused element and the focus events on the accessibility bus.

#include "AccessibleControls.h"
#include "DesktopApp.h"
#include "Support/ChildProcess.h"
#include "Support/SessionRecordRow.h"

#include "DrevanCore/Store/SQLiteStore.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>

namespace drevan {
namespace {

using testing::AccessibleControls;
using testing::ChildProcess;
using testing::key;
using testing::runUntil;
using testing::xdotool;

// Gives the window the keyboard: this desktop has no window manager to do it.
void giveKeyboard(quint32 window) {
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window)});
}

// The app over a desktop with an accessibility registry, with a goal for today and a few focus sessions of
// the last hour; the first-run steps done unless a test says otherwise (before SetUp).
class KeyboardFocusTest : public testing::DesktopAppTest {
protected:
    void SetUp() override {
        DesktopAppTest::SetUp();
        registry_ = std::make_unique<ChildProcess>(std::vector<std::string>{FAKE_ACCESSIBILITY_REGISTRY});
        ASSERT_EQ(registry_->readLine(), "ready");
        {
            SQLiteStore store(SQLiteAccessMode::readWrite);
            store.createGoal("Outline chapter", std::nullopt, std::nullopt, systemNow(), false);
            store.writeTransaction([&] {
                for (int n = 0; n < 3; ++n) {
                    SessionRecord session;
                    session.id = UUID::random();
                    session.timerId = UUID::random();
                    session.endedAt = systemNow() - 60.0 * n;
                    session.startedAt = session.endedAt - 30;
                    session.createdAt = session.endedAt;
                    session.plannedDurationSeconds = session.actualDurationSeconds = 30;
                    testing::insertSessionRecord(store, session);
                }
            });
        }
        if (!firstRun)
            testing::markOnboardingDone();
        launch();
        ASSERT_TRUE(waitForTrayItem()) << "the tray item never registered";
    }

    // The main window, with the keyboard.
    void useMainWindow() {
        std::optional<testing::DesktopWindow> window;
        ASSERT_TRUE(runUntil([&] { return (window = testing::mainWindow()).has_value(); }, 20000));
        giveKeyboard(window->id);
    }

    // Puts the focus on the control called `name` by the screen reader's SetFocus.
    void focusOn(const QString& name) {
        ASSERT_TRUE(runUntil([&] { return controls.find(name).has_value(); })) << name.toStdString();
        ASSERT_TRUE(controls.act(name, QStringLiteral("SetFocus"))) << name.toStdString();
        ASSERT_TRUE(runUntil([&] { return controls.focusedName() == name; }))
            << name.toStdString() << " never took the focus; " << controls.focusedName().toStdString()
            << " has it";
    }

    // Waits until the control called `name` has the focus and the app has announced it as a screen reader
    // needs; says who has it otherwise.
    ::testing::AssertionResult focusGoesTo(const QString& name) {
        if (runUntil([&] { return controls.focusedName() == name && controls.lastAnnouncedFocus() == name; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "the focus is on \"" << controls.focusedName().toStdString() << "\", last announced \""
               << controls.lastAnnouncedFocus().toStdString() << "\", not on \"" << name.toStdString()
               << "\"";
    }

    // Opens the Projects sheet from the add row's project picker: a click opens the picker's menu, Down goes
    // to "New project…" and Return chooses it.
    void openProjectsSheetFrom(const QString& picker) {
        useMainWindow();
        std::optional<QRect> pickerArea;
        ASSERT_TRUE(runUntil([&] { return (pickerArea = controls.find(picker)).has_value(); }));
        testing::click(pickerArea->center());
        const QString item = QStringLiteral("New project\u2026");
        ASSERT_TRUE(runUntil([&] { return controls.shows(item); })) << "the picker's menu never opened";
        for (int presses = 0; presses < 6 && controls.lastAnnouncedFocus() != item; ++presses) {
            const std::size_t before = controls.announcementCount();
            key("Down");
            runUntil([&] { return controls.announcementCount() > before; }, 3000);
        }
        ASSERT_EQ(controls.lastAnnouncedFocus(), item);
        key("Return");
        ASSERT_TRUE(runUntil([&] { return controls.shows(QStringLiteral("Project name")); }))
            << "the sheet never opened";
    }

    bool selected(const char* row) {
        return controls.inState(QString::fromUtf8(row), AccessibleControls::selected) == true;
    }

    AccessibleControls controls;
    bool firstRun = false;

private:
    std::unique_ptr<ChildProcess> registry_;
};

struct PageChange final {
    const char* name;
    const char* keys;  // pressed with the focus on the Focus row; or none
    const char* press; // the row a screen reader presses instead
    const char* page;  // the row then selected, which must have the focus
};

void PrintTo(const PageChange& c, std::ostream* out) {
    *out << c.name;
}

class PageChangeFocusTest : public KeyboardFocusTest, public ::testing::WithParamInterface<PageChange> {};

// With the focus on the sidebar's row of the page shown, a change of page by a shortcut, an arrow or End, or
// a screen reader's action moves the focus to the row now selected, and a screen reader is told the new page.
TEST_P(PageChangeFocusTest, TheFocusMovesToTheNewPagesRow) {
    const PageChange& c = GetParam();
    useMainWindow();
    focusOn(QStringLiteral("Focus"));
    if (c.keys)
        key(c.keys);
    else
        ASSERT_TRUE(controls.act(QString::fromUtf8(c.press), QStringLiteral("Press")));
    ASSERT_TRUE(runUntil([&] { return selected(c.page); })) << c.page << " was never selected";
    EXPECT_TRUE(focusGoesTo(QString::fromUtf8(c.page)));
    EXPECT_FALSE(selected("Focus"));
}

INSTANTIATE_TEST_SUITE_P(Changes, PageChangeFocusTest,
                         ::testing::Values(PageChange{"SettingsShortcut", "ctrl+comma", nullptr, "Settings"},
                                           PageChange{"Arrow", "Down", nullptr, "Sessions"},
                                           PageChange{"End", "End", nullptr, "Settings"},
                                           PageChange{"ScreenReaderPress", nullptr, "Insights", "Insights"}),
                         [](const ::testing::TestParamInfo<PageChange>& info) {
                             return std::string(info.param.name);
                         });

// Return on a heatmap day shows the Sessions page filtered to that day; the focus goes to the control that
// clears the filter, which tells the day, not back to the sidebar.
TEST_F(KeyboardFocusTest, AHeatmapDaysReturnPutsTheFocusOnTheDayFilter) {
    useMainWindow();
    // The sidebar's arrows choose the page: Insights is two rows down from Focus.
    focusOn(QStringLiteral("Focus"));
    key("Down");
    ASSERT_TRUE(runUntil([&] { return selected("Sessions"); })) << "Down chose no page";
    key("Down");
    ASSERT_TRUE(runUntil([&] { return controls.find(QStringLiteral("Focus activity")).has_value(); }));
    ASSERT_TRUE(controls.act(QStringLiteral("Focus activity"), QStringLiteral("SetFocus")));
    ASSERT_TRUE(runUntil([&] {
        return controls.focusedName().contains(QStringLiteral(" of completed focus"));
    })) << controls.focusedName().toStdString();
    key("Return");
    ASSERT_TRUE(runUntil([&] { return selected("Sessions"); })) << "the Sessions page never showed";
    const QString clear = QStringLiteral("Clear day filter");
    EXPECT_TRUE(focusGoesTo(clear));
    EXPECT_TRUE(controls.descriptionOf(clear).startsWith(QStringLiteral("Sessions page. Contributing to ")))
        << controls.descriptionOf(clear).toStdString();
}

// Presses `keys` and waits for the focus event they cause; the name of the element then focused.
QString press(AccessibleControls& controls, const char* keys) {
    const std::size_t before = controls.announcementCount();
    key(keys);
    runUntil([&] { return controls.announcementCount() > before; }, 3000);
    return controls.focusedName();
}

// A goal typed in while the app runs takes its place among the rows: from the row above it, Down reaches the
// new row, and Tab goes on from there through that row into the timer pane beside the list, as from a row
// made with the page.
TEST_F(KeyboardFocusTest, AGoalTypedInTakesItsPlaceInTheTabOrder) {
    useMainWindow();
    // The title field comes just before the project picker.
    focusOn(QStringLiteral("Project (optional)"));
    key("shift+Tab");
    ASSERT_TRUE(runUntil([&] { return controls.focusedName() != QStringLiteral("Project (optional)"); }));
    xdotool({QStringLiteral("type"), QStringLiteral("Draft outline")});
    key("Return");
    const QString added = QStringLiteral("Mark Draft outline done");
    const QString first = QStringLiteral("Mark Outline chapter done");
    std::optional<QRect> addedRow, firstRow;
    ASSERT_TRUE(runUntil([&] {
        return (addedRow = controls.find(added)).has_value() && (firstRow = controls.find(first)).has_value();
    })) << "the goal was never added";
    const bool addedBelow = addedRow->top() > firstRow->top();
    const QString upper = addedBelow ? first : added;
    const QString lower = addedBelow ? added : first;

    focusOn(upper);
    ASSERT_EQ(press(controls, "Down"), lower);
    const QString goal = lower.mid(5, lower.size() - 10);
    QStringList visited;
    for (int presses = 0; presses < 8 && !visited.contains(QStringLiteral("Start focus")); ++presses)
        visited << press(controls, "Tab");
    ASSERT_GE(visited.size(), 2);
    const std::string stops = visited.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(visited.mid(0, 2),
              (QStringList{QStringLiteral("Select ") + goal, QStringLiteral("Start focus on ") + goal}))
        << stops;
    EXPECT_TRUE(visited.contains(QStringLiteral("Start focus"))) << stops;
}

// "New project…", chosen in the picker's menu opened by a click, opens the Projects sheet with the focus on
// the name field: a name typed at once is the new project's; Escape closes the sheet and the focus is on the
// picker that opened it.
TEST_F(KeyboardFocusTest, TheProjectsSheetTakesANameAtOnceAndGivesTheFocusBack) {
    const QString picker = QStringLiteral("Project (optional)");
    ASSERT_NO_FATAL_FAILURE(openProjectsSheetFrom(picker));
    EXPECT_TRUE(focusGoesTo(QStringLiteral("Project name")));
    xdotool({QStringLiteral("type"), QStringLiteral("Errands")});
    key("Return");
    EXPECT_TRUE(runUntil([] {
        SQLiteStore store(SQLiteAccessMode::readWrite);
        const auto projects = store.projects(false);
        return projects.size() == 1 && projects.front().name == "Errands";
    })) << "no project was made of the name typed";

    key("Escape");
    ASSERT_TRUE(runUntil([&] { return !controls.shows(QStringLiteral("Project name")); }));
    // This desktop has no window manager to give the main window the keyboard back.
    useMainWindow();
    EXPECT_TRUE(focusGoesTo(picker));
}

// A name the Projects sheet refuses: its message appears once, as a notification a screen reader speaks,
// and is the name field's description. The Focus page behind the sheet shows the same message; only the
// sheet's, in the window in use, is told.
TEST_F(KeyboardFocusTest, TheProjectsSheetTellsARefusedNameOnce) {
    const QString picker = QStringLiteral("Project (optional)");
    ASSERT_NO_FATAL_FAILURE(openProjectsSheetFrom(picker));
    ASSERT_TRUE(focusGoesTo(QStringLiteral("Project name")));
    const QString message = QStringLiteral("Enter 1\u201348 characters without control characters.");
    const std::size_t mark = controls.appearanceCount();
    xdotool({QStringLiteral("type"), QStringLiteral("   ")});
    key("Return");
    EXPECT_TRUE(runUntil([&] { return controls.appearancesOf(message, mark) > 0; })) << "never told";
    EXPECT_EQ(controls.roleOf(message), AccessibleControls::notificationRole);
    EXPECT_EQ(controls.descriptionOf(QStringLiteral("Project name")), message);
    // Whatever the save still had to tell came before the sheet closing, which comes of a later key.
    key("Escape");
    ASSERT_TRUE(runUntil([&] { return !controls.shows(QStringLiteral("Project name")); }));
    EXPECT_EQ(controls.appearancesOf(message, mark), 1);
}

// The first run by keyboard alone: each step has the focus on its first control as it appears, and Return
// does what the step's main button does, also on the notifications step reached by Return in the number
// field.
class FirstRunKeyboardTest : public KeyboardFocusTest {
protected:
    void SetUp() override {
        firstRun = true;
        KeyboardFocusTest::SetUp();
    }
};

TEST_F(FirstRunKeyboardTest, EachStepTakesTheFocusAndReturnMovesOn) {
    std::optional<QRect> window;
    ASSERT_TRUE(runUntil([&] { return (window = testing::windowOfWidth(540)).has_value(); }, 20000));
    for (const testing::DesktopWindow& shown : testing::visibleWindows())
        if (shown.geometry == *window)
            giveKeyboard(shown.id);

    EXPECT_TRUE(focusGoesTo(QStringLiteral("Get started")));
    // The step's only control: Tab comes back to it rather than stopping on the step itself.
    key("Tab");
    EXPECT_TRUE(focusGoesTo(QStringLiteral("Get started")));
    key("Return");
    EXPECT_TRUE(focusGoesTo(QStringLiteral("Sessions per day")));
    xdotool({QStringLiteral("key"), QStringLiteral("BackSpace"), QStringLiteral("3")});
    key("Return");
    EXPECT_TRUE(focusGoesTo(QStringLiteral("Allow notifications")));
    key("Return");
    // The flow ends: the main window opens, and the steps are recorded as done.
    EXPECT_TRUE(runUntil([] { return testing::mainWindow().has_value(); }, 20000));
    EXPECT_TRUE(runUntil([] {
        return QSettings(testing::userSettingsPath(), QSettings::IniFormat)
            .value(QStringLiteral("tarnwick.didShowNotificationIntro"))
            .toBool();
    }));
    SQLiteStore store(SQLiteAccessMode::readWrite);
    const DailyGoalSettings goal = store.dailyGoalSettings();
    EXPECT_TRUE(goal.enabled);
    EXPECT_EQ(goal.sessions, 3);
}

} // namespace
} // namespace drevan
