// Pages and settings tabs chosen by keyboard, heard through Debian's Orca (ScreenReaderDesktop.h): the tab
// chosen is the first thing said and is said once, whatever the page holds; a notice or an error said once
// is not said again as its page shows again; choosing pages quickly ends on the last one; a heatmap day's
// Return says the page and the filter it opened; a discovery is said as it shows and its banner is reached by
// the keyboard, and the window taken back from the tray's panel after the banner went has its focus on a
// named control. Orca used to take in a hundred to three hundred events of the page before it said the tab, as
// every widget of a page built anew for each visit was made, named and shown.

#include "ScreenReaderDesktop.h"

#include "DrevanCore/Timer/TimerService.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>

namespace drevan {
namespace {

using testing::AccessibleControls;
using testing::key;
using testing::OrcaScreenReader;
using testing::runUntil;
using testing::ScreenReaderTest;

// What Orca said from `mark` on, key echo left out.
QStringList spoken(OrcaScreenReader& orca, std::size_t mark) {
    QStringList said = orca.utterances(mark);
    said.removeIf(OrcaScreenReader::isKeyEcho);
    return said;
}

class PageSwitchHeardTest : public ScreenReaderTest {
protected:
    PageSwitchHeardTest() { withSessions = true; }

    // Presses `keys`, which choose the tab `tab`, and checks what Orca says for it, up to its "selected": the
    // tab's name and role come first, and once. The next key is pressed only once Orca has dealt with all it
    // was told until then: what it says for this one is all in, and none of it is heard for the next.
    void chooses(const char* keys, const QString& tab) {
        const std::size_t mark = orca.utteranceCount();
        key(keys);
        const QRegularExpression whole(
            QStringLiteral("\\b%1 page tab\\b.*\\bselected\\b").arg(QRegularExpression::escape(tab)));
        ASSERT_TRUE(orca.waitToHear(whole, mark)) << keys << ": Orca said " << orca.heard(mark);
        ASSERT_TRUE(orca.waitUntilSettled(mark))
            << keys << ": Orca never settled; it said " << orca.heard(mark);
        const QStringList said = spoken(orca, mark);
        ASSERT_FALSE(said.isEmpty());
        EXPECT_TRUE(said.front().startsWith(tab + QStringLiteral(" page tab")))
            << keys << " to " << tab.toStdString() << ": the first thing said was \""
            << said.front().toStdString() << "\"; Orca said " << orca.heard(mark);
        EXPECT_EQ(timesHeard(tab + QStringLiteral(" page tab"), mark), 1) << "Orca said " << orca.heard(mark);
    }
};

TEST_F(PageSwitchHeardTest, EachPageAndSettingsTabChosenIsTheFirstThingSaidAndOnce) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    for (const char* page : {"Sessions", "Insights", "Settings"})
        ASSERT_NO_FATAL_FAILURE(chooses("Down", QString::fromUtf8(page)));
    for (const char* page : {"Insights", "Sessions", "Focus"})
        ASSERT_NO_FATAL_FAILURE(chooses("Up", QString::fromUtf8(page)));
    std::size_t mark = 0;
    ASSERT_TRUE(move("ctrl+comma", mark));
    ASSERT_TRUE(tabTo(QStringLiteral("Timer settings"), mark));
    for (const char* tab : {"Alerts settings", "General settings", "Data & MCP settings"})
        ASSERT_NO_FATAL_FAILURE(chooses("Right", QString::fromUtf8(tab)));
    for (const char* tab : {"General settings", "Alerts settings", "Timer settings"})
        ASSERT_NO_FATAL_FAILURE(chooses("Left", QString::fromUtf8(tab)));
}

// Three Downs in a row from the Focus page's row end on Settings, and nothing is said of a page after it.
TEST_F(PageSwitchHeardTest, PagesChosenQuicklyEndOnTheLastOne) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    const std::size_t mark = orca.utteranceCount();
    key("Down");
    key("Down");
    key("Down");
    ASSERT_TRUE(
        runUntil([&] { return controls->focusedName() == QStringLiteral("Settings"); }, testing::kHangMs))
        << "the focus is on " << controls->focusedName().toStdString();
    ASSERT_TRUE(orca.waitToHear(QStringLiteral("Settings page tab"), mark))
        << "Orca said " << orca.heard(mark);
    waitUntilReadWhole(mark);
    std::size_t ignoredMark = 0;
    ASSERT_TRUE(move("Tab", ignoredMark));
    // Whatever Orca says once it has said Settings is of the page now shown.
    const QStringList said = spoken(orca, mark);
    const auto settings = std::find_if(said.begin(), said.end(), [](const QString& line) {
        return line.contains(QStringLiteral("Settings page tab"));
    });
    ASSERT_NE(settings, said.end()) << "Orca said " << orca.heard(mark);
    for (auto line = settings + 1; line != said.end(); ++line)
        for (const char* other : {"Focus page tab", "Sessions page tab", "Insights page tab"})
            EXPECT_FALSE(line->contains(QString::fromUtf8(other)))
                << "after Settings Orca said \"" << line->toStdString() << "\"";
}

// An error said as it showed under the add row is not said again when the Focus page shows again.
TEST_F(PageSwitchHeardTest, AnErrorSaidOnceIsNotSaidAgainAsItsPageShowsAgain) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    std::size_t mark = 0;
    ASSERT_TRUE(tabTo(QStringLiteral("Add a goal\u2026"), mark));
    mark = orca.utteranceCount();
    key("Return");
    const QString error = QStringLiteral("Enter 1\u2013200 characters without control characters.");
    ASSERT_TRUE(orca.waitToHear(error, mark)) << "Orca said " << orca.heard(mark);
    ASSERT_TRUE(tabTo(QStringLiteral("Focus"), mark));
    ASSERT_NO_FATAL_FAILURE(chooses("Down", QStringLiteral("Sessions")));
    const std::size_t back = orca.utteranceCount();
    ASSERT_NO_FATAL_FAILURE(chooses("Up", QStringLiteral("Focus")));
    ASSERT_TRUE(move("Tab", mark));
    EXPECT_EQ(timesHeard(error, back), 0) << "Orca said " << orca.heard(back);
}

// Return on a heatmap day opens Sessions on that day: Orca says the page and the filter as the focus lands on
// "Clear day filter".
TEST_F(PageSwitchHeardTest, AHeatmapDaysReturnSaysThePageAndTheFilter) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    ASSERT_NO_FATAL_FAILURE(chooses("Down", QStringLiteral("Sessions")));
    ASSERT_NO_FATAL_FAILURE(chooses("Down", QStringLiteral("Insights")));
    ASSERT_TRUE(runUntil([&] { return controls->find(QStringLiteral("Focus activity")).has_value(); },
                         testing::kHangMs));
    std::size_t mark = orca.utteranceCount();
    ASSERT_TRUE(controls->act(QStringLiteral("Focus activity"), QStringLiteral("SetFocus")));
    ASSERT_TRUE(orca.waitToHear(QStringLiteral("completed focus"), mark)) << "Orca said " << orca.heard(mark);
    ASSERT_TRUE(orca.waitUntilSettled(mark)) << "Orca said " << orca.heard(mark);
    mark = orca.utteranceCount();
    key("Return");
    const QRegularExpression heard(
        QStringLiteral("Clear day filter push button\\b.*\\bSessions page\\. Contributing to "));
    EXPECT_TRUE(orca.waitToHear(heard, mark)) << "Orca said " << orca.heard(mark);
}

// A first completed run earns the first discovery: its banner's words are said once, after the run's end, and
// Shift+Tab from the list of pages reaches its "View", whose Return opens Insights.
class DiscoveryHeardTest : public ScreenReaderTest {
protected:
    DiscoveryHeardTest() {
        seed = [](SQLiteStore& store) { TimerService(store).startFocus(); };
    }

    // The run's planned end moved to now, as another process would find it due: the app completes it at its
    // next tick.
    static void endTheRunNow() {
        SQLiteStore store(SQLiteAccessMode::readWrite);
        const double shift = *store.timerStatus(systemNow()).plannedEndAt - systemNow();
        store.runSQL(
            "UPDATE timer_state SET started_at = started_at - ?, planned_end_at = planned_end_at - ?, "
            "version = version + 1",
            {SQLiteStore::DatabaseValue::real(shift), SQLiteStore::DatabaseValue::real(shift)});
    }

    // Shift+Tab from the list of pages until the banner's "View" has the keyboard.
    ::testing::AssertionResult backToView(std::size_t& mark) {
        for (int presses = 0; presses < 2; ++presses) {
            if (auto moved = move("shift+Tab", mark); !moved)
                return moved;
            if (controls->lastAnnouncedFocus() == viewDiscovery)
                return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << "Shift+Tab from the pages reached " << controls->lastAnnouncedFocus().toStdString();
    }

    const QString discovery = QStringLiteral("First move \u00b7 discovered");
    const QString viewDiscovery = QStringLiteral("View discovery in Insights");
};

TEST_F(DiscoveryHeardTest, ADiscoveryIsSaidOnceAndItsViewReachedByKeyboard) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    // The run ends once the window is read: its planned end moved to now, as another process would find it
    // due, and the app completes it at its next tick.
    const std::size_t mark = orca.utteranceCount();
    endTheRunNow();
    // The banner goes by itself 8 seconds after it shows, unless the keyboard is on it: the keyboard goes to
    // it as it shows, as a sighted user's would, however long Orca takes over its words.
    ASSERT_TRUE(runUntil([&] { return controls->shows(discovery); }, testing::kHangMs))
        << "no discovery showed";
    std::size_t at = 0;
    ASSERT_TRUE(backToView(at));
    ASSERT_TRUE(orca.waitToHear(discovery, mark)) << "Orca said " << orca.heard(mark);
    const QStringList said = spoken(orca, mark);
    qsizetype ended = -1, discovered = -1;
    for (qsizetype i = 0; i < said.size(); ++i) {
        if (ended < 0 && said[i].contains(QStringLiteral("Session complete")))
            ended = i;
        if (discovered < 0 && said[i].contains(discovery))
            discovered = i;
    }
    EXPECT_GE(ended, 0) << "Orca said " << orca.heard(mark);
    EXPECT_GE(discovered, ended) << "the discovery came before the run's end: " << orca.heard(mark);
    EXPECT_EQ(timesHeard(discovery, mark), 1) << "Orca said " << orca.heard(mark);

    key("Return");
    EXPECT_TRUE(runUntil([&] { return controls->shows(QStringLiteral("Discovered")); }, testing::kHangMs))
        << "View opened no achievements";
    // Once Orca has read where View put the keyboard, all it says of the banner is in.
    ASSERT_TRUE(move("Tab", at));
    EXPECT_EQ(timesHeard(discovery, mark), 1) << "Orca said " << orca.heard(mark);
}

// The keyboard left on the banner's "View" as the tray's panel opens: the banner, no longer held, goes while
// the panel has the keyboard, which stays there. The main window given the keyboard back has it on the row
// of the page shown, and Orca says so; Tab goes on from there in the window's order. The window had kept its
// focus on the hidden "View", which took the keyboard back as the panel closed: nothing was said, and Tab
// went nowhere.
class DiscoveryBehindThePanelTest : public DiscoveryHeardTest {
protected:
    DiscoveryBehindThePanelTest() { withTrayHost = true; }
};

TEST_F(DiscoveryBehindThePanelTest, TheWindowTakenBackHasItsFocusOnThePagesRow) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    endTheRunNow();
    ASSERT_TRUE(runUntil([&] { return controls->shows(discovery); }, testing::kHangMs))
        << "no discovery showed";
    std::size_t mark = 0;
    ASSERT_TRUE(backToView(mark));

    ASSERT_TRUE(openPanelAndHearIt(mark));
    const std::size_t inPanel = controls->announcementCount();
    const std::size_t heardInPanel = orca.utteranceCount();
    ASSERT_TRUE(runUntil([&] { return !controls->shows(viewDiscovery); }, testing::kHangMs))
        << "the banner stayed while the keyboard was in the panel";
    // Once Orca has read the panel's next stop, all it says of the banner's going is in: nothing, the
    // keyboard staying in the panel.
    ASSERT_TRUE(move("Tab", mark));
    EXPECT_EQ(controls->announcedFocus(inPanel).size(), 1) << "the main window took the focus from the panel";
    EXPECT_EQ(timesHeard(QStringLiteral("Focus page tab"), heardInPanel), 0)
        << "Orca said " << orca.heard(heardInPanel);
    mark = orca.utteranceCount();
    key("Escape");
    ASSERT_TRUE(runUntil([] { return !testing::panelWindow().has_value(); }, testing::kHangMs))
        << "Escape left the panel open";
    ASSERT_TRUE(focusWindow(1040)) << "no main window";
    ASSERT_TRUE(runUntil([&] { return controls->focusedName() == QStringLiteral("Focus"); }, testing::kHangMs))
        << "the main window taken back has its focus on \"" << controls->focusedName().toStdString()
        << "\"; the app last announced " << controls->lastAnnouncedFocus().toStdString();
    EXPECT_TRUE(orca.waitToHear(QStringLiteral("Focus page tab"), mark)) << "Orca said " << orca.heard(mark);
    waitUntilReadWhole(mark);
    ASSERT_TRUE(move("Tab", mark));
    EXPECT_FALSE(controls->lastAnnouncedFocus().isEmpty()) << "Tab from the pages went to a nameless element";
    EXPECT_EQ(controls->focusedName(), controls->lastAnnouncedFocus());
}

} // namespace
} // namespace drevan
