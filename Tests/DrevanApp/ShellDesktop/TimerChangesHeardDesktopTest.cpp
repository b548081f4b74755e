// What Orca says when the timer changes: a run that ends into a break, the start/stop shortcut, and Start
// focus and Stop in the tray's panel, each heard once in the app's words, wherever the keyboard is; a run
// that only counts down says nothing. The run's end is written into the store as another tarnwick program
// writes it, with its start 25 minutes and 20 seconds back: the app's next refresh finds it ended.

#include "ScreenReaderDesktop.h"

#include "DrevanCore/Model/Calendar.h"
#include "DrevanCore/Model/Time.h"
#include "DrevanCore/Store/SQLiteStore.h"
#include "DrevanCore/Timer/TimerService.h"

#include <QRegularExpression>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace drevan {
namespace {

using testing::key;
using testing::runUntil;
using testing::ScreenReaderTest;
using testing::xdotool;

const QString kStarted = QStringLiteral("Focusing");
const QString kStopped = QStringLiteral("Stopped");
const QString kIntoABreak = QStringLiteral("Session complete. Take a break.");
const char* const kShortcut = "super+alt+f";

// A window of another X client than the app, which takes the keyboard as a click on another app's window
// gives it.
class OtherClientWindow final {
public:
    OtherClientWindow() : connection_(xcb_connect(nullptr, nullptr)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        const std::uint32_t values[] = {screen->white_pixel};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 600, 400, 300, 200, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
        const char name[] = "another app";
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            std::uint32_t(std::strlen(name)), name);
        xcb_map_window(connection_, window_);
        xcb_flush(connection_);
    }
    ~OtherClientWindow() {
        xcb_destroy_window(connection_, window_);
        xcb_disconnect(connection_);
    }
    OtherClientWindow(const OtherClientWindow&) = delete;
    OtherClientWindow& operator=(const OtherClientWindow&) = delete;

    // Gives this window the keyboard; whether it has it.
    bool takeKeyboard() {
        const QString id = QString::number(window_);
        return runUntil(
            [&] {
                xdotool({QStringLiteral("windowfocus"), id});
                return xdotool({QStringLiteral("getwindowfocus")}) == id;
            },
            testing::kHangMs);
    }

private:
    xcb_connection_t* connection_;
    xcb_window_t window_ = 0;
};

// Forty goals on the day: the two every screen-reader test starts with and 38 more, each with a project, as a
// full day's plan has them.
void planFortyGoals(SQLiteStore& store) {
    std::optional<UUID> project;
    for (const FocusProject& candidate : store.projects(false))
        if (candidate.name == "Thesis")
            project = candidate.id;
    for (int n = 3; n <= 40; ++n) {
        FocusGoal goal =
            store.createGoal("Goal " + std::to_string(n), std::nullopt, std::nullopt, systemNow(), false);
        goal.projectID = project;
        store.updateGoal(goal);
    }
}

// Where the keyboard is as the timer changes.
enum class Keyboard { mainWindow, otherClient, noWindowOfTheApp, panel };

struct Place final {
    const char* name;
    Keyboard keyboard;
};

void PrintTo(const Place& place, std::ostream* out) {
    *out << place.name;
}

// The app with its tray item, and what Orca says between two of its marks.
class HeardChangeTest : public ScreenReaderTest {
protected:
    HeardChangeTest() { withTrayHost = true; }

    // How many of Orca's utterances from the `from`th up to the `to`th hold `pattern`.
    int timesHeardBetween(const QRegularExpression& pattern, std::size_t from, std::size_t to) {
        int times = 0;
        const QStringList said = orca.utterances(from);
        for (qsizetype i = 0; i < said.size() && std::size_t(i) < to - from; ++i)
            times += pattern.match(said[i]).hasMatch() ? 1 : 0;
        return times;
    }

    // `text` as words of their own in an utterance.
    static QRegularExpression words(const QString& text) {
        return QRegularExpression(QStringLiteral("(^|\\W)") + QRegularExpression::escape(text) +
                                  QStringLiteral("($|\\W)"));
    }
};

class TimerChangeTest : public HeardChangeTest, public ::testing::WithParamInterface<Place> {
protected:
    // Opens the main window, then puts the keyboard where the case says.
    void putTheKeyboard() {
        const std::optional<quint32> main = focusWindow(1040);
        ASSERT_TRUE(main) << "no main window";
        ASSERT_NO_FATAL_FAILURE(waitUntilRead(*main));
        switch (GetParam().keyboard) {
        case Keyboard::mainWindow:
            return;
        case Keyboard::noWindowOfTheApp:
            testing::closeWindow(*main);
            ASSERT_TRUE(runUntil([] { return testing::visibleWindows().empty(); }, testing::kHangMs))
                << "the main window never closed";
            [[fallthrough]];
        case Keyboard::otherClient:
            ASSERT_TRUE(other.takeKeyboard()) << "the other client never took the keyboard";
            return;
        case Keyboard::panel: {
            std::size_t mark = 0;
            ASSERT_TRUE(openPanelAndHearIt(mark));
            return;
        }
        }
    }

    // Presses the start/stop shortcut four times: a start, a stop, a start and a stop, each heard before the
    // next press, which waits until Orca has dealt with all it was told until then. Orca speaks in the order
    // it is told, so each press's words lie between its press and the next one's words: there, its words are
    // said once and the other change's never, which a late second telling of the press before would be. The
    // fourth press only closes what the third said.
    void pressTheShortcutFourTimes() {
        const QString said[] = {kStarted, kStopped, kStarted, kStopped};
        std::size_t marks[5] = {};
        for (int press = 0; press < 4; ++press) {
            marks[press] = orca.utteranceCount();
            key(kShortcut);
            ASSERT_TRUE(orca.waitToHear(words(said[press]), marks[press]))
                << "press " << press + 1 << ": Orca said " << orca.heard(marks[press]);
            ASSERT_TRUE(orca.waitUntilSettled(marks[press]))
                << "press " << press + 1 << ": Orca said " << orca.heard(marks[press]);
        }
        marks[4] = orca.utteranceCount();
        for (int press = 0; press < 3; ++press) {
            EXPECT_EQ(timesHeardBetween(words(said[press]), marks[press], marks[press + 1]), 1)
                << "press " << press + 1 << ": Orca said " << orca.heard(marks[press]);
            EXPECT_EQ(timesHeardBetween(words(said[press + 1]), marks[press], marks[press + 1]), 0)
                << "press " << press + 1 << ": Orca said " << orca.heard(marks[press]);
        }
    }

    OtherClientWindow other;
};

// A focus run that ended 20 seconds ago, written as another tarnwick program writes it.
void writeARunThatEndedJustNow() {
    SQLiteStore store(SQLiteAccessMode::readWrite);
    TimerService(store, [] { return systemNow() - 1520; }).startFocus();
}

TEST_P(TimerChangeTest, ARunEndingIntoABreakIsHeardOnce) {
    ASSERT_NO_FATAL_FAILURE(putTheKeyboard());
    const std::size_t mark = orca.utteranceCount();
    writeARunThatEndedJustNow();
    EXPECT_TRUE(orca.waitToHear(kIntoABreak, mark)) << "Orca said " << orca.heard(mark);
    // Orca speaks in the order it is told: once it has said what comes next (the shortcut's stop, or in
    // the panel, which holds the keyboard, the next stop), all it says for the end is in.
    std::size_t next = orca.utteranceCount();
    if (GetParam().keyboard == Keyboard::panel) {
        ASSERT_TRUE(move("Tab", next));
        ASSERT_TRUE(orca.waitToHear(controls->lastAnnouncedFocus(), next))
            << "Orca said " << orca.heard(next);
    } else {
        key(kShortcut);
        ASSERT_TRUE(orca.waitToHear(words(kStopped), next)) << "Orca said " << orca.heard(next);
    }
    EXPECT_EQ(timesHeardBetween(words(kIntoABreak), mark, orca.utteranceCount()), 1)
        << "Orca said " << orca.heard(mark);
}

TEST_P(TimerChangeTest, TheShortcutsStartAndStopAreHeardOnceEach) {
    ASSERT_NO_FATAL_FAILURE(putTheKeyboard());
    pressTheShortcutFourTimes();
}

INSTANTIATE_TEST_SUITE_P(
    ScreenReader, TimerChangeTest,
    ::testing::Values(Place{"MainWindow", Keyboard::mainWindow}, Place{"OtherClient", Keyboard::otherClient},
                      Place{"NoWindowOfTheApp", Keyboard::noWindowOfTheApp}, Place{"Panel", Keyboard::panel}),
    [](const ::testing::TestParamInfo<Place>& info) { return std::string(info.param.name); });

// Forty goals on the day, whose rows' titles a run's start disables and its stop enables again: the shortcut
// is heard with the Focus page showing them, and with no window of the app. Orca heard neither the start nor
// the stop: more than a hundred changes waited for it, and it dropped the telling of the change as it came.
class ManyGoalsShortcutTest : public TimerChangeTest {
protected:
    ManyGoalsShortcutTest() { seed = planFortyGoals; }
};

TEST_P(ManyGoalsShortcutTest, TheShortcutsStartAndStopAreHeardOnceEach) {
    ASSERT_NO_FATAL_FAILURE(putTheKeyboard());
    pressTheShortcutFourTimes();
}

INSTANTIATE_TEST_SUITE_P(ScreenReader, ManyGoalsShortcutTest,
                         ::testing::Values(Place{"FocusPageShown", Keyboard::mainWindow},
                                           Place{"NoWindowOfTheApp", Keyboard::noWindowOfTheApp}),
                         [](const ::testing::TestParamInfo<Place>& info) {
                             return std::string(info.param.name);
                         });

using PanelChangeTest = HeardChangeTest;

// "Outline chapter", with an estimate of 3 sessions and the project "Thesis", chosen for the next run: the
// panel's rows show the goal and the project with their pencils, and the Focus page the goal's count.
void chooseAGoalWithItsEstimateAndProject(SQLiteStore& store) {
    std::optional<UUID> project;
    for (const FocusProject& candidate : store.projects(false))
        if (candidate.name == "Thesis")
            project = candidate.id;
    for (FocusGoal goal : store.goals(false))
        if (goal.title == "Outline chapter") {
            goal.estimatedSessions = 3;
            goal.projectID = project;
            store.updateGoal(goal);
            AppPreferences preferences = store.preferences();
            preferences.selectedGoalID = goal.id;
            store.updatePreferences(preferences, systemNow(), TimeZone::current());
        }
}

// What the next run has chosen as the panel opens.
struct Chosen final {
    const char* name;
    std::function<void(SQLiteStore&)> choose;
    // Whether the main window, and with it the Focus page, is closed before the panel opens.
    bool mainWindowClosed = false;
};

void PrintTo(const Chosen& chosen, std::ostream* out) {
    *out << chosen.name;
}

class PanelStartStopTest : public HeardChangeTest, public ::testing::WithParamInterface<Chosen> {
protected:
    PanelStartStopTest() {
        seed = [](SQLiteStore& store) {
            if (GetParam().choose)
                GetParam().choose(store);
        };
    }
};

// The panel opened by a click on the tray item while the main window has the keyboard, Tab to "Start focus",
// Space: the keyboard moves to "Stop", which Orca reads, and the run's start is said once besides; Space on
// "Stop" moves it back to "Start focus" and the stop is said once. Orca heard only "Stop push button." and
// "Start focus push button."; with a goal and a project chosen, where the panel and the Focus page told
// their unchanged names again as the run started, only "Stop push button."; and with forty goals on the day,
// whose titles the run's start disabled and its stop enabled again, each told by itself and by its two
// labels, only "Stop push button." and "Start focus push button.", the Focus page open or closed.
TEST_P(PanelStartStopTest, StartFocusAndStopSayTheChangeOnce) {
    if (GetParam().mainWindowClosed) {
        const std::optional<quint32> main = focusWindow(1040);
        ASSERT_TRUE(main) << "no main window";
        ASSERT_NO_FATAL_FAILURE(waitUntilRead(*main));
        testing::closeWindow(*main);
        ASSERT_TRUE(runUntil([] { return testing::visibleWindows().empty(); }, testing::kHangMs))
            << "the main window never closed";
    } else {
        ASSERT_NO_FATAL_FAILURE(useMainWindow());
    }
    std::size_t mark = 0;
    ASSERT_TRUE(openPanelAndHearIt(mark));
    ASSERT_TRUE(tabTo(QStringLiteral("Start focus"), mark));

    const std::size_t started = orca.utteranceCount();
    ASSERT_TRUE(move("space", mark));
    ASSERT_EQ(controls->lastAnnouncedFocus(), QStringLiteral("Stop"));
    EXPECT_TRUE(orca.waitToHear(QRegularExpression(QStringLiteral("\\bStop push button\\b")), started))
        << "Orca said " << orca.heard(started);
    EXPECT_TRUE(orca.waitToHear(kStarted, started)) << "Orca said " << orca.heard(started);

    const std::size_t stopped = orca.utteranceCount();
    ASSERT_TRUE(move("space", mark));
    ASSERT_EQ(controls->lastAnnouncedFocus(), QStringLiteral("Start focus"));
    EXPECT_TRUE(orca.waitToHear(QRegularExpression(QStringLiteral("\\bStart focus push button\\b")), stopped))
        << "Orca said " << orca.heard(stopped);
    EXPECT_TRUE(orca.waitToHear(words(kStopped), stopped)) << "Orca said " << orca.heard(stopped);
    // Once Orca has read the next stop, all it says for the stop is in.
    const std::size_t next = orca.utteranceCount();
    ASSERT_TRUE(move("Tab", mark));
    ASSERT_TRUE(orca.waitToHear(controls->lastAnnouncedFocus(), next)) << "Orca said " << orca.heard(next);

    // Up to the last words heard: a second "started" said late would come after the stop's.
    EXPECT_EQ(timesHeardBetween(words(kStarted), started, orca.utteranceCount()), 1)
        << "Orca said " << orca.heard(started);
    EXPECT_EQ(timesHeardBetween(words(kStopped), stopped, orca.utteranceCount()), 1)
        << "Orca said " << orca.heard(stopped);
}

INSTANTIATE_TEST_SUITE_P(
    ScreenReader, PanelStartStopTest,
    ::testing::Values(Chosen{"NothingChosen", nullptr},
                      Chosen{"GoalWithEstimateAndProject", chooseAGoalWithItsEstimateAndProject},
                      Chosen{"FortyGoals", planFortyGoals},
                      Chosen{"FortyGoalsMainWindowClosed", planFortyGoals, true}),
    [](const ::testing::TestParamInfo<Chosen>& info) { return std::string(info.param.name); });

// The Focus page's own "Start focus" and "Stop", with forty goals listed beside them: each change is said
// once. Orca heard only the buttons.
class FocusPageStartStopTest : public HeardChangeTest {
protected:
    FocusPageStartStopTest() { seed = planFortyGoals; }
};

TEST_F(FocusPageStartStopTest, StartFocusAndStopSayTheChangeOnceWithFortyGoals) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    // The timer pane's buttons come after the goals in reading order.
    std::size_t mark = 0;
    ASSERT_TRUE(backTabTo(QStringLiteral("Start focus"), mark));
    const std::size_t started = orca.utteranceCount();
    ASSERT_TRUE(move("space", mark));
    EXPECT_TRUE(orca.waitToHear(kStarted, started)) << "Orca said " << orca.heard(started);
    if (controls->lastAnnouncedFocus() != QStringLiteral("Stop")) {
        ASSERT_TRUE(backTabTo(QStringLiteral("Stop"), mark));
    }
    const std::size_t stopped = orca.utteranceCount();
    ASSERT_TRUE(move("space", mark));
    EXPECT_TRUE(orca.waitToHear(words(kStopped), stopped)) << "Orca said " << orca.heard(stopped);
    // Once Orca has read the next stop, all it says for the stop is in.
    const std::size_t next = orca.utteranceCount();
    ASSERT_TRUE(move("Tab", mark));
    ASSERT_TRUE(orca.waitToHear(controls->lastAnnouncedFocus(), next)) << "Orca said " << orca.heard(next);

    // Up to the last words heard: a second "started" said late would come after the stop's.
    EXPECT_EQ(timesHeardBetween(words(kStarted), started, orca.utteranceCount()), 1)
        << "Orca said " << orca.heard(started);
    EXPECT_EQ(timesHeardBetween(words(kStopped), stopped, orca.utteranceCount()), 1)
        << "Orca said " << orca.heard(stopped);
}

// With the keyboard on the running ring of the Focus page, which reads the time left, Orca says nothing as
// the run counts down.
TEST_F(PanelChangeTest, ARunCountingDownSaysNothing) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    std::size_t mark = 0;
    ASSERT_TRUE(tabTo(QStringLiteral("Start focus"), mark));
    ASSERT_TRUE(move("space", mark));
    const QString ring = QStringLiteral("Focus time remaining");
    ASSERT_TRUE(tabTo(ring, mark));
    ASSERT_TRUE(orca.waitToHear(ring, mark)) << "Orca said " << orca.heard(mark);
    // Once the time it shows has turned after Orca read the ring, it turns twice more.
    QString shown = controls->descriptionOf(ring);
    std::size_t counting = 0;
    for (int turns = 0; turns < 3; ++turns) {
        if (turns == 1)
            counting = orca.utteranceCount();
        ASSERT_TRUE(runUntil([&] { return controls->descriptionOf(ring) != shown; }, testing::kHangMs))
            << "the time left stayed " << shown.toStdString();
        shown = controls->descriptionOf(ring);
    }
    // Orca speaks in the order it is told: what it says as the run counts down comes before Tab's echo.
    ASSERT_TRUE(move("Tab", mark));
    ASSERT_TRUE(orca.waitToHear(controls->lastAnnouncedFocus(), mark)) << "Orca said " << orca.heard(mark);
    QStringList counted;
    for (const QString& said : orca.utterances(counting)) {
        if (said.endsWith(QLatin1Char(' ')))
            break;
        counted << said;
    }
    EXPECT_TRUE(counted.isEmpty()) << "Orca said " << orca.heard(counting) << " as the run counted down";
}

} // namespace
} // namespace drevan
