// The app's lists of tabs as a blind user meets them, the keyboard alone driving the built app and Debian's
// Orca reading it (ScreenReaderDesktop.h).

#include "ScreenReaderDesktop.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace drevan {
namespace {

using testing::AccessibleControls;
using testing::key;
using testing::runUntil;
using testing::ScreenReaderTest;

// A list of tabs as the desktop has it (the sidebar's pages, the settings tabs, the tabs over Insights): one
// Tab stop, on the current tab, heard with its name as selected; Tab leaves the list and Shift+Tab comes back
// to that tab; an arrow, Home or End chooses a tab, shows its page and is heard as that tab selected. Orca
// heard "Sessions page tab." and never "selected" (after Space only "selected", without the tab), every tab
// was a stop of its own, and an arrow moved the focus along the list without choosing the page.
struct TabListStep final {
    const char* keys;
    const char* tab;   // the tab the keys choose
    const char* shows; // a control of its page
};

struct TabListWalk final {
    const char* name;
    const char* to;      // keys that lead to the list's part of the window, one by one
    const char* current; // the tab Tab lands on
    TabListStep steps[3];
};

void PrintTo(const TabListWalk& walk, std::ostream* out) {
    *out << walk.name;
}

class TabListTest : public ScreenReaderTest, public ::testing::WithParamInterface<TabListWalk> {
protected:
    // What Orca must say of `tab` as the focus lands on it.
    static QRegularExpression heardSelected(const char* tab) {
        return QRegularExpression(QStringLiteral("\\b%1 page tab\\b.*\\bselected\\b")
                                      .arg(QRegularExpression::escape(QString::fromUtf8(tab))));
    }
};

TEST_P(TabListTest, IsOneStopOnTheCurrentTabAndTheArrowsChoose) {
    const TabListWalk& walk = GetParam();
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    std::size_t mark = 0;
    // One key at a time: keys sent at once reach the app as none.
    for (const QString& keys : QString::fromUtf8(walk.to).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        ASSERT_TRUE(move(qPrintable(keys), mark));
    }
    const QString current = QString::fromUtf8(walk.current);
    // Reached by Tab from the stop before it (the window opens on its page's row).
    if (controls->lastAnnouncedFocus() == current) {
        ASSERT_TRUE(move("shift+Tab", mark));
    }
    ASSERT_TRUE(tabTo(current, mark));
    EXPECT_TRUE(orca.waitToHear(heardSelected(walk.current), mark)) << "Orca said " << orca.heard(mark);
    ASSERT_TRUE(move("Tab", mark));
    EXPECT_NE(controls->lastAnnouncedFocusRole(), AccessibleControls::pageTabRole)
        << "Tab went on to " << controls->lastAnnouncedFocus().toStdString();
    ASSERT_TRUE(move("shift+Tab", mark));
    EXPECT_EQ(controls->lastAnnouncedFocus(), current);

    for (const TabListStep& step : walk.steps) {
        mark = orca.utteranceCount();
        key(step.keys);
        EXPECT_TRUE(runUntil([&] { return controls->shows(QString::fromUtf8(step.shows)); }))
            << step.keys << " never showed the page of " << step.tab << "; Orca said " << orca.heard(mark);
        EXPECT_TRUE(orca.waitToHear(heardSelected(step.tab), mark))
            << step.keys << ": Orca said " << orca.heard(mark);
        EXPECT_EQ(controls->focusedName().toStdString(), step.tab) << step.keys;
    }
}

INSTANTIATE_TEST_SUITE_P(ScreenReader, TabListTest,
                         ::testing::Values(TabListWalk{"Sidebar",
                                                       "",
                                                       "Focus",
                                                       {{"Down", "Sessions", "Your focus history"},
                                                        {"End", "Settings", "Timer settings"},
                                                        {"Home", "Focus", "Add a goal\u2026"}}},
                                           TabListWalk{"SettingsTabs",
                                                       "ctrl+comma",
                                                       "Timer settings",
                                                       {{"Right", "Alerts settings", "Play preview"},
                                                        {"End", "Data & MCP settings", "Data & MCP"},
                                                        {"Home", "Timer settings", "Focus value"}}},
                                           TabListWalk{"InsightsTabs",
                                                       "Down Down",
                                                       "Overview",
                                                       {{"Right", "Achievements", "Discovered"},
                                                        {"Left", "Overview", "Date"},
                                                        {"End", "Achievements", "Discovered"}}}),
                         [](const ::testing::TestParamInfo<TabListWalk>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace drevan
