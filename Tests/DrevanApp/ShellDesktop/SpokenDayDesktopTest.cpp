// A whole day with the built DrevanApp by keyboard alone, heard through Debian's Orca: the first run, goals
// and a project added on the Focus page and a goal moved up, the global shortcut, a run started and stopped
// in the tray's panel, the day's first 1-minute run to its break and the discovery it earns, reached from the
// list of pages, the next run's project found by typing in its chooser and that run's break away from the
// app, Sessions and a session's details and goal menu, Insights with the rank sheet's "How ranks work", the
// "Focus over time" chart and a heatmap day opened in Sessions, each settings tab and the shortcut recorder,
// and last a run in the panel whose goal is marked done there, and the panel opened again. Everything
// pressed, landed on, changed and said is kept as a transcript (SpokenDayWalk.h) in a file CI keeps, and held
// to the rules of SpokenDayRules.h; how long Orca took over each kind of step is printed as a figure.

#include "AccessibleControls.h"
#include "DesktopApp.h"
#include "OrcaScreenReader.h"
#include "SpokenDayRules.h"
#include "SpokenDayWalk.h"

#include "Support/NumberedUUID.h"
#include "Support/SessionRecordRow.h"

#include "DrevanApp/Insights/RankSheetPresentation.h"
#include "DrevanApp/Sessions/HistoryDateText.h"
#include "DrevanApp/Sessions/SessionsPresentation.h"
#include "DrevanCore/Store/SQLiteStore.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>

namespace drevan {
namespace {

using testing::AccessibleControls;
using testing::OrcaScreenReader;
using testing::runUntil;
using testing::SpokenDayWalk;
using Stop = SpokenDayWalk::Stop;

const QStringList kPages{QStringLiteral("Focus"), QStringLiteral("Sessions"), QStringLiteral("Insights"),
                         QStringLiteral("Settings")};
const QStringList kSettingsTabs{QStringLiteral("Timer settings"), QStringLiteral("Alerts settings"),
                                QStringLiteral("General settings"), QStringLiteral("Data & MCP settings")};
const QStringList kGoals{QStringLiteral("Outline chapter"), QStringLiteral("Read paper")};
const QString kProject = QStringLiteral("Thesis");

// What tells each change of the timer, in the words the app says for it. A stop is told "Stopped": the
// "Ready" of the ring, which Orca reads first where the focus goes to it, is no telling of it.
const QStringList kRunStartedWords{QStringLiteral("Focusing"), QStringLiteral("started")};
const QStringList kBreakWords{QStringLiteral("break")};
const QStringList kStoppedWords{QStringLiteral("stopped")};
// What the day's first completed run earns, as its banner shows it.
const QString kFirstDiscovery = QStringLiteral("First move \u00b7 discovered");
const QString kViewDiscovery = QStringLiteral("View discovery in Insights");
constexpr int kHangMs = OrcaScreenReader::kHangMs;

bool isPageTab(const Stop& stop, const QStringList& list) {
    return stop.role == QLatin1String("page tab") && list.contains(stop.name);
}

// A window of another program, to which the keyboard can go away from the app.
class ForeignWindow final {
public:
    ForeignWindow() : connection_(xcb_connect(nullptr, nullptr)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        id_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, id_, screen->root, 0, 0, 200, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_map_window(connection_, id_);
        xcb_flush(connection_);
    }
    ~ForeignWindow() { xcb_disconnect(connection_); }
    ForeignWindow(const ForeignWindow&) = delete;
    ForeignWindow& operator=(const ForeignWindow&) = delete;

    quint32 id() const { return id_; }

private:
    xcb_connection_t* connection_;
    xcb_window_t id_ = 0;
};

TimerStatus timerNow() {
    SQLiteStore store(SQLiteAccessMode::readWrite);
    return store.timerStatus(systemNow());
}

std::vector<SessionRecord> storedSessions() {
    SQLiteStore store(SQLiteAccessMode::readWrite);
    return store.allSessions();
}

// The newest session of a phase, if any.
std::optional<SessionRecord> newestSession(TimerPhase phase) {
    std::optional<SessionRecord> newest;
    for (const SessionRecord& session : storedSessions())
        if (session.phase == phase && (!newest || session.endedAt > newest->endedAt))
            newest = session;
    return newest;
}

// The goals' titles in their order on the Focus page.
std::vector<std::string> storedGoalTitles() {
    std::vector<std::string> titles;
    for (const FocusGoal& goal : SQLiteStore(SQLiteAccessMode::readWrite).goals(false))
        titles.push_back(goal.title);
    return titles;
}

// A goal's estimate as it is stored.
std::optional<std::int64_t> storedEstimate(const QString& title) {
    for (const FocusGoal& goal : SQLiteStore(SQLiteAccessMode::readWrite).goals(false))
        if (QString::fromStdString(goal.title) == title)
            return goal.estimatedSessions;
    return std::nullopt;
}

// What the rank sheet shows of the rank as it opens: the rank, its average (shown "… · Last 7 days", said
// "…, last 7 days"), the highest reached and how many are discovered.
QStringList rankSheetValues() {
    SQLiteStore store(SQLiteAccessMode::readWrite);
    const RankSheetPresentation sheet =
        RankSheetPresentation::make(store.progress(TimeZone::current(), systemNow()).rankProgress, QLocale());
    return {sheet.currentName, sheet.average.section(QStringLiteral(" \u00b7 "), 0, 0), sheet.highest,
            sheet.discoveredLine};
}

QString storedShortcut() {
    return QSettings(testing::userSettingsPath(), QSettings::IniFormat)
        .value(QStringLiteral("tarnwick.toggleTimer"))
        .toString();
}

// The app over a fresh desktop with Orca running before it starts, as a screen-reader user's session has
// it: its first run, with nothing in the history. The day's first completed run earns the first discovery,
// and its two completed runs, one without a project and one in the project, are the chart's two marks.
class SpokenDayTest : public testing::DesktopAppTest {
protected:
    SpokenDayTest() { withTrayHost = true; }

    void SetUp() override {
        DesktopAppTest::SetUp();
        const QString failure = orca.start();
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        controls = std::make_unique<AccessibleControls>(OrcaScreenReader::busAddress());
        walk = std::make_unique<SpokenDayWalk>(orca, *controls);
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        OrcaScreenReader::speakEnglish(environment);
        walk->note(QStringLiteral("tarnwick starts for the first time"));
        launch();
    }

    // Keeps the transcript, whether the walk went through or stopped, and holds it to the rules; prints how
    // long Orca took over each kind of step, a figure no rule reads.
    void TearDown() override {
        if (walk) {
            const testing::SpokenTranscript transcript = walk->transcript();
            const std::vector<testing::SpokenFinding> findings = testing::checkSpokenDay(transcript);
            const QString latencies = testing::describe(testing::spokenLatencies(transcript));
            QString text = QStringLiteral("# tarnwick, a day by keyboard heard through Orca, ") +
                           QDateTime::currentDateTimeUtc().toString(Qt::ISODate) + QLatin1Char('\n') +
                           transcript.toText();
            for (const testing::SpokenFinding& finding : findings)
                text += QStringLiteral("# ") + testing::describe(finding) + QLatin1Char('\n');
            text += QStringLiteral("# From a key to what tells it:\n");
            for (const QString& line : latencies.split(QLatin1Char('\n')))
                text += QStringLiteral("#   ") + line + QLatin1Char('\n');
            const QString path = QStringLiteral(SPOKEN_DAY_TRANSCRIPT);
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                        file.write(text.toUtf8()) == text.toUtf8().size())
                << "could not keep the transcript at " << path.toStdString();
            std::cout << "The day's transcript: " << path.toStdString() << std::endl;
            std::cout << "How long Orca took, from a key (or the app's own change) to what tells it:\n"
                      << latencies.toStdString() << std::endl;
            for (const testing::SpokenFinding& finding : findings)
                ADD_FAILURE() << testing::describe(finding).toStdString();
        }
        walk.reset();
        DesktopAppTest::TearDown();
    }

    // Waits for the app's window of `width` showing; its id.
    static std::optional<quint32> windowOfWidth(int width) {
        std::optional<quint32> found;
        runUntil(
            [&] {
                for (const testing::DesktopWindow& shown : testing::visibleWindows())
                    if (shown.geometry.width() == width)
                        found = shown.id;
                return found.has_value();
            },
            30000);
        return found;
    }

    // Gives the main window the keyboard, where it has not got it, and waits until Orca has said what it
    // says for that: the control with the focus, which the app announces again, or, where the window kept
    // its focus while the keyboard was away (behind the tray's panel), the window alone. Where the window
    // has the keyboard already, it waits for the control the last key gave the focus.
    void useMainWindow(bool keptItsFocus = false) {
        const std::optional<quint32> window = windowOfWidth(1040);
        ASSERT_TRUE(window) << "no main window";
        if (testing::xdotool({QStringLiteral("getwindowfocus")}) != QString::number(*window))
            walk->giveKeyboard(*window, QStringLiteral("the main window"));
        if (keptItsFocus)
            walk->hear({QStringLiteral("tarnwick frame")});
        else
            walk->listen();
    }

    // Chooses the tab `target` of the list `tabs` (in their order): Tab to the list, where the keyboard is
    // not in it already, the arrows `next` or `previous` along it (which choose as they go where the list is
    // one stop), and Space where they only moved. The choice is a step told by `told`.
    void chooseTab(const QStringList& tabs, const QString& target, const char* next, const char* previous,
                   const QString& told) {
        std::optional<Stop> stop = controls->lastAnnouncedStop();
        if (!stop || !isPageTab(*stop, tabs))
            stop =
                walk->moveUntil(QStringLiteral("Tab"), [&](const Stop& at) { return isPageTab(at, tabs); });
        ASSERT_TRUE(stop) << "Tab never reached the tabs of "
                          << tabs.join(QStringLiteral(", ")).toStdString();
        const qsizetype from = tabs.indexOf(stop->name);
        const qsizetype to = tabs.indexOf(target);
        for (qsizetype moved = 0; moved < std::abs(to - from); ++moved) {
            stop = walk->move(QString::fromLatin1(to > from ? next : previous));
            ASSERT_TRUE(stop) << "the arrows went nowhere on the way to " << target.toStdString();
        }
        ASSERT_EQ(stop->name, target);
        const auto selected = [&] {
            return controls->lastAnnouncedInState(AccessibleControls::selected) == true;
        };
        if (from != to && selected()) {
            walk->step(QStringLiteral("The arrow shows ") + target, {told}, walk->landed());
            return;
        }
        if (selected())
            return;
        const std::optional<Instant> seen = walk->press(QStringLiteral("space"), selected);
        ASSERT_TRUE(seen) << "Space never chose " << target.toStdString();
        walk->step(QStringLiteral("Space shows ") + target, {told}, *seen);
    }

    // Moves the running focus run's planned end to now, as another process would find it due: the app
    // completes it at its next tick.
    void endTheRunNow() {
        walk->act(QStringLiteral("The run's planned end is moved to now"));
        {
            SQLiteStore store(SQLiteAccessMode::readWrite);
            const double shift = *store.timerStatus(systemNow()).plannedEndAt - systemNow();
            store.runSQL(
                "UPDATE timer_state SET started_at = started_at - ?, planned_end_at = planned_end_at - ?, "
                "version = version + 1",
                {SQLiteStore::DatabaseValue::real(shift), SQLiteStore::DatabaseValue::real(shift)});
        }
        ASSERT_TRUE(runUntil([] { return timerNow().phase == TimerPhase::shortBreak; }, kHangMs))
            << "the app never completed the run";
        walk->change(QStringLiteral("The run completes into a short break"), kBreakWords,
                     *timerNow().startedAt);
    }

    // The global shortcut stops the break.
    void stopTheBreak() {
        const std::optional<Instant> stopped =
            walk->press(QStringLiteral("super+alt+f"), [] { return !timerNow().isRunning(); });
        ASSERT_TRUE(stopped) << "the global shortcut never stopped the break";
        const std::optional<SessionRecord> pause = newestSession(TimerPhase::shortBreak);
        walk->step(QStringLiteral("The global shortcut stops the break"), kStoppedWords,
                   pause ? pause->endedAt : *stopped);
    }

    void firstRun();
    void addGoalsAndProject();
    void moveGoalUp();
    void prepareRun();
    void shortcutInTheApp();
    void firstDiscovery();
    void chooseProjectByTyping();
    void runToBreakAway();
    void panel();
    void markDoneInThePanel();
    void sessions();
    void insights();
    void settings();
    void recorder();

    OrcaScreenReader orca;
    std::unique_ptr<AccessibleControls> controls;
    std::unique_ptr<SpokenDayWalk> walk;
};

void SpokenDayTest::firstRun() {
    const std::optional<quint32> window = windowOfWidth(540);
    ASSERT_TRUE(window) << "no first-run window";
    walk->giveKeyboard(*window, QStringLiteral("the first-run window"));
    ASSERT_TRUE(walk->listen()) << "Orca never read where the focus is; it said " << orca.heard(0);
    ASSERT_TRUE(orca.waitToHear(QStringLiteral("Get started"), 0)) << "Orca said " << orca.heard(0);

    ASSERT_TRUE(walk->move(QStringLiteral("Return")));
    walk->step(QStringLiteral("Get started: the daily goal step shows"),
               {QStringLiteral("Set your daily goal")}, walk->landed());
    walk->press(QStringLiteral("Up"));
    walk->step(QStringLiteral("Up: 3 sessions a day"), {QStringLiteral("3")}, walk->lastKeyAt());
    ASSERT_TRUE(walk->tabTo(QStringLiteral("Set goal"), 6));
    ASSERT_TRUE(walk->move(QStringLiteral("space")));
    walk->step(QStringLiteral("Set goal: 3 sessions a day; the notifications step shows"),
               {QStringLiteral("Know when it's time for a break")}, walk->landed());
    EXPECT_EQ(SQLiteStore(SQLiteAccessMode::readWrite).dailyGoalSettings().sessions, 3);

    const std::optional<Instant> opened =
        walk->press(QStringLiteral("Return"), [] { return testing::mainWindow().has_value(); });
    ASSERT_TRUE(opened) << "the main window never opened";
    walk->step(QStringLiteral("Allow notifications: the first run ends and the main window opens"),
               {QStringLiteral("tarnwick")}, *opened);
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
}

void SpokenDayTest::addGoalsAndProject() {
    const auto goalAdded = [](const QString& title) {
        return [title] {
            SQLiteStore store(SQLiteAccessMode::readWrite);
            for (const FocusGoal& goal : store.goals(false))
                if (QString::fromStdString(goal.title) == title)
                    return true;
            return false;
        };
    };
    // The first with an estimate, typed in the add row's estimate field, where Return adds it too.
    ASSERT_TRUE(walk->tabTo(QStringLiteral("Add a goal…")));
    walk->type(kGoals[0]);
    ASSERT_TRUE(walk->tabTo(QStringLiteral("Estimated sessions, optional"), 3));
    walk->type(QStringLiteral("3"));
    std::optional<Instant> added = walk->press(QStringLiteral("Return"), goalAdded(kGoals[0]));
    ASSERT_TRUE(added) << kGoals[0].toStdString() << " was never added";
    walk->step(QStringLiteral("Return: the goal ") + kGoals[0] + QStringLiteral(" is added"),
               {kGoals[0] + QStringLiteral(" added")}, *added);
    ASSERT_TRUE(walk->moveUntil(
        QStringLiteral("shift+Tab"),
        [](const Stop& stop) { return stop.name == QStringLiteral("Add a goal…"); }, 4));
    walk->type(kGoals[1]);
    added = walk->press(QStringLiteral("Return"), goalAdded(kGoals[1]));
    ASSERT_TRUE(added) << kGoals[1].toStdString() << " was never added";
    walk->step(QStringLiteral("Return: the goal ") + kGoals[1] + QStringLiteral(" is added"),
               {kGoals[1] + QStringLiteral(" added")}, *added);

    // A project, through the add row's project picker and the Projects sheet it opens.
    ASSERT_TRUE(walk->tabTo(QStringLiteral("Project (optional)"), 3));
    ASSERT_TRUE(walk->move(QStringLiteral("space")));
    const QString newProject = QStringLiteral("New project…");
    walk->menu(QStringLiteral("Project (optional)"), QStringLiteral("None"),
               {QStringLiteral("None"), newProject, QStringLiteral("Edit projects…")});
    ASSERT_TRUE(walk->moveUntil(
        QStringLiteral("Down"), [&](const Stop& stop) { return stop.name == newProject; }, 3));
    ASSERT_TRUE(walk->move(QStringLiteral("Return")));
    ASSERT_TRUE(runUntil([&] { return controls->focusedName() == QStringLiteral("Project name"); }))
        << "the Projects sheet never took the keyboard";
    walk->type(kProject);
    added = walk->press(QStringLiteral("Return"),
                        [] { return !SQLiteStore(SQLiteAccessMode::readWrite).projects(false).empty(); });
    ASSERT_TRUE(added) << "the project was never added";
    walk->step(QStringLiteral("Return: the project ") + kProject + QStringLiteral(" is added"),
               {kProject + QStringLiteral(" added")}, *added);
    walk->press(QStringLiteral("Escape"), [&] { return !controls->shows(QStringLiteral("Project name")); });
    // This desktop has no window manager to give the main window the keyboard back.
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
}

// The goal added second, moved up from its row's menu, which it comes first: the move is told with its new
// place, and the keyboard is back on its row.
void SpokenDayTest::moveGoalUp() {
    const QString checkbox = QStringLiteral("Mark ") + kGoals[1] + QStringLiteral(" done");
    // Tab reaches the goals on the first row; Down goes on to the second.
    ASSERT_TRUE(walk->tabTo(QStringLiteral("Mark ") + kGoals[0] + QStringLiteral(" done")));
    ASSERT_TRUE(walk->moveUntil(
        QStringLiteral("Down"), [&](const Stop& stop) { return stop.name == checkbox; }, 1));
    ASSERT_TRUE(walk->move(QStringLiteral("Menu"))) << "the Menu key opened no menu on the goal's row";
    ASSERT_TRUE(walk->moveUntil(
        QStringLiteral("Down"), [](const Stop& stop) { return stop.name == QStringLiteral("Move up"); }, 6));
    const std::optional<Stop> back = walk->move(QStringLiteral("Return"));
    ASSERT_TRUE(back) << "Move up took the keyboard nowhere";
    EXPECT_EQ(back->name, checkbox);
    walk->step(QStringLiteral("Move up: ") + kGoals[1] + QStringLiteral(" comes first"),
               {kGoals[1] + QStringLiteral(" moved up, 1 of 2")}, walk->landed());
    EXPECT_EQ(storedGoalTitles(),
              (std::vector<std::string>{kGoals[1].toStdString(), kGoals[0].toStdString()}));
}

// A 1-minute run on the first goal, chosen by keyboard on the Focus page, after a look at the goal in its
// editor.
void SpokenDayTest::prepareRun() {
    // The editor from the goal's row menu, its estimate changed and then Cancel pressed by Return: the sheet
    // closes as it was, for the button has the keyboard, not the sheet's Save. The goal is the second since
    // the move, and the keyboard on the first.
    const QString checkbox = QStringLiteral("Mark ") + kGoals[0] + QStringLiteral(" done");
    ASSERT_TRUE(walk->moveUntil(
        QStringLiteral("Down"), [&](const Stop& stop) { return stop.name == checkbox; }, 1));
    ASSERT_TRUE(walk->move(QStringLiteral("Menu"))) << "the Menu key opened no menu on the goal's row";
    ASSERT_TRUE(walk->moveUntil(
        QStringLiteral("Down"), [](const Stop& stop) { return stop.name == QStringLiteral("Edit goal"); },
        4));
    ASSERT_TRUE(walk->move(QStringLiteral("Return")));
    const QString sheetNote = QStringLiteral("Changes apply to future sessions.");
    ASSERT_TRUE(runUntil([&] { return controls->shows(sheetNote); })) << "the goal's editor never opened";
    ASSERT_TRUE(walk->tabTo(QStringLiteral("Estimated sessions"), 3));
    walk->press(QStringLiteral("ctrl+a"));
    walk->type(QStringLiteral("5"));
    ASSERT_TRUE(walk->tabTo(QStringLiteral("Cancel"), 3));
    const std::optional<Instant> cancelled =
        walk->press(QStringLiteral("Return"), [&] { return !controls->shows(sheetNote); });
    ASSERT_TRUE(cancelled) << "Return on Cancel left the goal's editor open";
    EXPECT_EQ(storedEstimate(kGoals[0]), std::optional<std::int64_t>(3))
        << "Return on Cancel saved the estimate the editor was cancelled with";
    walk->note(QStringLiteral("Return on Cancel: the editor closes and the estimate stays 3"));
    ASSERT_NO_FATAL_FAILURE(useMainWindow());

    ASSERT_TRUE(walk->moveUntil(QStringLiteral("Tab"), [](const Stop& stop) {
        return stop.name.startsWith(QStringLiteral("Edit focus duration"));
    }));
    ASSERT_TRUE(walk->move(QStringLiteral("space")));
    // Orca says "entire document selected" only where the number was not selected whole already: nothing is
    // waited for.
    // A duration refused, and refused again in the same words for other text: each Return that is refused
    // is heard.
    const QString refusal = QStringLiteral("Enter 1\u20131,440 minutes.");
    for (const char* text : {"0", "abc"}) {
        walk->press(QStringLiteral("ctrl+a"));
        walk->type(QString::fromLatin1(text));
        walk->press(QStringLiteral("Return"));
        walk->step(QStringLiteral("Return: ") + QString::fromLatin1(text) + QStringLiteral(" is refused"),
                   {refusal}, walk->lastKeyAt());
    }
    walk->press(QStringLiteral("ctrl+a"));
    walk->type(QStringLiteral("1"));
    ASSERT_TRUE(walk->move(QStringLiteral("Return")));
    walk->step(QStringLiteral("Return: a focus run lasts a minute"), {QStringLiteral("01:00")},
               walk->landed());
    EXPECT_EQ(SQLiteStore(SQLiteAccessMode::readWrite).settings().focusDurationSeconds, 60);

    // "Read paper" comes first since it was moved up.
    const QStringList goalItems{QStringLiteral("None"), kGoals[1], kGoals[0]};
    ASSERT_TRUE(walk->tabTo(QStringLiteral("Goal, optional"), 3));
    ASSERT_TRUE(walk->move(QStringLiteral("Return")));
    walk->menu(QStringLiteral("Goal, optional"), QStringLiteral("None"), goalItems);
    ASSERT_TRUE(walk->moveUntil(
        QStringLiteral("Down"), [](const Stop& stop) { return stop.name == kGoals[0]; }, 4));
    ASSERT_TRUE(walk->move(QStringLiteral("Return")));
    walk->step(QStringLiteral("Return: the run's goal is ") + kGoals[0], {kGoals[0]}, walk->landed());
    // Opened again, the chooser is on the goal chosen.
    ASSERT_TRUE(walk->move(QStringLiteral("Return")));
    walk->menu(QStringLiteral("Goal, ") + kGoals[0], kGoals[0], goalItems);
    walk->move(QStringLiteral("Escape"));

    // The run's goal edited in place, to its estimate, and left as it was.
    ASSERT_TRUE(walk->tabTo(QStringLiteral("Edit goal name and estimate"), 2));
    ASSERT_TRUE(walk->move(QStringLiteral("space")));
    ASSERT_TRUE(walk->tabTo(QStringLiteral("Estimated sessions, optional"), 2));
    ASSERT_TRUE(walk->move(QStringLiteral("Escape"))) << "Escape left the goal's editor for nowhere";
}

// The global shortcut in the app's own window starts a run and stops it.
void SpokenDayTest::shortcutInTheApp() {
    const std::optional<Instant> started =
        walk->press(QStringLiteral("super+alt+f"), [] { return timerNow().isRunning(); });
    ASSERT_TRUE(started) << "the global shortcut started no run";
    walk->step(QStringLiteral("The global shortcut starts a focus run"), kRunStartedWords,
               timerNow().startedAt.value_or(*started));
    const std::optional<Instant> stopped =
        walk->press(QStringLiteral("super+alt+f"), [] { return !timerNow().isRunning(); });
    ASSERT_TRUE(stopped) << "the global shortcut stopped nothing";
    const std::optional<SessionRecord> run = newestSession(TimerPhase::focus);
    walk->step(QStringLiteral("The global shortcut stops the run"), kStoppedWords,
               run ? run->endedAt : *stopped);
}

// "Start focus", then Tab on to the list of pages, where the run ends: the day's first completed run earns
// the first discovery, whose banner is said as it shows. Shift+Tab from the pages reaches its "View", which
// opens Insights on it; the global shortcut stops the break, and the arrows go back to the Focus page.
void SpokenDayTest::firstDiscovery() {
    ASSERT_TRUE(walk->tabTo(QStringLiteral("Start focus")));
    ASSERT_TRUE(walk->move(QStringLiteral("space")));
    ASSERT_TRUE(runUntil([] { return timerNow().isRunning(); }, kHangMs)) << "Start focus started no run";
    walk->step(QStringLiteral("Start focus: the day's first run, a minute on ") + kGoals[0] +
                   QStringLiteral(", starts"),
               kRunStartedWords, *timerNow().startedAt);
    // F6 goes from the page to the sidebar's pages.
    const std::optional<Stop> sidebar = walk->move(QStringLiteral("F6"));
    ASSERT_TRUE(sidebar && isPageTab(*sidebar, kPages))
        << "F6 from the page went to " << (sidebar ? sidebar->name.toStdString() : "nowhere");

    ASSERT_NO_FATAL_FAILURE(endTheRunNow());
    ASSERT_TRUE(runUntil([&] { return controls->shows(kFirstDiscovery); }, kHangMs))
        << "the first completed run showed no discovery";
    walk->banner(kFirstDiscovery);

    // The banner goes by itself 8 seconds after it shows, unless the keyboard is on it: where Orca told it
    // so late that it had gone, there is no View to reach, which the transcript notes.
    std::optional<Stop> stop;
    for (int presses = 0; presses < 2 && (!stop || stop->name != kViewDiscovery); ++presses)
        stop = walk->move(QStringLiteral("shift+Tab"));
    ASSERT_TRUE(stop) << "Shift+Tab from the pages went nowhere";
    if (stop->name == kViewDiscovery) {
        ASSERT_TRUE(walk->move(QStringLiteral("Return"))) << "View took the keyboard nowhere";
        walk->step(QStringLiteral("View: Insights shows the discovery"), {QStringLiteral("Insights")},
                   walk->landed());
    } else {
        ASSERT_FALSE(controls->shows(kViewDiscovery))
            << "Shift+Tab from the pages went to " << stop->name.toStdString() << ", not to \""
            << kViewDiscovery.toStdString() << "\" of the banner showing";
        walk->note(QStringLiteral("The banner had gone before Shift+Tab could reach it"));
    }
    ASSERT_NO_FATAL_FAILURE(stopTheBreak());
    ASSERT_NO_FATAL_FAILURE(
        chooseTab(kPages, QStringLiteral("Focus"), "Down", "Up", QStringLiteral("Focus")));
}

// The next run's project found by typing in its chooser, a letter mistyped on the way: each key is heard
// with the option it highlights, or the project it would create.
void SpokenDayTest::chooseProjectByTyping() {
    ASSERT_TRUE(walk->tabTo(QStringLiteral("Project, optional")));
    ASSERT_TRUE(walk->move(QStringLiteral("Return")));
    walk->menu(QStringLiteral("Project, optional"), QStringLiteral("None"),
               {QStringLiteral("None"), kProject});
    walk->pressInMenu(QStringLiteral("T"), QStringLiteral("T: the chooser highlights ") + kProject,
                      {kProject});
    walk->pressInMenu(QStringLiteral("x"), QStringLiteral("x: the chooser offers to create \u201cTx\u201d"),
                      {QStringLiteral("Create \u201cTx\u201d")});
    walk->pressInMenu(QStringLiteral("BackSpace"),
                      QStringLiteral("BackSpace: the chooser highlights ") + kProject, {kProject});
    ASSERT_TRUE(walk->move(QStringLiteral("Return")));
    walk->step(QStringLiteral("Return: the run's project is ") + kProject, {kProject}, walk->landed());
}

// "Start focus", then Sessions, where the sidebar's running card is read with the run's time and goal, and
// its "Open Focus" pressed by Return goes back to Focus; then the run's end while another program's window
// has the keyboard; the global shortcut stops the break from there.
void SpokenDayTest::runToBreakAway() {
    ASSERT_TRUE(walk->tabTo(QStringLiteral("Start focus")));
    ASSERT_TRUE(walk->move(QStringLiteral("space")));
    ASSERT_TRUE(runUntil([] { return timerNow().isRunning(); }, kHangMs)) << "Start focus started no run";
    walk->step(QStringLiteral("Start focus: a 1-minute run on ") + kGoals[0] + QStringLiteral(" in ") +
                   kProject + QStringLiteral(" starts"),
               kRunStartedWords, *timerNow().startedAt);
    const std::optional<Stop> sidebar = walk->move(QStringLiteral("F6"));
    ASSERT_TRUE(sidebar && isPageTab(*sidebar, kPages))
        << "F6 from the page went to " << (sidebar ? sidebar->name.toStdString() : "nowhere");
    ASSERT_NO_FATAL_FAILURE(
        chooseTab(kPages, QStringLiteral("Sessions"), "Down", "Up", QStringLiteral("Sessions")));
    ASSERT_TRUE(walk->moveUntil(
        QStringLiteral("Tab"),
        [](const Stop& stop) { return stop.name.startsWith(QStringLiteral("Open Focus")); }, 3))
        << "Tab from the pages never reached the running card";
    walk->step(QStringLiteral("Tab: the running card, with the run's time and goal"),
               {QStringLiteral("Focus, ") + kGoals[0]}, walk->landed());
    ASSERT_TRUE(walk->move(QStringLiteral("Return"))) << "Open Focus took the keyboard nowhere";
    walk->step(QStringLiteral("Return on Open Focus: the Focus page shows"), {QStringLiteral("Focus")},
               walk->landed());
    // F6 goes back into the page, shown again, to its first control.
    const std::optional<Stop> page = walk->move(QStringLiteral("F6"));
    ASSERT_TRUE(page) << "F6 from the sidebar went nowhere";
    EXPECT_EQ(page->name.toStdString(), "More goal options") << "F6 did not go to the page's first control";

    ForeignWindow away;
    walk->giveKeyboard(away.id(), QStringLiteral("another program's window"));
    ASSERT_NO_FATAL_FAILURE(endTheRunNow());
    ASSERT_NO_FATAL_FAILURE(stopTheBreak());
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
}

// The tray's timer panel, opened from the tray item: a run started there and stopped there.
void SpokenDayTest::panel() {
    ASSERT_TRUE(waitForTrayItem()) << "the tray item never registered";
    walk->act(QStringLiteral("The tray item is clicked: the timer panel opens"));
    ASSERT_TRUE(openPanel().has_value()) << "the panel never opened";
    ASSERT_TRUE(walk->listen()) << "the panel took no focus Orca read; it said " << orca.heard(0);
    ASSERT_TRUE(walk->tabTo(QStringLiteral("Start focus"), 20));
    ASSERT_TRUE(walk->move(QStringLiteral("space")));
    ASSERT_TRUE(runUntil([] { return timerNow().isRunning(); }, kHangMs))
        << "the panel's Start focus started no run";
    walk->step(QStringLiteral("Start focus in the panel starts a focus run"), kRunStartedWords,
               *timerNow().startedAt);
    // The panel hands its focus on to "Stop" in the place of "Start focus".
    if (controls->lastAnnouncedFocus() != QStringLiteral("Stop")) {
        ASSERT_TRUE(walk->tabTo(QStringLiteral("Stop"), 20));
    }
    const std::optional<Instant> stopped =
        walk->press(QStringLiteral("space"), [] { return !timerNow().isRunning(); });
    ASSERT_TRUE(stopped) << "the panel's Stop stopped nothing";
    const std::optional<SessionRecord> run = newestSession(TimerPhase::focus);
    walk->step(QStringLiteral("Stop in the panel stops the run"), kStoppedWords,
               run ? run->endedAt : *stopped);
    walk->press(QStringLiteral("Escape"), [] { return !testing::panelWindow().has_value(); });
    ASSERT_NO_FATAL_FAILURE(useMainWindow(true));
}

// The day's last run, in the tray's panel: its goal marked done there and the run stopped there; the panel
// opened again says nothing of the goal done, which it told once.
void SpokenDayTest::markDoneInThePanel() {
    walk->act(QStringLiteral("The tray item is clicked: the timer panel opens"));
    ASSERT_TRUE(openPanel().has_value()) << "the panel never opened";
    ASSERT_TRUE(walk->listen()) << "the panel took no focus Orca read; it said " << orca.heard(0);
    ASSERT_TRUE(walk->tabTo(QStringLiteral("Start focus"), 20));
    ASSERT_TRUE(walk->move(QStringLiteral("space")));
    ASSERT_TRUE(runUntil([] { return timerNow().isRunning(); }, kHangMs))
        << "the panel's Start focus started no run";
    walk->step(QStringLiteral("Start focus in the panel starts a focus run on ") + kGoals[0],
               kRunStartedWords, *timerNow().startedAt);
    ASSERT_TRUE(walk->tabTo(QStringLiteral("Mark done"), 20));
    ASSERT_TRUE(walk->move(QStringLiteral("space"))) << "Mark done took the keyboard nowhere";
    walk->step(QStringLiteral("Mark done in the panel: ") + kGoals[0] + QStringLiteral(" is done"),
               {kGoals[0] + QStringLiteral(" done")}, walk->landed());
    // The panel hands its focus on to "Stop" in the place of "Mark done".
    if (controls->lastAnnouncedFocus() != QStringLiteral("Stop")) {
        ASSERT_TRUE(walk->tabTo(QStringLiteral("Stop"), 20));
    }
    const std::optional<Instant> stopped =
        walk->press(QStringLiteral("space"), [] { return !timerNow().isRunning(); });
    ASSERT_TRUE(stopped) << "the panel's Stop stopped nothing";
    const std::optional<SessionRecord> run = newestSession(TimerPhase::focus);
    walk->step(QStringLiteral("Stop in the panel stops the run"), kStoppedWords,
               run ? run->endedAt : *stopped);
    walk->press(QStringLiteral("Escape"), [] { return !testing::panelWindow().has_value(); });

    walk->act(QStringLiteral("The tray item is clicked again: the timer panel opens"));
    ASSERT_TRUE(openPanel().has_value()) << "the panel never opened again";
    ASSERT_TRUE(walk->listen()) << "the panel opened again took no focus Orca read";
    walk->press(QStringLiteral("Escape"), [] { return !testing::panelWindow().has_value(); });
}

// The run's session in the Sessions list: its details, then its goal menu. The page shown again after Focus
// starts afresh: Tab lands on the list's first row, not the row left. A search that matches nothing is told.
void SpokenDayTest::sessions() {
    ASSERT_NO_FATAL_FAILURE(
        chooseTab(kPages, QStringLiteral("Sessions"), "Down", "Up", QStringLiteral("Sessions")));
    std::optional<Stop> row = walk->moveUntil(QStringLiteral("Tab"), [](const Stop& stop) {
        return stop.role == QLatin1String("list") || stop.role == QLatin1String("list item");
    });
    ASSERT_TRUE(row) << "Tab never reached the list";
    const Stop firstRow = *row;
    // The list is newest first by start: the runs the panel and the shortcut stopped, then the minute's
    // run, then the one of the history, which has no goal.
    const auto isRun = [](const Stop& stop) {
        return stop.name.contains(kGoals[0]) && stop.name.contains(QStringLiteral("Completed"));
    };
    for (int down = 0; row && !isRun(*row) && down < 4; ++down)
        row = walk->move(QStringLiteral("Down"));
    ASSERT_TRUE(row && isRun(*row)) << "Down never reached the run's row";

    std::optional<SessionRecord> run;
    for (const SessionRecord& session : storedSessions())
        if (session.phase == TimerPhase::focus && session.status == SessionStatus::completed &&
            (!run || session.endedAt > run->endedAt))
            run = session;
    ASSERT_TRUE(run) << "no completed run";
    // Every value the details show, after its label as it is said.
    QStringList values;
    for (const SessionDetailRow& row :
         sessionDetailRows(*run, HistoryDateText(QLocale()), TimeZone::current()))
        values << row.label + QLatin1Char(' ') + row.value;
    ASSERT_TRUE(walk->move(QStringLiteral("Return"))) << "the details took no focus";
    walk->dialog(kSessionDetailsTitle, values);
    ASSERT_TRUE(runUntil([&] { return controls->shows(kSessionDetailsTitle); })) << "no details showed";
    walk->press(QStringLiteral("Escape"), [&] { return !controls->shows(kSessionDetailsTitle); });
    ASSERT_NO_FATAL_FAILURE(useMainWindow());

    ASSERT_TRUE(walk->move(QStringLiteral("Menu"))) << "the Menu key opened nothing";
    walk->menu(QStringLiteral("The session's goal menu"), kGoals[0],
               {QStringLiteral("No goal"), kGoals[0], kGoals[1]});
    // The menu closes into the window, which Orca names again, or straight into its row, read again.
    walk->press(QStringLiteral("Escape"), {},
                {QStringLiteral("tarnwick frame"), QStringLiteral("Menu key changes the goal")});

    const std::optional<Stop> sidebar = walk->move(QStringLiteral("F6"));
    ASSERT_TRUE(sidebar && isPageTab(*sidebar, kPages))
        << "F6 from the list went to " << (sidebar ? sidebar->name.toStdString() : "nowhere");
    ASSERT_NO_FATAL_FAILURE(
        chooseTab(kPages, QStringLiteral("Focus"), "Down", "Up", QStringLiteral("Focus")));
    ASSERT_NO_FATAL_FAILURE(
        chooseTab(kPages, QStringLiteral("Sessions"), "Down", "Up", QStringLiteral("Sessions")));
    row = walk->moveUntil(QStringLiteral("Tab"), [](const Stop& stop) {
        return stop.role == QLatin1String("list") || stop.role == QLatin1String("list item");
    });
    ASSERT_TRUE(row) << "Tab never reached the list shown again";
    EXPECT_EQ(row->name.toStdString(), firstRow.name.toStdString())
        << "the list shown again kept the row it was left on";

    ASSERT_TRUE(walk->moveUntil(
        QStringLiteral("shift+Tab"),
        [](const Stop& stop) { return stop.name == QStringLiteral("Search goals or projects"); }, 8))
        << "Shift+Tab from the list never reached the search";
    walk->type(QStringLiteral("zzz"));
    walk->step(QStringLiteral("zzz: no session matches"),
               {QStringLiteral("No sessions match these filters.")}, walk->lastKeyAt());
    walk->press(QStringLiteral("ctrl+a"));
    walk->press(QStringLiteral("BackSpace"),
                [&] { return !controls->shows(QStringLiteral("No sessions match these filters.")); });
    const std::optional<Stop> back = walk->move(QStringLiteral("F6"));
    ASSERT_TRUE(back && isPageTab(*back, kPages))
        << "F6 from the search went to " << (back ? back->name.toStdString() : "nowhere");
}

// The rank sheet from the top of Insights and its "How ranks work" opened and read by Tab, then the
// "Focus over time" chart by Tab and its marks by the arrows, and back to the heatmap, whose day Return opens
// in Sessions.
void SpokenDayTest::insights() {
    ASSERT_NO_FATAL_FAILURE(
        chooseTab(kPages, QStringLiteral("Insights"), "Down", "Up", QStringLiteral("Insights")));
    ASSERT_TRUE(walk->moveUntil(
        QStringLiteral("Tab"),
        [](const Stop& stop) { return stop.name.startsWith(QStringLiteral("Open rank details")); }, 6))
        << "Tab never reached the rank";
    ASSERT_TRUE(walk->move(QStringLiteral("space")));
    walk->dialog(kRankSheetTitle, rankSheetValues());
    ASSERT_TRUE(runUntil([&] { return controls->shows(kRankRulesTitle); }, kHangMs))
        << "the rank sheet never showed";
    ASSERT_TRUE(walk->tabTo(kRankRulesTitle, 20));
    const std::optional<Instant> expanded = walk->press(QStringLiteral("space"), [&] {
        return controls->inState(kRankRulesTitle, AccessibleControls::expanded) == true;
    });
    ASSERT_TRUE(expanded) << "Space never opened \"How ranks work\"";
    walk->step(QStringLiteral("Space opens \"How ranks work\""), {QStringLiteral("expanded")}, *expanded);
    // Its three rules and the rank calendar, each a stop of its own.
    for (const char* text :
         {"Your rank reflects", "Promotions happen", "Discovered ranks", "Rank calendar"}) {
        const std::optional<Stop> rule = walk->move(QStringLiteral("Tab"));
        ASSERT_TRUE(rule) << "Tab went nowhere in \"How ranks work\"";
        EXPECT_TRUE(rule->name.startsWith(QString::fromUtf8(text)))
            << "Tab went to " << rule->name.toStdString() << " where " << text << " was next";
    }
    walk->press(QStringLiteral("Escape"), [&] { return !controls->shows(kRankRulesTitle); });
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    // Insights is still on the achievements the discovery's View opened: the charts are on its overview.
    ASSERT_NO_FATAL_FAILURE(chooseTab({QStringLiteral("Overview"), QStringLiteral("Achievements")},
                                      QStringLiteral("Overview"), "Right", "Left", QStringLiteral("Overview")));

    // The chart itself, or one of its marks: the day's minutes of the project and of none.
    const auto inChart = [](const Stop& at) {
        return at.name.contains(QStringLiteral("Focus over time")) ||
               at.name.startsWith(QStringLiteral("No project, ")) ||
               at.name.startsWith(kProject + QStringLiteral(", "));
    };
    bool offSidebar = false;
    const std::optional<Stop> stop = walk->moveUntil(QStringLiteral("Tab"), [&](const Stop& at) {
        if (inChart(at))
            return true;
        if (!isPageTab(at, kPages))
            offSidebar = true;
        return offSidebar && isPageTab(at, kPages);
    });
    ASSERT_TRUE(stop) << "Tab went nowhere on Insights";
    if (isPageTab(*stop, kPages)) {
        walk->note(QStringLiteral("Tab went round Insights without reaching \"Focus over time\""));
        ADD_FAILURE() << "Tab never reached the \"Focus over time\" chart: from Insights' last stop it went "
                         "on to the sidebar's "
                      << stop->name.toStdString();
        return;
    }
    for (const char* arrow : {"Right", "Left"})
        EXPECT_TRUE(walk->move(QString::fromLatin1(arrow)))
            << arrow << " moved to no other mark of the chart";

    // The heatmap before the chart, on a day: Return opens Sessions on that day's sessions.
    const std::optional<Stop> day = walk->moveUntil(
        QStringLiteral("shift+Tab"),
        [](const Stop& at) { return at.name.contains(QStringLiteral(" of completed focus")); }, 4);
    ASSERT_TRUE(day) << "Shift+Tab from the chart never reached the heatmap's day";
    // The page shown again shows this year, on today.
    EXPECT_TRUE(day->name.contains(QString::number(QDate::currentDate().year())))
        << "the heatmap's day is " << day->name.toStdString();
    ASSERT_TRUE(walk->move(QStringLiteral("Return"))) << "Return on the day took the keyboard nowhere";
    walk->step(QStringLiteral("Return on the day: Sessions shows the sessions of that day"),
               {QStringLiteral("Contributing to")}, walk->landed());
}

// Each settings tab, its page Tabbed through to the sidebar; the recorder on the General page.
void SpokenDayTest::settings() {
    ASSERT_TRUE(walk->move(QStringLiteral("ctrl+comma")));
    walk->step(QStringLiteral("Ctrl+, shows Settings"), {QStringLiteral("Settings")}, walk->landed());
    for (const QString& tab : kSettingsTabs) {
        ASSERT_NO_FATAL_FAILURE(
            chooseTab(kSettingsTabs, tab, "Right", "Left", tab.section(QLatin1Char(' '), 0, -2)));
        if (tab == QStringLiteral("General settings")) {
            ASSERT_NO_FATAL_FAILURE(recorder());
        }
        ASSERT_TRUE(walk->moveUntil(
            QStringLiteral("Tab"), [](const Stop& stop) { return isPageTab(stop, kPages); }, 30))
            << "Tab never came back to the sidebar from " << tab.toStdString();
    }
}

// The start/stop shortcut's recorder: a shortcut recorded, kept by Escape, cleared by Backspace, and one
// recorded again.
void SpokenDayTest::recorder() {
    ASSERT_TRUE(walk->tabTo(QStringLiteral("Start / Stop"), 30));
    const auto stored = [](const char* value) {
        return [value] { return storedShortcut() == QLatin1String(value); };
    };
    std::optional<Instant> seen = walk->press(QStringLiteral("ctrl+alt+j"), stored("Ctrl+Alt+J"));
    walk->step(QStringLiteral("Ctrl+Alt+J is recorded"), {QStringLiteral("Ctrl+Alt+J")},
               seen.value_or(walk->lastKeyAt()));
    walk->press(QStringLiteral("Escape"));
    walk->step(QStringLiteral("Escape keeps Ctrl+Alt+J"), {QStringLiteral("kept")}, walk->lastKeyAt());
    seen = walk->press(QStringLiteral("BackSpace"), stored(""));
    walk->step(QStringLiteral("Backspace clears the shortcut"), {QStringLiteral("cleared")},
               seen.value_or(walk->lastKeyAt()));
    seen = walk->press(QStringLiteral("ctrl+alt+k"), stored("Ctrl+Alt+K"));
    walk->step(QStringLiteral("Ctrl+Alt+K is recorded"), {QStringLiteral("Ctrl+Alt+K")},
               seen.value_or(walk->lastKeyAt()));
}

TEST_F(SpokenDayTest, ADayByKeyboardIsHeardAsItGoes) {
    ASSERT_NO_FATAL_FAILURE(firstRun());
    ASSERT_NO_FATAL_FAILURE(addGoalsAndProject());
    ASSERT_NO_FATAL_FAILURE(moveGoalUp());
    ASSERT_NO_FATAL_FAILURE(prepareRun());
    ASSERT_NO_FATAL_FAILURE(shortcutInTheApp());
    ASSERT_NO_FATAL_FAILURE(panel());
    ASSERT_NO_FATAL_FAILURE(firstDiscovery());
    ASSERT_NO_FATAL_FAILURE(chooseProjectByTyping());
    ASSERT_NO_FATAL_FAILURE(runToBreakAway());
    ASSERT_NO_FATAL_FAILURE(sessions());
    ASSERT_NO_FATAL_FAILURE(insights());
    ASSERT_NO_FATAL_FAILURE(settings());
    ASSERT_NO_FATAL_FAILURE(markDoneInThePanel());
}

} // namespace
} // namespace drevan
