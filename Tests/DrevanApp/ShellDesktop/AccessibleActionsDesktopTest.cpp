// The built DrevanApp's main window driven only through the accessibility actions a screen reader runs
// (org.a11y.atspi.Action over the bus): each control must act on its action exactly as on a click, and
// never show a state that was not acted on. The outcome is read from the database and the desktop's files.

#include "AccessibleControls.h"
#include "DesktopApp.h"
#include "Support/ChildProcess.h"
#include "Support/SessionRecordRow.h"

#include "DrevanCore/Store/SQLiteStore.h"
#include "DrevanCore/Timer/TimerService.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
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
    // The control's role where another element shares its name (0: the one control of that name).
    uint role = 0;
    // Keys pressed once the action is done, as a user goes on from where it left the keyboard.
    const char* keys = nullptr;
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

// The app over a desktop with an accessibility registry, with a goal for today and a week of sessions.
class AccessibleDesktopTest : public testing::DesktopAppTest {
protected:
    void SetUp() override {
        DesktopAppTest::SetUp();
        if (!programPath.isEmpty())
            environment.insert(QStringLiteral("PATH"), programPath);
        if (!currentDesktop.isEmpty())
            environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), currentDesktop);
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
    // The app's PATH and XDG_CURRENT_DESKTOP when set (before SetUp); otherwise the test's own.
    QString programPath;
    QString currentDesktop;

private:
    std::unique_ptr<ChildProcess> registry_;
};

class AccessibleActionsTest : public AccessibleDesktopTest,
                              public ::testing::WithParamInterface<ActionCase> {};

TEST_P(AccessibleActionsTest, TheActionActsAsAClickDoes) {
    const ActionCase& c = GetParam();
    for (const Step& step : c.steps) {
        const QString control = QString::fromUtf8(step.control);
        const QString action = QString::fromUtf8(step.action);
        if (step.role != 0) {
            ASSERT_TRUE(runUntil([&] { return controls.act(control, step.role, action); }, testing::kHangMs))
                << step.control << " in role " << step.role << " never answered " << step.action;
        } else {
            ASSERT_TRUE(runUntil([&] { return controls.find(control).has_value(); }))
                << "no control " << step.control;
            EXPECT_TRUE(controls.act(control, action))
                << step.control << " does not answer " << step.action << "; it answers "
                << controls.actions(control).join(QStringLiteral(", ")).toStdString();
        }
        if (step.keys)
            testing::key(step.keys);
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
                   {{"Insights", "Press"}, {"Achievements", "Press"}},
                   [](SQLiteStore&, AccessibleControls& controls) {
                       return controls.find(QStringLiteral("Achievement collection filter")).has_value() &&
                              isSelected(controls, "Achievements", true) &&
                              isSelected(controls, "Overview", false);
                   }},
        // A half of the achievement filter is chosen; the other lets go.
        ActionCase{"AchievementFilter",
                   {{"Insights", "Press"}, {"Achievements", "Press"}, {"Discovered", "Toggle"}},
                   [](SQLiteStore&, AccessibleControls& controls) {
                       return isChecked(controls, "Discovered", true) && isChecked(controls, "All", false);
                   }},
        // A sidebar row shows its page and is the selected one.
        ActionCase{"SidebarRow",
                   {{"Sessions", "Press"}},
                   [](SQLiteStore&, AccessibleControls& controls) {
                       return isSelected(controls, "Sessions", true) && isSelected(controls, "Focus", false);
                   }},
        // "Load more" lists the rest of the week's sessions, and goes once every one is listed. It stands
        // below a hundred rows: the keyboard takes the list to its end, as a user would, to bring it in sight.
        ActionCase{"SessionsLoadMore",
                   {{"Sessions", "Press"},
                    {"Sessions", "SetFocus", AccessibleControls::listRole, "End"},
                    {"Load more", "Press"}},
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

// Whether a sidebar row looks current on the screen: its edge shows a ring or a selection's outline, which
// a row of no page shown has not. Sampled just inside the row's left edge, against the sidebar beside it.
bool looksCurrent(const QImage& screen, const QRect& row) {
    for (int y = row.top() + row.height() / 4; y <= row.bottom() - row.height() / 4; ++y) {
        const QColor beside = screen.pixelColor(row.left() - 3, y);
        for (int x = row.left(); x <= row.left() + 2; ++x) {
            const QColor edge = screen.pixelColor(x, y);
            if (std::abs(edge.red() - beside.red()) + std::abs(edge.green() - beside.green()) +
                    std::abs(edge.blue() - beside.blue()) >
                24)
                return true;
        }
    }
    return false;
}

class SidebarClickTest : public AccessibleDesktopTest, public ::testing::WithParamInterface<const char*> {};

// A mouse click on a sidebar row while the keyboard focus is on the row of the page shown: the clicked row
// is the selected one and has the focus, and it alone looks current; the row left keeps no ring.
TEST_P(SidebarClickTest, OnlyTheClickedRowLooksCurrent) {
    const QString clicked = QString::fromUtf8(GetParam());
    const QStringList rows{QStringLiteral("Focus"), QStringLiteral("Sessions"), QStringLiteral("Insights"),
                           QStringLiteral("Settings")};
    std::map<QString, QRect> extents;
    for (const QString& row : rows) {
        std::optional<QRect> found;
        ASSERT_TRUE(runUntil([&] { return (found = controls.find(row, true)).has_value(); }))
            << row.toStdString();
        extents[row] = *found;
    }
    const QString first = rows.front();
    ASSERT_TRUE(controls.act(first, QStringLiteral("SetFocus")));
    ASSERT_TRUE(runUntil([&] { return controls.inState(first, AccessibleControls::focused) == true; }));

    testing::click(extents[clicked].center());
    ASSERT_TRUE(runUntil([&] { return controls.inState(clicked, AccessibleControls::selected) == true; }));
    for (const QString& row : rows) {
        const bool current = row == clicked;
        EXPECT_TRUE(runUntil([&] {
            return controls.inState(row, AccessibleControls::focused) == current &&
                   controls.inState(row, AccessibleControls::selected) == current;
        })) << row.toStdString()
            << (current ? " is not" : " is still") << " focused or selected";
    }
    QRect sidebar;
    for (const auto& [row, rect] : extents)
        sidebar |= rect;
    sidebar.adjust(-4, 0, 0, 0);
    QStringList shown;
    EXPECT_TRUE(runUntil([&] {
        const QImage screen = testing::screenImage(sidebar);
        shown.clear();
        for (const QString& row : rows)
            if (looksCurrent(screen, extents[row].translated(-sidebar.topLeft())))
                shown << row;
        return shown == QStringList{clicked};
    })) << "rows that look current: "
        << shown.join(QStringLiteral(", ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rows, SidebarClickTest, ::testing::Values("Insights", "Settings"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

// Screen readers hear the Insights tabs as page tabs in a tab list and the filter's halves as radio buttons.
TEST_F(AccessibleDesktopTest, InsightsTabsArePageTabsAndTheFilterRadioButtons) {
    ASSERT_TRUE(runUntil([&] { return controls.find(QStringLiteral("Insights")).has_value(); }));
    ASSERT_TRUE(controls.act(QStringLiteral("Insights"), QStringLiteral("Press")));
    ASSERT_TRUE(runUntil([&] { return controls.find(QStringLiteral("Achievements")).has_value(); }));
    ASSERT_TRUE(controls.act(QStringLiteral("Achievements"), QStringLiteral("Press")));
    ASSERT_TRUE(runUntil([&] { return controls.find(QStringLiteral("Discovered")).has_value(); }));
    struct Case {
        const char* name;
        uint role;
    };
    const Case cases[] = {
        {"Overview", AccessibleControls::pageTabRole},
        {"Achievements", AccessibleControls::pageTabRole},
        {"All", AccessibleControls::radioButtonRole},
        {"Discovered", AccessibleControls::radioButtonRole},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(controls.roleOf(QString::fromUtf8(c.name)), c.role) << c.name;
        EXPECT_EQ(controls.parentRoleOf(QString::fromUtf8(c.name)) == AccessibleControls::pageTabListRole,
                  c.role == AccessibleControls::pageTabRole)
            << c.name;
    }
}

// A screen reader that moves to the heatmap is on today, named as its hover text names it; the arrow keys
// move that focus from day to day.
TEST_F(AccessibleDesktopTest, TheHeatmapsFocusedDayIsReadByItsDetail) {
    ASSERT_TRUE(runUntil([&] { return controls.find(QStringLiteral("Insights")).has_value(); }));
    ASSERT_TRUE(controls.act(QStringLiteral("Insights"), QStringLiteral("Press")));
    ASSERT_TRUE(runUntil([&] { return controls.find(QStringLiteral("Focus activity")).has_value(); }));
    ASSERT_TRUE(controls.act(QStringLiteral("Focus activity"), QStringLiteral("SetFocus")));
    const QString detail = QStringLiteral(" of completed focus");
    QString today;
    EXPECT_TRUE(runUntil([&] {
        today = controls.focusedName();
        return today.contains(detail);
    })) << today.toStdString();
    // Up is the day before (from a Monday, the Sunday closing the week before), Down the day after.
    const bool firstDay = QDate::currentDate().dayOfYear() == 1;
    testing::xdotool({QStringLiteral("key"), firstDay ? QStringLiteral("Down") : QStringLiteral("Up")});
    QString other;
    EXPECT_TRUE(runUntil([&] {
        other = controls.focusedName();
        return other != today && other.contains(detail);
    })) << other.toStdString();
    // The move is announced, as a screen reader needs to speak the new day.
    EXPECT_TRUE(runUntil([&] { return controls.lastAnnouncedFocus() == other; }))
        << controls.lastAnnouncedFocus().toStdString();
}

// The roles and states a screen reader reads reach the bus: the main window is a frame; a goal's title block
// is a radio button whose Press checks it and is told; a group header is an expandable push button whose
// Press expands it and is told (the change Qt's own bridge does not pass on); and no layered pane lies on the
// way to a goal's "Start".
TEST_F(AccessibleDesktopTest, RolesAndStatesReachTheBusAsAScreenReaderReadsThem) {
    const QString window = QStringLiteral("tarnwick");
    ASSERT_TRUE(runUntil([&] { return controls.roleOf(window) != 0; }));
    EXPECT_EQ(controls.roleOf(window), AccessibleControls::frameRole);

    const QString select = QStringLiteral("Select Outline chapter");
    ASSERT_TRUE(runUntil([&] { return controls.find(select).has_value(); }));
    EXPECT_EQ(controls.roleOf(select), AccessibleControls::radioButtonRole);
    EXPECT_EQ(controls.inState(select, AccessibleControls::checked), false);
    std::size_t mark = controls.stateChangeCount();
    ASSERT_TRUE(controls.act(select, QStringLiteral("Press")));
    EXPECT_TRUE(runUntil([&] { return controls.inState(select, AccessibleControls::checked) == true; }));
    EXPECT_TRUE(runUntil([&] {
        return controls.stateChangesOf(select, mark).contains(QStringLiteral("checked=1"));
    })) << controls.stateChangesOf(select, mark).join(QStringLiteral(", ")).toStdString();

    const QString start = QStringLiteral("Start focus on Outline chapter");
    ASSERT_TRUE(runUntil([&] { return controls.find(start).has_value(); }));
    const std::vector<uint> above = controls.ancestorRolesOf(start);
    EXPECT_FALSE(above.empty());
    EXPECT_EQ(std::count(above.begin(), above.end(), AccessibleControls::layeredPaneRole), 0);

    ASSERT_TRUE(controls.act(QStringLiteral("Mark Outline chapter done"), QStringLiteral("Toggle")));
    const QString header = QStringLiteral("Done \u00B7 1");
    ASSERT_TRUE(runUntil([&] { return controls.find(header).has_value(); }));
    EXPECT_EQ(controls.roleOf(header), AccessibleControls::pushButtonRole);
    EXPECT_EQ(controls.inState(header, AccessibleControls::expandable), true);
    EXPECT_EQ(controls.inState(header, AccessibleControls::collapsed), true);
    EXPECT_EQ(controls.inState(header, AccessibleControls::checked), false);
    mark = controls.stateChangeCount();
    ASSERT_TRUE(controls.act(header, QStringLiteral("Press")));
    EXPECT_TRUE(runUntil([&] {
        return controls.inState(header, AccessibleControls::expanded) == true &&
               controls.inState(header, AccessibleControls::collapsed) == false;
    }));
    QStringList told;
    EXPECT_TRUE(runUntil([&] {
        told = controls.stateChangesOf(header, mark);
        return told.contains(QStringLiteral("expanded=1")) && told.contains(QStringLiteral("collapsed=0"));
    })) << told.join(QStringLiteral(", ")).toStdString();
}

// The context-menu key and Shift+F10 each open the menu of the Focus-page row that has the focus; Escape
// closes it and changes nothing.
TEST_F(AccessibleDesktopTest, TheMenuKeyAndShiftF10OpenAGoalRowsMenu) {
    const std::optional<testing::DesktopWindow> window = testing::mainWindow();
    ASSERT_TRUE(window.has_value());
    // This desktop has no window manager to give the main window the keyboard.
    testing::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window->id)});
    const QString checkbox = QStringLiteral("Mark Outline chapter done");
    ASSERT_TRUE(runUntil([&] { return controls.find(checkbox).has_value(); }));
    for (const char* key : {"Menu", "shift+F10"}) {
        ASSERT_TRUE(controls.act(checkbox, QStringLiteral("SetFocus")));
        ASSERT_TRUE(runUntil([&] { return controls.focusedName() == checkbox; })) << key;
        testing::xdotool({QStringLiteral("key"), QString::fromLatin1(key)});
        EXPECT_TRUE(runUntil([&] { return controls.shows(QStringLiteral("Archive goal")); }))
            << key << " opened no menu";
        testing::xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        ASSERT_TRUE(runUntil([&] { return !controls.shows(QStringLiteral("Archive goal")); })) << key;
    }
    SQLiteStore store(SQLiteAccessMode::readWrite);
    const auto goals = store.goals(true);
    ASSERT_EQ(goals.size(), 1u);
    EXPECT_FALSE(goals.front().isDone());
    EXPECT_FALSE(goals.front().isArchived());
}

// An open menu holds the keyboard, which keeps the start/stop shortcut from the desktop's grab: the shortcut
// still starts focus from it, once, and the menu stays open until Escape closes it. (Alt closes a menu as
// it is pressed, so a shortcut with Alt reaches the grab by itself; this one has none.)
class ShortcutInMenuTest : public AccessibleDesktopTest {
protected:
    void SetUp() override {
        QSettings settings(testing::userSettingsPath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("tarnwick.toggleTimer"), QStringLiteral("Ctrl+Meta+F"));
        settings.sync();
        AccessibleDesktopTest::SetUp();
    }
};

TEST_F(ShortcutInMenuTest, TheShortcutStartsFocusOnceFromAnOpenMenu) {
    const std::optional<testing::DesktopWindow> window = testing::mainWindow();
    ASSERT_TRUE(window.has_value());
    testing::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window->id)});
    const QString checkbox = QStringLiteral("Mark Outline chapter done");
    ASSERT_TRUE(runUntil([&] { return controls.find(checkbox).has_value(); }, testing::kHangMs));
    ASSERT_TRUE(controls.act(checkbox, QStringLiteral("SetFocus")));
    ASSERT_TRUE(runUntil([&] { return controls.focusedName() == checkbox; }, testing::kHangMs));
    testing::xdotool({QStringLiteral("key"), QStringLiteral("Menu")});
    ASSERT_TRUE(runUntil([&] { return controls.shows(QStringLiteral("Archive goal")); }, testing::kHangMs))
        << "no menu";
    const auto running = [] {
        SQLiteStore store(SQLiteAccessMode::readWrite);
        return TimerService(store).status(false).isRunning();
    };
    testing::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+super+f")});
    ASSERT_TRUE(runUntil(running, testing::kHangMs)) << "the shortcut started nothing";
    EXPECT_TRUE(controls.shows(QStringLiteral("Archive goal")));
    // Escape, pressed after the shortcut, is handled after it: once the menu has gone, the shortcut has done
    // all it does.
    testing::xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(runUntil([&] { return !controls.shows(QStringLiteral("Archive goal")); }, testing::kHangMs));
    EXPECT_TRUE(running());
}

// Where Tab stops, a screen reader hears what the control is and what it holds: the add field its name, the
// appearance choice radio buttons with the chosen one checked, the recorder a field with its shortcut, the
// volume a percentage, the pickers their label and choice, and the daily goal's stepper a spin button whose
// number Up raises by one.
TEST_F(AccessibleDesktopTest, ControlsReadTheRoleAndValueAScreenReaderExpects) {
    EXPECT_TRUE(runUntil([&] { return controls.find(QStringLiteral("Add a goal\u2026"), true).has_value(); }))
        << "the add field has no name";
    // The add row's project picker: a combo box named by what it picks, telling its choice.
    const QString projectPicker = QStringLiteral("Project (optional)");
    EXPECT_EQ(controls.roleOf(projectPicker), AccessibleControls::comboBoxRole);
    EXPECT_EQ(controls.descriptionOf(projectPicker), QStringLiteral("None"));

    ASSERT_TRUE(runUntil([&] { return controls.find(QStringLiteral("Insights")).has_value(); }));
    ASSERT_TRUE(controls.act(QStringLiteral("Insights"), QStringLiteral("Press")));
    EXPECT_TRUE(runUntil([&] {
        return controls.descriptionOf(QStringLiteral("Date")) == QStringLiteral("This week");
    })) << controls.descriptionOf(QStringLiteral("Date")).toStdString();

    ASSERT_TRUE(runUntil([&] { return controls.find(QStringLiteral("Settings")).has_value(); }));
    ASSERT_TRUE(controls.act(QStringLiteral("Settings"), QStringLiteral("Press")));
    ASSERT_TRUE(runUntil([&] { return controls.find(QStringLiteral("General settings")).has_value(); }));
    ASSERT_TRUE(controls.act(QStringLiteral("General settings"), QStringLiteral("Press")));
    ASSERT_TRUE(runUntil([&] { return controls.find(QStringLiteral("Dark")).has_value(); }));
    for (const char* choice : {"System", "Light", "Dark"}) {
        const QString name = QString::fromUtf8(choice);
        EXPECT_EQ(controls.roleOf(name), AccessibleControls::radioButtonRole) << choice;
        EXPECT_EQ(controls.inState(name, AccessibleControls::checked), name == QStringLiteral("Dark"))
            << choice;
    }
    EXPECT_TRUE(runUntil([&] {
        return controls.descriptionOf(QStringLiteral("Start / Stop")) == QStringLiteral("Super+Alt+F");
    })) << controls.descriptionOf(QStringLiteral("Start / Stop")).toStdString();
    // The recorder reaches the bus as an editable text, which a screen reader speaks as a field.
    EXPECT_EQ(controls.roleOf(QStringLiteral("Start / Stop")), AccessibleControls::textRole);

    ASSERT_TRUE(controls.act(QStringLiteral("Alerts settings"), QStringLiteral("Press")));
    // The Sound picker is named "Sound" and tells its sound, where it was named by the sound.
    EXPECT_TRUE(runUntil([&] {
        return controls.roleOf(QStringLiteral("Sound")) == AccessibleControls::comboBoxRole;
    })) << controls.roleOf(QStringLiteral("Sound"));
    EXPECT_EQ(controls.descriptionOf(QStringLiteral("Sound")), QStringLiteral("Glass"));
    {
        // Down in the closed picker tells the new choice as its item taking the focus.
        const std::optional<testing::DesktopWindow> mainWindow = testing::mainWindow();
        ASSERT_TRUE(mainWindow.has_value());
        testing::xdotool(
            {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(mainWindow->id)});
        ASSERT_TRUE(
            controls.act(QStringLiteral("Sound"), AccessibleControls::comboBoxRole, QStringLiteral("SetFocus")));
        ASSERT_TRUE(runUntil([&] { return controls.lastAnnouncedFocus() == QStringLiteral("Sound"); }));
        testing::xdotool({QStringLiteral("key"), QStringLiteral("Down")});
        EXPECT_TRUE(runUntil([&] {
            return controls.descriptionOf(QStringLiteral("Sound")) != QStringLiteral("Glass") &&
                   controls.lastAnnouncedFocus() == controls.descriptionOf(QStringLiteral("Sound"));
        })) << controls.lastAnnouncedFocus().toStdString();
    }
    std::optional<double> volume;
    EXPECT_TRUE(runUntil([&] {
        volume = controls.valueOf(QStringLiteral("Volume"), AccessibleControls::sliderRole);
        return volume == 80.0;
    })) << (volume ? *volume : -1);

    ASSERT_TRUE(controls.act(QStringLiteral("Timer settings"), QStringLiteral("Press")));
    const QString goal = QStringLiteral("Daily session goal");
    ASSERT_TRUE(runUntil([&] { return controls.find(goal).has_value(); }));
    if (controls.inState(goal, AccessibleControls::checked) == false) {
        ASSERT_TRUE(controls.act(goal, QStringLiteral("Toggle")));
    }
    const QString sessions = QStringLiteral("Sessions per day");
    std::optional<double> number;
    ASSERT_TRUE(runUntil([&] {
        return (number = controls.valueOf(sessions, AccessibleControls::spinButtonRole)).has_value();
    })) << "no spin button called Sessions per day";
    const double before = *number;
    const std::optional<testing::DesktopWindow> window = testing::mainWindow();
    ASSERT_TRUE(window.has_value());
    // This desktop has no window manager to give the main window the keyboard.
    testing::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window->id)});
    ASSERT_TRUE(controls.act(sessions, AccessibleControls::spinButtonRole, QStringLiteral("SetFocus")));
    ASSERT_TRUE(runUntil([&] { return controls.lastAnnouncedFocus() == sessions; }));
    const std::size_t mark = controls.propertyChangeCount();
    testing::xdotool({QStringLiteral("key"), QStringLiteral("Up")});
    EXPECT_TRUE(runUntil([&] {
        return controls.valueOf(sessions, AccessibleControls::spinButtonRole) == before + 1;
    })) << "from "
        << before << " to " << controls.valueOf(sessions, AccessibleControls::spinButtonRole).value_or(-1);
    EXPECT_TRUE(runUntil([&] {
        return controls.changedProperties(mark).contains(QStringLiteral("accessible-value of ") + sessions);
    })) << controls.changedProperties(mark).join(QStringLiteral(", ")).toStdString();
}

// A text field reached by Tab is announced as taking the focus, once, before anything about its caret or
// selection, so a screen reader that follows the caret still speaks the field on every visit.
TEST_F(AccessibleDesktopTest, AFieldReachedByTabIsAnnouncedBeforeItsCaret) {
    const std::optional<testing::DesktopWindow> window = testing::mainWindow();
    ASSERT_TRUE(window.has_value());
    testing::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window->id)});
    const QString field = QStringLiteral("Add a goal\u2026");
    ASSERT_TRUE(runUntil([&] { return controls.find(field, true).has_value(); }))
        << "no field called Add a goal…";
    for (int visit = 0; visit < 2; ++visit) {
        // From the stop before it, as a user tabbing through the page comes.
        ASSERT_TRUE(controls.act(field, QStringLiteral("SetFocus")));
        // Until its announcement is heard: the field's state says it has the focus as soon as it has, while
        // the announcement may still be on its way and would then be counted with the Tab's.
        ASSERT_TRUE(runUntil([&] { return controls.lastAnnouncedFocus() == field; }))
            << controls.lastAnnouncedFocus().toStdString();
        testing::xdotool({QStringLiteral("key"), QStringLiteral("shift+Tab")});
        // Counted from once the stop before has been announced, so that nothing of the visit before counts:
        // the app tells the bus in order, so all it told before that announcement has been heard.
        ASSERT_TRUE(runUntil([&] {
            return controls.focusedName() != field && !controls.lastAnnouncedFocus().isEmpty() &&
                   controls.lastAnnouncedFocus() != field;
        })) << controls.focusedName().toStdString();
        const std::size_t mark = controls.eventCount();
        testing::xdotool({QStringLiteral("key"), QStringLiteral("Tab")});
        ASSERT_TRUE(runUntil([&] { return controls.focusedName() == field; }))
            << controls.focusedName().toStdString();
        QStringList told;
        EXPECT_TRUE(runUntil([&] {
            told = controls.eventsOf(field, mark);
            return told.contains(QStringLiteral("selection"));
        })) << told.join(QStringLiteral(", ")).toStdString();
        ASSERT_FALSE(told.isEmpty());
        EXPECT_EQ(told.constFirst(), QStringLiteral("focused"))
            << "visit " << visit << ": " << told.join(QStringLiteral(", ")).toStdString();
        // Once: a second announcement of the same field makes a screen reader pass over the first as a
        // duplicate and find the field its focus already at the second, saying nothing.
        EXPECT_EQ(told.count(QStringLiteral("focused")), 1)
            << "visit " << visit << ": " << told.join(QStringLiteral(", ")).toStdString();
        // The second visit finds a typed title, which Tab selects; its three carets are told first.
        const std::size_t typed = controls.eventCount();
        testing::xdotool({QStringLiteral("type"), QStringLiteral("Tea")});
        ASSERT_TRUE(
            runUntil([&] { return controls.eventsOf(field, typed).count(QStringLiteral("caret")) >= 3; }));
    }
}

// Down and Up in the open Goal chooser tell a screen reader the row they move to, as a list tells its
// current item taking the focus, while the keyboard stays in the field; the rows are list items.
TEST_F(AccessibleDesktopTest, DownInTheGoalChooserAnnouncesTheRowItMovesTo) {
    const std::optional<testing::DesktopWindow> window = testing::mainWindow();
    ASSERT_TRUE(window.has_value());
    testing::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window->id)});
    const QString goalRow = QStringLiteral("Goal, optional");
    ASSERT_TRUE(runUntil([&] { return controls.find(goalRow, true).has_value(); }));
    ASSERT_TRUE(controls.act(goalRow, QStringLiteral("SetFocus")));
    ASSERT_TRUE(runUntil([&] { return controls.focusedName() == goalRow; }));
    testing::xdotool({QStringLiteral("key"), QStringLiteral("space")});
    ASSERT_TRUE(runUntil([&] { return controls.shows(QStringLiteral("Goals")); })) << "no chooser";
    const std::size_t mark = controls.announcementCount();
    testing::xdotool({QStringLiteral("key"), QStringLiteral("Down")});
    QStringList announced;
    EXPECT_TRUE(runUntil([&] {
        announced = controls.announcedFocus(mark);
        return announced.contains(QStringLiteral("Outline chapter"));
    })) << announced.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(controls.roleOf(QStringLiteral("Outline chapter")), AccessibleControls::listItemRole);
    EXPECT_EQ(controls.inState(QStringLiteral("Outline chapter"), AccessibleControls::selected), true);
    testing::xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
}

// An error shown under a field reaches a screen reader as it shows: a notification of its message appears
// (which Orca speaks wherever the focus is), and the field, read again, describes it.
TEST_F(AccessibleDesktopTest, AnErrorUnderAFieldIsANotificationAndTheFieldsDescription) {
    const std::optional<testing::DesktopWindow> window = testing::mainWindow();
    ASSERT_TRUE(window.has_value());
    testing::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window->id)});
    ASSERT_TRUE(runUntil([&] { return controls.find(QStringLiteral("Settings")).has_value(); }));
    ASSERT_TRUE(controls.act(QStringLiteral("Settings"), QStringLiteral("Press")));
    const QString field = QStringLiteral("Long break after value");
    const QString message = QStringLiteral("Enter a whole number from 1 to 100.");
    ASSERT_TRUE(runUntil(
        [&] { return controls.act(field, AccessibleControls::spinButtonRole, QStringLiteral("SetFocus")); }));
    ASSERT_TRUE(runUntil([&] { return controls.focusedName() == field; }));
    EXPECT_FALSE(controls.find(message).has_value());
    testing::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    testing::xdotool({QStringLiteral("type"), QStringLiteral("0")});
    EXPECT_TRUE(runUntil([&] { return controls.find(message).has_value(); })) << "no notification appeared";
    EXPECT_EQ(controls.roleOf(message), AccessibleControls::notificationRole);
    EXPECT_EQ(controls.descriptionOf(field), message);
}

// A menu opened from the keyboard opens with its first item active, and a screen reader is told so at once.
TEST_F(AccessibleDesktopTest, AMenuOpenedByTheMenuKeyAnnouncesItsFirstItem) {
    const std::optional<testing::DesktopWindow> window = testing::mainWindow();
    ASSERT_TRUE(window.has_value());
    testing::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window->id)});
    const QString checkbox = QStringLiteral("Mark Outline chapter done");
    ASSERT_TRUE(runUntil([&] { return controls.find(checkbox).has_value(); }));
    ASSERT_TRUE(controls.act(checkbox, QStringLiteral("SetFocus")));
    ASSERT_TRUE(runUntil([&] { return controls.focusedName() == checkbox; }));
    const std::size_t mark = controls.announcementCount();
    testing::xdotool({QStringLiteral("key"), QStringLiteral("Menu")});
    ASSERT_TRUE(runUntil([&] { return controls.shows(QStringLiteral("Archive goal")); })) << "no menu";
    QStringList announced;
    EXPECT_TRUE(runUntil([&] {
        announced = controls.announcedFocus(mark);
        return !announced.isEmpty() && announced.constLast() != checkbox && !announced.constLast().isEmpty();
    })) << announced.join(QStringLiteral(", ")).toStdString();
    testing::xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(runUntil([&] { return !controls.shows(QStringLiteral("Archive goal")); }));
}

struct SettingsProgramCase final {
    const char* name;
    const char* desktop;                // the running desktop, as XDG_CURRENT_DESKTOP names it
    std::vector<const char*> installed; // the programs on the app's PATH
    const char* opened;                 // the one the link starts; empty where there is no link
};

void PrintTo(const SettingsProgramCase& c, std::ostream* out) {
    *out << c.name;
}

// With notifications off, the Alerts page links to the running desktop's own notification settings where a
// program for them is installed, and a screen reader's Press starts it; where none is, there is no link to
// press.
class NotificationSettingsDesktopTest : public AccessibleDesktopTest,
                                        public ::testing::WithParamInterface<SettingsProgramCase> {
protected:
    void SetUp() override {
        const QString bin =
            QString::fromStdString(DesktopSession::current()->root()) + QStringLiteral("/bin");
        record = QString::fromStdString(DesktopSession::current()->root()) + QStringLiteral("/opened");
        QDir(bin).removeRecursively();
        QFile::remove(record);
        ASSERT_TRUE(QDir().mkpath(bin));
        for (const char* program : GetParam().installed) {
            QFile script(bin + QLatin1Char('/') + QString::fromUtf8(program));
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\necho \"$0 $*\" > " + record.toUtf8() + "\n");
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        programPath = bin;
        currentDesktop = QString::fromUtf8(GetParam().desktop);
        AccessibleDesktopTest::SetUp();
    }

    QString record;
};

TEST_P(NotificationSettingsDesktopTest, TheLinkOpensTheDesktopsSettingsOrIsNotThere) {
    const SettingsProgramCase& c = GetParam();
    ASSERT_TRUE(runUntil([&] { return controls.find(QStringLiteral("Settings")).has_value(); }));
    ASSERT_TRUE(controls.act(QStringLiteral("Settings"), QStringLiteral("Press")));
    ASSERT_TRUE(runUntil([&] { return controls.find(QStringLiteral("Alerts settings")).has_value(); }));
    ASSERT_TRUE(controls.act(QStringLiteral("Alerts settings"), QStringLiteral("Press")));
    // No notification server runs on this desktop.
    ASSERT_TRUE(runUntil([&] { return controls.shows(QStringLiteral("Notifications are off in Linux.")); }));
    const QString link = QStringLiteral("Open System Settings");
    if (!*c.opened) {
        EXPECT_FALSE(controls.find(link).has_value());
        EXPECT_FALSE(controls.act(link, QStringLiteral("Press")));
        return;
    }
    ASSERT_TRUE(runUntil([&] { return controls.find(link).has_value(); }));
    ASSERT_TRUE(controls.act(link, QStringLiteral("Press")));
    auto opened = [&] {
        QFile file(record);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
    };
    EXPECT_TRUE(runUntil([&] { return opened().endsWith(QLatin1Char('/') + QString::fromUtf8(c.opened)); }))
        << opened().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, NotificationSettingsDesktopTest,
    ::testing::Values(
        SettingsProgramCase{"Xfce", "XFCE", {"xfce4-notifyd-config"}, "xfce4-notifyd-config"},
        SettingsProgramCase{"LXQt", "LXQt", {"lxqt-config-notificationd"}, "lxqt-config-notificationd"},
        // A machine with two desktops: the running one's settings, not the other's.
        SettingsProgramCase{"LXQtWithXfcesAlsoInstalled",
                            "LXQt",
                            {"xfce4-notifyd-config", "lxqt-config-notificationd"},
                            "lxqt-config-notificationd"},
        SettingsProgramCase{"None", "LXQt", {}, ""}),
    [](const ::testing::TestParamInfo<SettingsProgramCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace drevan
