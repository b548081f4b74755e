// The tray panel and the tray item's menu of the built DrevanApp driven as a user drives them: the pointer
// and the keyboard through the X server (xdotool), the controls found by their accessible names as a screen
// reader finds them, and the outcome read from the database file.

#include "AccessibleControls.h"
#include "DesktopApp.h"
#include "Support/ChildProcess.h"

#include "DrevanCore/Store/SQLiteStore.h"
#include "DrevanCore/Timer/TimerService.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>

namespace drevan {
namespace {

using testing::AccessibleControls;
using testing::ChildProcess;
using testing::click;
using testing::panelWindow;
using testing::runUntil;
using testing::xdotool;

std::int64_t storedFocusSeconds() {
    SQLiteStore store(SQLiteAccessMode::readWrite);
    return store.settings().focusDurationSeconds;
}

// Whether a run is stored as going, and how many sessions are stored.
bool storedRunning() {
    SQLiteStore store(SQLiteAccessMode::readWrite);
    return TimerService(store).status(false).isRunning();
}

std::size_t storedSessionCount() {
    SQLiteStore store(SQLiteAccessMode::readWrite);
    return store.allSessions().size();
}

std::vector<std::string> storedGoalTitles() {
    SQLiteStore store(SQLiteAccessMode::readWrite);
    std::vector<std::string> titles;
    for (const FocusGoal& goal : store.goals(true))
        titles.push_back(goal.title);
    return titles;
}

class TimerPanelDesktopTest : public testing::DesktopAppTest {
protected:
    void SetUp() override {
        DesktopAppTest::SetUp();
        registry_ = std::make_unique<ChildProcess>(std::vector<std::string>{FAKE_ACCESSIBILITY_REGISTRY});
        ASSERT_EQ(registry_->readLine(), "ready");
        launch();
        ASSERT_TRUE(waitForTrayItem()) << "the tray item never registered";
    }

    // Waits for the showing control called `name` and returns its centre on the screen.
    QPoint control(const QString& name) {
        std::optional<QRect> found;
        EXPECT_TRUE(runUntil([&] { return (found = controls.find(name)).has_value(); }, testing::kHangMs))
            << "no control " << name.toStdString();
        return found ? found->center() : QPoint();
    }

    // Leaves a run in the database through `start`, as another program does, and waits for the app to
    // show it (its tray item counts down).
    void startElsewhere(const std::function<void()>& start) {
        start();
        EXPECT_TRUE(runUntil([&] { return !itemProperty("XAyatanaLabel").toString().isEmpty(); }));
    }

    AccessibleControls controls;

private:
    std::unique_ptr<ChildProcess> registry_;
};

// A focus run.
void startFocus() {
    SQLiteStore store(SQLiteAccessMode::readWrite);
    TimerService(store).startFocus();
}

// A short break after a focus run on a goal, which skipping the break continues.
void startBreakAfterAGoalsFocus() {
    SQLiteStore store(SQLiteAccessMode::readWrite);
    const FocusGoal goal =
        store.createGoal("Outline chapter", std::nullopt, std::nullopt, systemNow(), false);
    // The run ended a few seconds ago; finishing it starts the break.
    const Instant started = systemNow() - 25 * 60 - 5;
    TimerService(store, [started] { return started; }).startFocus(std::nullopt, std::nullopt, goal.id);
    TimerService(store).reconcile();
}

// Opened from the tray, the panel holds the keyboard focus on its first control and announces it, each time
// it opens.
TEST_F(TimerPanelDesktopTest, ThePanelOpensWithTheFocusOnItsFirstControl) {
    const QString ring = QStringLiteral("Edit focus duration, 25:00");
    for (int opening = 0; opening < 2; ++opening) {
        ASSERT_TRUE(openPanel().has_value());
        EXPECT_TRUE(runUntil([&] { return controls.inState(ring, AccessibleControls::focused) == true; }))
            << "opening " << opening;
        EXPECT_TRUE(runUntil([&] { return controls.lastAnnouncedFocus() == ring; }))
            << controls.lastAnnouncedFocus().toStdString();
        // Moved on before the panel closes, the focus is back on the first control at the next opening.
        xdotool({QStringLiteral("key"), QStringLiteral("Tab")});
        ASSERT_TRUE(runUntil([&] { return controls.inState(ring, AccessibleControls::focused) == false; }));
        xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        ASSERT_TRUE(runUntil([] { return !panelWindow().has_value(); }));
    }
}

// While a run goes, the first control is the ring: Tab reaches it, and it reads as a progress bar named for
// the phase with the time left, which the panel does not announce again at every tick.
TEST_F(TimerPanelDesktopTest, TheStateAndTheTimeLeftAreReachedByTab) {
    startElsewhere(startFocus);
    ASSERT_TRUE(openPanel().has_value());
    const QString ring = QStringLiteral("Focus time remaining");
    control(QStringLiteral("Stop"));
    ASSERT_TRUE(runUntil([&] { return controls.inState(ring, AccessibleControls::focused) == true; }));
    xdotool({QStringLiteral("key"), QStringLiteral("Tab")});
    ASSERT_TRUE(runUntil([&] { return controls.inState(ring, AccessibleControls::focused) == false; }));
    xdotool({QStringLiteral("key"), QStringLiteral("shift+Tab")});
    ASSERT_TRUE(runUntil([&] { return controls.inState(ring, AccessibleControls::focused) == true; }));
    const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d$"));
    // A progress bar to a screen reader, holding the share of the time left in percent.
    EXPECT_EQ(controls.roleOf(ring), AccessibleControls::progressBarRole);
    const std::optional<double> left = controls.valueOf(ring, AccessibleControls::progressBarRole);
    ASSERT_TRUE(left.has_value());
    EXPECT_GT(*left, 0);
    EXPECT_LE(*left, 100);
    const std::size_t mark = controls.propertyChangeCount();
    QString first = controls.descriptionOf(ring);
    EXPECT_TRUE(time.match(first).hasMatch()) << first.toStdString();
    // Two ticks later the ring reads the new time, and nothing was announced meanwhile.
    QString later;
    for (int tick = 0; tick < 2; ++tick) {
        EXPECT_TRUE(runUntil([&] { return (later = controls.descriptionOf(ring)) != first; }));
        first = later;
    }
    EXPECT_TRUE(time.match(later).hasMatch()) << later.toStdString();
    EXPECT_EQ(controls.changedProperties(mark).join(QStringLiteral(", ")).toStdString(), "");
}

// A timer action pressed with the keyboard: the control that takes the pressed one's place has the focus, and
// it is the only control announced as taking it.
struct KeyedAction final {
    const char* name;
    // What runs when the panel opens; nothing for none.
    std::function<void()> start;
    const char* pressed;
    const char* successor;
};

void PrintTo(const KeyedAction& action, std::ostream* out) {
    *out << action.name;
}

class KeyedActionTest : public TimerPanelDesktopTest, public ::testing::WithParamInterface<KeyedAction> {};

TEST_P(KeyedActionTest, TheFocusLandsOnTheControlInThePressedOnesPlace) {
    const KeyedAction& action = GetParam();
    if (action.start)
        startElsewhere(action.start);
    ASSERT_TRUE(openPanel().has_value());
    const QString pressed = QString::fromUtf8(action.pressed);
    const QString successor = QString::fromUtf8(action.successor);
    control(pressed);
    // One Tab at a time, each announced before the next. The announcements come over the bus after the
    // focus moves: a Tab pressed ahead of a slow one overshoots, and a mark taken on an earlier control of
    // the same name would count this Tab's announcements as the press's.
    bool reached = false;
    for (int i = 0; i < 12 && !reached; ++i) {
        const std::size_t before = controls.announcementCount();
        xdotool({QStringLiteral("key"), QStringLiteral("Tab")});
        runUntil([&] { return controls.announcementCount() > before; });
        reached = controls.announcedFocus(before).contains(pressed) &&
                  controls.inState(pressed, AccessibleControls::focused) == true;
    }
    ASSERT_TRUE(reached) << "Tab never reached " << action.pressed;
    ASSERT_TRUE(runUntil([&] { return controls.lastAnnouncedFocus() == pressed; }));
    const std::size_t mark = controls.announcementCount();
    xdotool({QStringLiteral("key"), QStringLiteral("space")});
    EXPECT_TRUE(runUntil([&] { return controls.inState(successor, AccessibleControls::focused) == true; }))
        << "the focus is on " << controls.focusedName().toStdString();
    EXPECT_TRUE(runUntil([&] { return controls.announcedFocus(mark) == QStringList{successor}; }))
        << "announced: " << controls.announcedFocus(mark).join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(panelWindow().has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Actions, KeyedActionTest,
    ::testing::Values(KeyedAction{"StartFocus", nullptr, "Start focus", "Stop"},
                      KeyedAction{"Stop", startFocus, "Stop", "Start focus"},
                      KeyedAction{"SkipBreak", startBreakAfterAGoalsFocus, "Skip break", "Stop"}),
    [](const ::testing::TestParamInfo<KeyedAction>& info) { return std::string(info.param.name); });

TEST_F(TimerPanelDesktopTest, TheRingTakesNewMinutesAndEscapeClosesThePanel) {
    ASSERT_TRUE(openPanel().has_value());
    click(control(QStringLiteral("Edit focus duration, 25:00")));
    control(QStringLiteral("Default focus minutes"));
    xdotool({QStringLiteral("type"), QStringLiteral("45")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(runUntil([] { return storedFocusSeconds() == 2700; }));
    // The ring shows the new duration, and Escape with no editor open closes the panel.
    control(QStringLiteral("Edit focus duration, 45:00"));
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(runUntil([] { return !panelWindow().has_value(); }));
    EXPECT_EQ(storedFocusSeconds(), 2700);
}

TEST_F(TimerPanelDesktopTest, EscapeInTheMinutesFieldCancelsOnlyTheEdit) {
    ASSERT_TRUE(openPanel().has_value());
    click(control(QStringLiteral("Edit focus duration, 25:00")));
    control(QStringLiteral("Default focus minutes"));
    xdotool({QStringLiteral("type"), QStringLiteral("45")});
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    // The field takes the first Escape: the ring comes back unchanged and the panel stays.
    control(QStringLiteral("Edit focus duration, 25:00"));
    EXPECT_TRUE(panelWindow().has_value());
    EXPECT_EQ(storedFocusSeconds(), 1500);
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(runUntil([] { return !panelWindow().has_value(); }));
    EXPECT_EQ(storedFocusSeconds(), 1500);
}

// With the keyboard alone: Tab reaches the ring, Space opens the minutes field, and the typed minutes are
// saved with Return.
TEST_F(TimerPanelDesktopTest, TheKeyboardAloneReachesTheRingAndSetsNewMinutes) {
    ASSERT_TRUE(openPanel().has_value());
    const QString ring = QStringLiteral("Edit focus duration, 25:00");
    control(ring);
    bool reached = false;
    for (int i = 0; i < 10 && !reached; ++i) {
        xdotool({QStringLiteral("key"), QStringLiteral("Tab")});
        reached = runUntil([&] { return controls.inState(ring, AccessibleControls::focused) == true; }, 2000);
    }
    ASSERT_TRUE(reached) << "Tab never reached the ring";
    xdotool({QStringLiteral("key"), QStringLiteral("space")});
    control(QStringLiteral("Default focus minutes"));
    xdotool({QStringLiteral("type"), QStringLiteral("45")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(runUntil([] { return storedFocusSeconds() == 2700; }));
    control(QStringLiteral("Edit focus duration, 45:00"));
    EXPECT_TRUE(panelWindow().has_value());
}

// A panel opened above the pointer at the bottom of the screen grows upwards when an error line appears,
// so all of it stays on the screen and a press just below it is outside it.
TEST_F(TimerPanelDesktopTest, APanelAtTheBottomEdgeGrowsInsideTheScreen) {
    const std::optional<QRect> opened = openPanel(QPoint(640, 795));
    ASSERT_TRUE(opened.has_value());
    click(control(QStringLiteral("Edit focus duration, 25:00")));
    control(QStringLiteral("Default focus minutes"));
    xdotool({QStringLiteral("type"), QStringLiteral("0")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    control(QStringLiteral("Error: Enter 1–1,440 minutes."));
    std::optional<QRect> grown;
    ASSERT_TRUE(runUntil([&] { return (grown = panelWindow()) && grown->height() > opened->height(); }));
    // Placed after it grew, not only resized.
    runUntil([&] { return (grown = panelWindow()) && grown->bottom() == opened->bottom(); }, 2000);
    EXPECT_TRUE(QRect(0, 0, 1280, 800).contains(*grown))
        << grown->y() << "+" << grown->height() << " on an 800-high screen";
    EXPECT_EQ(grown->bottom(), opened->bottom());
    click(QPoint(grown->center().x(), grown->bottom() + 3));
    EXPECT_TRUE(runUntil([] { return !panelWindow().has_value(); }))
        << "a press below the panel was taken as inside";
}

// An editor of the panel opened through its accessibility action and left with the keyboard alone: the
// first Escape closes the editor (with any error it showed), the keyboard focus goes back to the control that
// opened it, and the next Escape closes the panel.
struct EscapedEditor final {
    const char* name;
    const char* opener;
    // A control the open editor shows.
    const char* editorControl;
    const char* typed;
    // Pressed after typing, if any, with the control that then shows.
    const char* key;
    const char* keyControl;
};

void PrintTo(const EscapedEditor& editor, std::ostream* out) {
    *out << editor.name;
}

class EscapedEditorTest : public TimerPanelDesktopTest,
                          public ::testing::WithParamInterface<EscapedEditor> {};

TEST_P(EscapedEditorTest, TheSecondEscapeClosesThePanel) {
    const EscapedEditor& editor = GetParam();
    ASSERT_TRUE(openPanel().has_value());
    const QString opener = QString::fromUtf8(editor.opener);
    control(opener);
    ASSERT_TRUE(controls.act(opener, QStringLiteral("Press")));
    control(QString::fromUtf8(editor.editorControl));
    xdotool({QStringLiteral("type"), QString::fromUtf8(editor.typed)});
    if (editor.key) {
        xdotool({QStringLiteral("key"), QString::fromUtf8(editor.key)});
        control(QString::fromUtf8(editor.keyControl));
    }
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(runUntil([&] {
        return !controls.find(QString::fromUtf8(editor.editorControl)).has_value() &&
               controls.find(opener).has_value();
    })) << "the editor stayed open";
    EXPECT_TRUE(panelWindow().has_value());
    EXPECT_TRUE(runUntil([&] { return controls.inState(opener, AccessibleControls::focused) == true; }))
        << "the keyboard focus is not back on " << opener.toStdString();
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(runUntil([] { return !panelWindow().has_value(); }));
    EXPECT_EQ(storedFocusSeconds(), 1500);
    EXPECT_TRUE(storedGoalTitles().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Editors, EscapedEditorTest,
    ::testing::Values(EscapedEditor{"RefusedMinutes", "Edit focus duration, 25:00", "Default focus minutes",
                                    "1441", "Return", "Error: Enter 1\u20131,440 minutes."},
                      EscapedEditor{"GoalChooser", "Goal, optional", "Goals", "Draft", nullptr, nullptr},
                      EscapedEditor{"ProjectChooser", "Project, optional", "Projects", "Reading", nullptr,
                                    nullptr}),
    [](const ::testing::TestParamInfo<EscapedEditor>& info) { return std::string(info.param.name); });

// How a typed goal leaves the open goal chooser: Return creates it, the keyboard focus going back to the Goal
// row that opened the chooser; a click anywhere outside the chooser cancels it, in the panel (the panel
// stays) or outside the panel (the panel closes).
struct ChooserExit final {
    const char* name;
    bool pressReturn;
    // Where to click, from the panel's top-left corner.
    QPoint clickAt;
    bool panelStays;
    std::vector<std::string> goals;
    // The control that then has the keyboard focus, where the case names one.
    const char* focused = nullptr;
};

void PrintTo(const ChooserExit& exit, std::ostream* out) {
    *out << exit.name;
}

class GoalChooserExitTest : public TimerPanelDesktopTest,
                            public ::testing::WithParamInterface<ChooserExit> {};

TEST_P(GoalChooserExitTest, OnlyReturnCreatesTheTypedGoal) {
    const ChooserExit& exit = GetParam();
    const std::optional<QRect> panel = openPanel();
    ASSERT_TRUE(panel.has_value());
    click(control(QStringLiteral("Goal, optional")));
    control(QStringLiteral("Goals"));
    xdotool({QStringLiteral("type"), QStringLiteral("Draft intro")});
    if (exit.pressReturn)
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    else
        click(panel->topLeft() + exit.clickAt);
    ASSERT_TRUE(runUntil([&] { return !controls.find(QStringLiteral("Goals")).has_value(); }))
        << "the chooser stayed open";
    EXPECT_EQ(panelWindow().has_value(), exit.panelStays);
    EXPECT_EQ(storedGoalTitles(), exit.goals);
    if (exit.focused) {
        const QString focused = QString::fromUtf8(exit.focused);
        EXPECT_TRUE(runUntil([&] { return controls.inState(focused, AccessibleControls::focused) == true; }))
            << "the keyboard focus is not on " << exit.focused;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Exits, GoalChooserExitTest,
    ::testing::Values(ChooserExit{"Return", true, {}, true, {"Draft intro"}, "Goal, Draft intro"},
                      ChooserExit{"ClickInThePanel", false, QPoint(8, 8), true, {}},
                      ChooserExit{"ClickOutsideThePanel", false, QPoint(-100, 300), false, {}}),
    [](const ::testing::TestParamInfo<ChooserExit>& info) { return std::string(info.param.name); });

// The start/stop shortcut pressed while the open panel holds the keyboard, which keeps the keys from the
// desktop's grab: each press starts or stops the timer once, on its release, as held as a user holds it and
// whatever Caps Lock and Num Lock are; the minutes field takes every other key, the shortcut's own key alone
// or with Shift included, and the key with only some of the shortcut's modifiers acts on nothing.
struct LockKey final {
    const char* name;
    // Pressed once with the panel open, and again as the test ends; none for none.
    const char* lock;
    // What the minutes field then holds for "f" and Shift+F.
    const char* typed;
};

void PrintTo(const LockKey& lock, std::ostream* out) {
    *out << lock.name;
}

class ShortcutInPanelTest : public TimerPanelDesktopTest, public ::testing::WithParamInterface<LockKey> {
protected:
    void TearDown() override {
        // The display outlives the test when the program runs its tests together.
        if (GetParam().lock)
            xdotool({QStringLiteral("key"), QString::fromUtf8(GetParam().lock)});
        TimerPanelDesktopTest::TearDown();
    }
};

TEST_P(ShortcutInPanelTest, EachPressActsOnceAndTheMinutesFieldTakesTheOtherKeys) {
    const LockKey& lock = GetParam();
    ASSERT_TRUE(openPanel().has_value());
    if (lock.lock)
        xdotool({QStringLiteral("key"), QString::fromUtf8(lock.lock)});
    const QString minutes = QStringLiteral("Default focus minutes");
    click(control(QStringLiteral("Edit focus duration, 25:00")));
    ASSERT_TRUE(runUntil([&] { return controls.lastAnnouncedFocus() == minutes; }, testing::kHangMs));
    xdotool({QStringLiteral("key"), QStringLiteral("f"), QStringLiteral("shift+f")});
    EXPECT_TRUE(runUntil(
        [&] {
            const auto field = controls.lastAnnouncedStop();
            return field && field->value == QString::fromUtf8(lock.typed);
        },
        testing::kHangMs))
        << "the field holds "
        << controls.lastAnnouncedStop().value_or(AccessibleControls::Stop{}).value.toStdString();
    xdotool({QStringLiteral("key"), QStringLiteral("alt+f"), QStringLiteral("super+f"),
             QStringLiteral("ctrl+alt+f")});

    // Start, stop, start held long enough for the keyboard to repeat, and stop: each seen in the store
    // before the next press.
    const bool running[] = {true, false, true, false};
    for (int press = 0; press < 4; ++press) {
        if (press == 2)
            xdotool({QStringLiteral("keydown"), QStringLiteral("alt+super+f"), QStringLiteral("sleep"),
                     QStringLiteral("1"), QStringLiteral("keyup"), QStringLiteral("f"),
                     QStringLiteral("keyup"), QStringLiteral("alt+super")});
        else
            xdotool({QStringLiteral("key"), QStringLiteral("alt+super+f")});
        ASSERT_TRUE(runUntil([&] { return storedRunning() == running[press]; }, testing::kHangMs))
            << "press " << press + 1;
    }
    // Keys typed after the last press act after it: once the new minutes are stored, whatever the presses
    // did is done. Two runs started and stopped are two sessions.
    click(control(QStringLiteral("Edit focus duration, 25:00")));
    control(minutes);
    xdotool({QStringLiteral("type"), QStringLiteral("45")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(runUntil([] { return storedFocusSeconds() == 2700; }, testing::kHangMs));
    EXPECT_FALSE(storedRunning());
    EXPECT_EQ(storedSessionCount(), 2u);
    EXPECT_TRUE(panelWindow().has_value());
}

INSTANTIATE_TEST_SUITE_P(Locks, ShortcutInPanelTest,
                         ::testing::Values(LockKey{"NoLock", nullptr, "fF"},
                                           LockKey{"CapsLock", "Caps_Lock", "Ff"},
                                           LockKey{"NumLock", "Num_Lock", "fF"}),
                         [](const ::testing::TestParamInfo<LockKey>& info) {
                             return std::string(info.param.name);
                         });

// What the panel's own commands do: its footer links open the main window and close the panel; the app's
// command keys work in the panel too.
struct PanelCommand final {
    const char* name;
    // An accessible name to click, else keys to press.
    const char* control;
    const char* keys;
    bool opensMainWindow;
    // A control the main window shows for the command's page, if it names one.
    const char* pageControl;
    bool closesPanel;
    bool quits;
};

void PrintTo(const PanelCommand& command, std::ostream* out) {
    *out << command.name;
}

class PanelCommandTest : public TimerPanelDesktopTest, public ::testing::WithParamInterface<PanelCommand> {};

TEST_P(PanelCommandTest, ActsFromTheOpenPanel) {
    const PanelCommand& command = GetParam();
    ASSERT_TRUE(openPanel().has_value());
    if (command.control)
        click(control(QString::fromUtf8(command.control)));
    else
        xdotool({QStringLiteral("key"), QString::fromUtf8(command.keys)});
    if (command.quits) {
        ASSERT_TRUE(runUntil([&] { return apps.front()->state() == QProcess::NotRunning; }));
        EXPECT_EQ(apps.front()->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(apps.front()->exitCode(), 0);
        return;
    }
    if (command.opensMainWindow) {
        EXPECT_TRUE(runUntil([] { return testing::mainWindow().has_value(); }));
    }
    if (command.pageControl) {
        control(QString::fromUtf8(command.pageControl));
    }
    if (command.closesPanel) {
        EXPECT_TRUE(runUntil([] { return !panelWindow().has_value(); }));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, PanelCommandTest,
    ::testing::Values(PanelCommand{"OpenAppLink", "Open app", nullptr, true, nullptr, true, false},
                      PanelCommand{"SettingsLink", "Settings", nullptr, true, "Timer settings", true, false},
                      PanelCommand{"OpenTarnwickKeys", nullptr, "ctrl+0", true, nullptr, false, false},
                      PanelCommand{"SettingsKeys", nullptr, "ctrl+comma", true, "Timer settings", false,
                                   false},
                      PanelCommand{"QuitKeys", nullptr, "ctrl+q", false, nullptr, false, true}),
    [](const ::testing::TestParamInfo<PanelCommand>& info) { return std::string(info.param.name); });

// The items of the tray item's menu, as the desktop's tray host reads them (com.canonical.dbusmenu): each
// label with the item's id.
void readMenuLayout(const QDBusArgument& argument, std::map<QString, int>& items) {
    int id = 0;
    QVariantMap properties;
    argument.beginStructure();
    argument >> id >> properties;
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        readMenuLayout(qvariant_cast<QDBusArgument>(child.variant()), items);
    }
    argument.endArray();
    argument.endStructure();
    if (properties.contains(QStringLiteral("label")))
        items[properties.value(QStringLiteral("label")).toString()] = id;
}

struct TrayMenuCommand final {
    const char* name;
    const char* label;
    bool opensMainWindow;
    const char* pageControl;
    bool quits;
};

void PrintTo(const TrayMenuCommand& command, std::ostream* out) {
    *out << command.name;
}

class TrayMenuTest : public TimerPanelDesktopTest, public ::testing::WithParamInterface<TrayMenuCommand> {};

TEST_P(TrayMenuTest, TheItemActsWhenTheTrayHostClicksIt) {
    const TrayMenuCommand& command = GetParam();
    const QString menuPath = qvariant_cast<QDBusObjectPath>(itemProperty("Menu")).path();
    ASSERT_FALSE(menuPath.isEmpty());
    const QString service = watcher.items.front().service;
    QDBusMessage layout = QDBusMessage::createMethodCall(
        service, menuPath, QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("GetLayout"));
    layout << 0 << -1 << QStringList();
    const QDBusMessage reply = watcher.bus().call(layout, QDBus::Block, 5000);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    ASSERT_EQ(reply.arguments().size(), 2);
    std::map<QString, int> items;
    readMenuLayout(qvariant_cast<QDBusArgument>(reply.arguments().at(1)), items);
    const QString label = QString::fromUtf8(command.label);
    ASSERT_TRUE(items.contains(label)) << "no menu item " << command.label;

    QDBusMessage clicked = QDBusMessage::createMethodCall(
        service, menuPath, QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("Event"));
    clicked << items.at(label) << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0))
            << uint(0);
    watcher.bus().call(clicked, QDBus::Block, 5000);
    if (command.quits) {
        ASSERT_TRUE(runUntil([&] { return apps.front()->state() == QProcess::NotRunning; }));
        EXPECT_EQ(apps.front()->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(apps.front()->exitCode(), 0);
        return;
    }
    if (command.opensMainWindow) {
        EXPECT_TRUE(runUntil([] { return testing::mainWindow().has_value(); }));
    }
    if (command.pageControl) {
        control(QString::fromUtf8(command.pageControl));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Items, TrayMenuTest,
    ::testing::Values(TrayMenuCommand{"OpenTarnwick", "Open tarnwick", true, nullptr, false},
                      TrayMenuCommand{"Settings", "Settings\u2026", true, "Timer settings", false},
                      TrayMenuCommand{"Quit", "Quit tarnwick", false, nullptr, true}),
    [](const ::testing::TestParamInfo<TrayMenuCommand>& info) { return std::string(info.param.name); });

} // namespace
} // namespace drevan
