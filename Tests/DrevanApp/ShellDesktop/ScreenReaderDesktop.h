#pragma once

// What a blind user hears from the built DrevanApp: Debian's Orca reads the app over a real accessibility
// bus while the keyboard alone drives it through the X server. Where the focus goes is read from the bus;
// what is heard is Orca's own words. The fixture every screen-reader test starts from.

#include "AccessibleControls.h"
#include "DesktopApp.h"
#include "OrcaScreenReader.h"

#include "Support/NumberedUUID.h"
#include "Support/SessionRecordRow.h"

#include "DrevanCore/Store/SQLiteStore.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace drevan::testing {

// The app with Orca running before it starts, as a screen-reader user's session has it; two goals and two
// projects to choose from; the first-run steps done unless a test says otherwise (before SetUp).
class ScreenReaderTest : public testing::DesktopAppTest {
protected:
    ScreenReaderTest() { withTrayHost = false; }

    void SetUp() override {
        DesktopAppTest::SetUp();
        const QString failure = orca.start();
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        controls = std::make_unique<AccessibleControls>(OrcaScreenReader::busAddress());
        {
            SQLiteStore store(SQLiteAccessMode::readWrite);
            const UUID outline =
                store.createGoal("Outline chapter", outlineEstimate, std::nullopt, systemNow(), false).id;
            store.createGoal("Read paper", std::nullopt, std::nullopt, systemNow(), false);
            if (withDoneGoal)
                store.setGoalDone(
                    store.createGoal("Send invoices", std::nullopt, std::nullopt, systemNow(), false).id,
                    true, systemNow());
            store.createProject("Archive", ProjectColor::mint, systemNow());
            const UUID thesis = store.createProject("Thesis", ProjectColor::mint, systemNow()).id;
            if (withSessions)
                insertSessions(store, outline, thesis);
            if (seed)
                seed(store);
        }
        if (afterSeed)
            afterSeed(SQLiteStore::defaultDatabasePath());
        if (!firstRun)
            testing::markOnboardingDone();
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        OrcaScreenReader::speakEnglish(environment);
        if (accessibilityLate)
            orca.holdBusLauncher(true);
        launch();
    }

    // Waits for the app's only window of `width` and gives it the keyboard (this desktop has no window
    // manager to do it); its id.
    std::optional<quint32> focusWindow(int width) {
        std::optional<testing::DesktopWindow> window;
        if (!runUntil(
                [&] {
                    for (const testing::DesktopWindow& shown : testing::visibleWindows())
                        if (shown.geometry.width() == width)
                            window = shown;
                    return window.has_value();
                },
                30000))
            return std::nullopt;
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window->id)});
        return window->id;
    }

    // Waits for the app's only window of `width`, gives it the keyboard (this desktop has no window manager
    // to do it) and waits until Orca has read the control that has the focus.
    void useWindow(int width) {
        const std::optional<quint32> window = focusWindow(width);
        ASSERT_TRUE(window) << "no window " << width << " wide";
        ASSERT_NO_FATAL_FAILURE(waitUntilRead(*window));
    }
    // Waits until the app has announced the focus in `window` and Orca has read the control that has it.
    void waitUntilRead(quint32 window) {
        ASSERT_TRUE(runUntil([&] { return controls->announcementCount() > 0; }, 30000))
            << "the app announced no focus in its window " << window << " (the keyboard is in window "
            << xdotool({QStringLiteral("getwindowfocus")}).toStdString() << "), the registry holding "
            << OrcaScreenReader::applications().join(QStringLiteral(", ")).toStdString() << "; Orca said "
            << orca.heard(0);
        const QString focused = controls->lastAnnouncedFocus();
        ASSERT_TRUE(orca.waitToHear(focused, 0))
            << "Orca never read " << focused.toStdString() << "; it said " << orca.heard(0);
        waitUntilReadWhole(0);
    }
    // Waits until Orca has said, from the `from`th utterance on, all it says for the control that has the
    // focus: its name, then its value and its description. A page tab is read in two utterances, its name and
    // role and then "selected" (its description): a mark taken between them would put that "selected" at the
    // start of what the next key is heard to say, once Orca lags behind the keys. A control whose reading
    // never comes costs the bound, which only a hang reaches.
    void waitUntilReadWhole(std::size_t from) { orca.waitToHearFocus(*controls, from); }
    void useMainWindow() { useWindow(1040); }

    // Presses `keys` and waits until the app moves the focus and Orca has said what it says for that; marks
    // (in `mark`) where Orca's words for the move begin.
    ::testing::AssertionResult move(const char* keys, std::size_t& mark) {
        const std::size_t announced = controls->announcementCount();
        mark = orca.utteranceCount();
        key(keys);
        if (!runUntil([&] { return controls->announcementCount() > announced; }, OrcaScreenReader::kHangMs))
            return ::testing::AssertionFailure()
                   << keys << " moved the focus nowhere; Orca said " << orca.heard(mark);
        waitUntilReadWhole(mark);
        return ::testing::AssertionSuccess();
    }

    // Opens the tray's timer panel as a click on the tray item does, and waits until Orca has read the
    // control the panel gives the focus, whole; marks (in `mark`) where Orca's words for the opening begin.
    ::testing::AssertionResult openPanelAndHearIt(std::size_t& mark) {
        if (!waitForTrayItem())
            return ::testing::AssertionFailure() << "the tray item never registered";
        const std::size_t announced = controls->announcementCount();
        mark = orca.utteranceCount();
        if (!openPanel())
            return ::testing::AssertionFailure() << "the panel never opened";
        if (!runUntil([&] { return controls->announcementCount() > announced; }, OrcaScreenReader::kHangMs))
            return ::testing::AssertionFailure() << "the panel took no focus; Orca said " << orca.heard(mark);
        const QString focused = controls->lastAnnouncedFocus();
        if (!orca.waitToHear(focused, mark))
            return ::testing::AssertionFailure() << "Orca never read " << focused.toStdString()
                                                 << " as the panel opened; it said " << orca.heard(mark);
        waitUntilReadWhole(mark);
        return ::testing::AssertionSuccess();
    }

    // Tabs on until the focus is on the element `wanted` takes, as a keyboard user goes from stop to stop;
    // `mark` is where Orca's words for the last Tab begin.
    ::testing::AssertionResult tabTo(const std::function<bool()>& wanted, const char* what,
                                     std::size_t& mark) {
        for (int tabs = 0; tabs < 40; ++tabs) {
            const std::size_t announced = controls->announcementCount();
            mark = orca.utteranceCount();
            key("Tab");
            if (!runUntil([&] { return controls->announcementCount() > announced; },
                          OrcaScreenReader::kHangMs))
                return ::testing::AssertionFailure() << "Tab moved the focus nowhere on the way to " << what
                                                     << "; Orca said " << orca.heard(mark);
            waitUntilReadWhole(mark);
            if (wanted())
                return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << "40 Tabs never reached " << what << "; the stops were "
               << controls->announcedFocus(0).join(QStringLiteral(", ")).toStdString();
    }
    ::testing::AssertionResult tabTo(const QString& name, std::size_t& mark) {
        return tabTo([&] { return controls->lastAnnouncedFocus() == name; }, qPrintable(name), mark);
    }

    // Shift+Tabs on until the focus is on `name`, as a keyboard user goes back from stop to stop, round the
    // window's end; `mark` is where Orca's words for the last move begin.
    ::testing::AssertionResult backTabTo(const QString& name, std::size_t& mark) {
        for (int tabs = 0; tabs < 40; ++tabs) {
            if (auto moved = move("shift+Tab", mark); !moved)
                return moved;
            if (controls->lastAnnouncedFocus() == name)
                return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "40 Shift+Tabs never reached " << name.toStdString();
    }

    // Chooses the Insights page with the sidebar's arrows, two rows down from Focus, where the window opens,
    // and waits until the page shows; `mark` is where Orca's words for the last arrow begin.
    ::testing::AssertionResult showInsights(std::size_t& mark) {
        for (int down = 0; down < 2; ++down)
            if (::testing::AssertionResult moved = move("Down", mark); !moved)
                return moved;
        if (!runUntil([&] { return controls->shows(QStringLiteral("Overview")); }, OrcaScreenReader::kHangMs))
            return ::testing::AssertionFailure() << "the Insights page never showed";
        return ::testing::AssertionSuccess();
    }

    // Opens Settings by its shortcut and chooses its last tab, Data & MCP, by End on the tab list; `mark` is
    // where Orca's words for the End begin.
    ::testing::AssertionResult showDataSettings(std::size_t& mark) {
        if (auto opened = move("ctrl+comma", mark); !opened)
            return opened;
        if (auto reached = tabTo(QStringLiteral("Timer settings"), mark); !reached)
            return reached;
        return move("End", mark);
    }

    // Clicks the showing control called `name` in its middle, as the mouse does.
    ::testing::AssertionResult clickOn(const QString& name) {
        std::optional<QRect> at;
        if (!runUntil([&] { return (at = controls->find(name, true)).has_value(); }, kHangMs))
            return ::testing::AssertionFailure() << "no " << name.toStdString() << " to click";
        click(at->center());
        return ::testing::AssertionSuccess();
    }

    // How many of Orca's utterances from the `from`th on hold `text`.
    int timesHeard(const QString& text, std::size_t from) {
        int times = 0;
        for (const QString& utterance : orca.utterances(from))
            times += utterance.contains(text) ? 1 : 0;
        return times;
    }

    // Three sessions of the last hour: the newest a completed 25 minutes on the goal "Outline chapter" in the
    // project "Thesis", then a completed 15 minutes and, oldest, a focus stopped after 10 minutes 30 seconds,
    // both without goal or project.
    static void insertSessions(SQLiteStore& store, const UUID& outline, const UUID& thesis) {
        const Instant now = systemNow();
        const auto session = [](std::uint8_t n, Instant start, std::int64_t seconds, SessionStatus status) {
            SessionRecord record;
            record.id = testing::numberedUUID(0x5e, n);
            record.timerId = testing::numberedUUID(0x7e, n);
            record.phase = TimerPhase::focus;
            record.startedAt = start;
            record.plannedDurationSeconds = 1500;
            record.actualDurationSeconds = seconds;
            record.endedAt = start + static_cast<double>(seconds);
            record.createdAt = record.endedAt;
            record.status = status;
            return record;
        };
        SessionRecord completed = session(1, now - 1600, 1500, SessionStatus::completed);
        completed.goalID = outline;
        completed.goalTitle = "Outline chapter";
        completed.projectID = thesis;
        completed.projectLabel = "Thesis";
        testing::insertSessionRecord(store, completed);
        SessionRecord shorter = session(3, now - 2800, 900, SessionStatus::completed);
        shorter.plannedDurationSeconds = 900;
        testing::insertSessionRecord(store, shorter);
        testing::insertSessionRecord(store, session(2, now - 3500, 630, SessionStatus::cancelled));
    }

    // Chooses the Sessions page in the sidebar, from the Focus page's row the window opens on, and Tabs into
    // its list; `mark` is where Orca's words for the Tab into the list begin.
    ::testing::AssertionResult tabIntoSessionsList(std::size_t& mark) {
        if (controls->lastAnnouncedFocus() != QStringLiteral("Focus"))
            return ::testing::AssertionFailure()
                   << "the window opened on " << controls->lastAnnouncedFocus().toStdString();
        if (auto chosen = move("Down", mark); !chosen)
            return chosen;
        if (!runUntil([&] { return controls->shows(QStringLiteral("Export")); }))
            return ::testing::AssertionFailure() << "the Sessions page never showed";
        return tabTo(
            [&] {
                const uint role = controls->lastAnnouncedFocusRole();
                return role == AccessibleControls::listRole || role == AccessibleControls::listItemRole;
            },
            "the Sessions list", mark);
    }

    // Chooses the Sessions page, its range "All time" (two below "This week" in the Date menu) and Tabs into
    // its list, then presses "Load more", the list's last row, `loadMore` times by End and Return; `mark` is
    // where Orca's words for the last key begin.
    ::testing::AssertionResult listWholeHistory(int loadMore, std::size_t& mark) {
        if (auto chosen = move("Down", mark); !chosen)
            return chosen;
        if (!runUntil([&] { return controls->shows(QStringLiteral("Export")); }))
            return ::testing::AssertionFailure() << "the Sessions page never showed";
        if (auto reached = tabTo(QStringLiteral("Date"), mark); !reached)
            return reached;
        for (const char* step : {"space", "Down", "Down"})
            if (auto moved = move(step, mark); !moved)
                return moved;
        if (!orca.waitToHear(QStringLiteral("All time"), mark))
            return ::testing::AssertionFailure() << "Orca said " << orca.heard(mark);
        key("Return");
        if (!runUntil([&] { return controls->find(QStringLiteral("Load more")).has_value(); }, kHangMs))
            return ::testing::AssertionFailure() << "the whole history never listed";
        if (auto reached = tabTo(
                [&] {
                    const uint role = controls->lastAnnouncedFocusRole();
                    return role == AccessibleControls::listRole || role == AccessibleControls::listItemRole;
                },
                "the Sessions list", mark);
            !reached)
            return reached;
        for (int more = 0; more < loadMore; ++more) {
            if (auto end = move("End", mark); !end)
                return end << " before Load more " << more;
            if (auto pressed = move("Return", mark); !pressed)
                return pressed << " on Load more " << more;
        }
        return ::testing::AssertionSuccess();
    }

    OrcaScreenReader orca;
    std::unique_ptr<AccessibleControls> controls;
    bool firstRun = false;
    // Whether the app learns where the accessibility bus is only once a test lets the bus's launcher answer
    // (set before SetUp).
    bool accessibilityLate = false;
    // Whether today holds a goal already done besides the two open ones (set before SetUp).
    bool withDoneGoal = false;
    // Whether the Sessions page has two sessions to show (set before SetUp).
    bool withSessions = false;
    // The estimate of "Outline chapter", if it has one (set before SetUp).
    std::optional<std::int64_t> outlineEstimate;
    // What else the store holds when the app starts (set before SetUp).
    std::function<void(SQLiteStore&)> seed;
    // What is done to the store's file, given its path, once it is written and closed and before the app
    // starts (set before SetUp).
    std::function<void(const std::string&)> afterSeed;
};

} // namespace drevan::testing
