// The main window's history pages under Xfce on scaled screens, where the window takes all the room below
// the panel: the Insights page at 150 % on 1280x800 (the desktop's Xft/DPI at 144), whose year heatmap fits
// its card under the page's one scroll bar, and the Sessions page at 150 % on 1280x800 and at 200 % on
// 1920x1080 (Xft/DPI at 192), which keeps five rows and more in sight. Built into one test program per screen
// size (the Xvfb screen is the program's), each running the rows of its own screen.

#include "SmallScreenDesktop.h"
#include "Support/NumberedUUID.h"
#include "Support/SessionRecordRow.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drevan {
namespace {

using testing::AccessibleControls;
using testing::describe;
using testing::FramedWindow;
using testing::onThisScreen;
using testing::runUntil;
using testing::Scale;
using testing::ScreenRow;
using testing::SmallScreenTest;

class HistoryPageTest : public SmallScreenTest, public ::testing::WithParamInterface<ScreenRow> {
protected:
    // The main window on the page called `page`, once the app is done showing it.
    std::optional<FramedWindow> openPage(const QString& page) {
        testing::markOnboardingDone();
        launch();
        const std::optional<FramedWindow> window = waitForWindow(QStringLiteral("^tarnwick$"));
        if (!window)
            return std::nullopt;
        testing::expectWhole(*window, belowThePanel(), "main window");
        if (!runUntil([&] { return controls().act(page, QStringLiteral("Press")); }) ||
            !runUntil([&] { return controls().inState(page, AccessibleControls::selected) == true; }) ||
            !testing::pingThrough(window->id, 3))
            return std::nullopt;
        return window;
    }

    // Turns the wheel one notch downwards over `over` (pixels), and waits for the app.
    void wheel(QPoint over, const FramedWindow& window) {
        testing::xdotool({QStringLiteral("mousemove"), QString::number(over.x()), QString::number(over.y()),
                          QStringLiteral("click"), QStringLiteral("5")});
        ASSERT_TRUE(testing::pingThrough(window.id, 3)) << "the app never answered";
    }
};

class InsightsPageTest : public HistoryPageTest {};

// The Overview shows the year's heatmap in its card with no scroll bar of its own: one vertical bar in the
// window (the page's), no horizontal one, and 1 January and 31 December whole in the window at once, the
// grid whole across it, once the keyboard has brought the grid into view.
TEST_P(InsightsPageTest, TheYearsHeatmapFitsItsCardUnderThePagesOneBar) {
    ASSERT_NO_FATAL_FAILURE(startAt(GetParam().scale));
    const std::optional<FramedWindow> window = openPage(QStringLiteral("Insights"));
    ASSERT_TRUE(window.has_value()) << "the Insights page never showed";
    const QRect units = inUnits(window->window).adjusted(0, 0, 1, 1);
    const std::size_t vertical = controls().scrollBarsIn(units, Qt::Vertical).size();
    const std::size_t horizontal = controls().scrollBarsIn(units, Qt::Horizontal).size();
    std::cout << GetParam().name << ", Insights: " << vertical << " vertical and " << horizontal
              << " horizontal scroll bar(s)\n";
    EXPECT_EQ(vertical, 1u);
    EXPECT_EQ(horizontal, 0u) << "the heatmap scrolls sideways";

    const QString grid = QStringLiteral("Focus activity");
    ASSERT_TRUE(runUntil([&] { return controls().act(grid, QStringLiteral("SetFocus")); }));
    ASSERT_TRUE(testing::pingThrough(window->id, 3));
    const std::optional<QRect> gridRect = controls().find(grid, true);
    ASSERT_TRUE(gridRect.has_value());
    std::cout << "the grid at " << describe(*gridRect) << " units in the window's " << describe(units)
              << "\n";
    EXPECT_TRUE(units.contains(*gridRect)) << "the grid runs past the window";
    // The year's first and last days, each reached by the keyboard (the day a screen reader is given): a week
    // sideways to the first or last week, then a day up or down to its first or last day; each is named by
    // its date and its focus.
    struct End final {
        const char* week;
        const char* day;
        const char* date;
    };
    // The day's date, in either order the desktop's locale writes it.
    for (const End& end :
         {End{"Left", "Up", "^(1 Jan|Jan 1)\\b"}, End{"Right", "Down", "^(31 Dec|Dec 31)\\b"}}) {
        testing::xdotool({QStringLiteral("key"), QStringLiteral("--repeat"), QStringLiteral("53"),
                          QString::fromLatin1(end.week)});
        testing::xdotool({QStringLiteral("key"), QStringLiteral("--repeat"), QStringLiteral("6"),
                          QString::fromLatin1(end.day)});
        ASSERT_TRUE(testing::pingThrough(window->id, 3));
        // Days the keyboard was on before and a screen reader was told of stay on the bus, and the hover text
        // the keyboard's day shows bears its name too: the day reached is the smallest element of its name.
        std::vector<std::pair<QString, QRect>> days = controls().extentsStartingWith(QString());
        const QRegularExpression date(QString::fromLatin1(end.date));
        days.erase(std::remove_if(days.begin(), days.end(),
                                  [&](const auto& found) {
                                      return !date.match(found.first).hasMatch() ||
                                             !found.first.contains(QStringLiteral(" of completed focus"));
                                  }),
                   days.end());
        const auto day = std::min_element(days.begin(), days.end(), [](const auto& a, const auto& b) {
            return a.second.width() * a.second.height() < b.second.width() * b.second.height();
        });
        ASSERT_NE(day, days.end()) << "the keyboard never reached the day " << end.date;
        const auto& [name, rect] = *day;
        std::cout << name.toStdString() << " at " << describe(rect) << "\n";
        EXPECT_TRUE(gridRect->contains(rect) && units.contains(rect))
            << name.toStdString() << " is out of view";
    }
}

const ScreenRow kInsightsRows[] = {
    {"AtOneAndAHalfByTheDesktopsDpi", {1.5, 144}, "1280x800x24"},
};

INSTANTIATE_TEST_SUITE_P(Scales, InsightsPageTest, ::testing::ValuesIn(onThisScreen(kInsightsRows)),
                         [](const auto& info) { return std::string(info.param.name); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(InsightsPageTest);

class SessionsPageTest : public HistoryPageTest {
protected:
    // Thirty completed focus sessions of three minutes each, a minute apart, in this week: in the two hours
    // before now, or after it when those would reach into last week.
    static void storeThirtySessions() {
        SQLiteStore store(testing::DesktopSession::current()->home() +
                              "/.local/share/tarnwick/tarnwick.sqlite3",
                          SQLiteAccessMode::readWrite);
        const QDateTime now = QDateTime::currentDateTime();
        const bool weekJustBegun = now.date().dayOfWeek() == 1 && now.addSecs(-30 * 240).date() != now.date();
        const Instant first = now.toSecsSinceEpoch() + (weekJustBegun ? 60.0 : -30 * 240.0);
        for (std::uint8_t n = 0; n < 30; ++n) {
            SessionRecord session;
            session.id = testing::numberedUUID(0x5e, n);
            session.timerId = testing::numberedUUID(0x7e, n);
            session.phase = TimerPhase::focus;
            session.startedAt = first + n * 240.0;
            session.plannedDurationSeconds = 180;
            session.actualDurationSeconds = 180;
            session.endedAt = session.startedAt + 180;
            session.createdAt = session.endedAt;
            session.status = SessionStatus::completed;
            testing::insertSessionRecord(store, session);
        }
    }

    // How many rows show whole in the window: inside it, below the table's own top where the page stands
    // still (the first row's top as the page opened) and above the footer's divider where the footer shows.
    int wholeRows(const QRect& units, bool pageMoved, int firstTop) {
        const auto rows = controls().extentsStartingWith(QStringLiteral("Session details, "));
        const QString summary = controls().lookUpStartingWith(QStringLiteral("30 completed focus sessions"));
        const std::optional<QRect> footer = summary.isEmpty() ? std::nullopt : controls().find(summary);
        const int top = pageMoved ? units.top() : firstTop;
        const int bottom =
            footer && units.contains(*footer) ? footer->top() - 20 - 1 - 20 : units.bottom() + 1;
        return int(std::count_if(rows.begin(), rows.end(), [&](const auto& row) {
            const QRect& rect = row.second;
            return units.contains(rect) && rect.top() >= top && rect.bottom() < bottom;
        }));
    }
};

// Opened on a page lower than the table's five rows and the parts around them need, the page scrolls: the
// wheel over it brings five rows and more into sight at once, under one vertical scroll bar.
TEST_P(SessionsPageTest, FiveRowsAndMoreShowAtOnce) {
    ASSERT_NO_FATAL_FAILURE(startAt(GetParam().scale));
    storeThirtySessions();
    const std::optional<FramedWindow> window = openPage(QStringLiteral("Sessions"));
    ASSERT_TRUE(window.has_value()) << "the Sessions page never showed";
    const QRect units = inUnits(window->window).adjusted(0, 0, 1, 1);
    ASSERT_TRUE(runUntil([&] {
        return !controls().extentsStartingWith(QStringLiteral("Session details, ")).empty() &&
               !controls().lookUpStartingWith(QStringLiteral("30 completed focus sessions")).isEmpty();
    })) << "the sessions are not listed";
    const std::optional<QRect> clearBefore = controls().find(QStringLiteral("Clear filters"), true);
    ASSERT_TRUE(clearBefore.has_value());
    const auto first = controls().extentsStartingWith(QStringLiteral("Session details, "));
    const int firstTop = std::min_element(first.begin(), first.end(), [](const auto& a, const auto& b) {
                             return a.second.top() < b.second.top();
                         })->second.top();
    const std::size_t bars = controls().scrollBarsIn(units, Qt::Vertical).size();
    EXPECT_EQ(bars, 1u) << "not one vertical scroll bar";
    // Over the page's content, in from the sidebar.
    const QPoint over =
        window->window.topLeft() + inPixels(QPoint(units.width() / 2 + 94, units.height() / 2));
    int most = 0;
    int mostAt = 0;
    for (int notch = 0; notch <= 12; ++notch) {
        if (notch > 0) {
            ASSERT_NO_FATAL_FAILURE(wheel(over, *window));
        }
        const std::optional<QRect> clear = controls().find(QStringLiteral("Clear filters"), true);
        const int rows = wholeRows(units, clear != clearBefore, firstTop);
        if (rows > most) {
            most = rows;
            mostAt = notch;
        }
    }
    const int rowHeight = first.front().second.height();
    std::cout << GetParam().name << ", Sessions: " << bars << " vertical scroll bar(s); at most " << most
              << " rows of " << rowHeight << " units (" << inPixels(QPoint(0, rowHeight)).y()
              << " px) whole in sight at once, after " << mostAt << " notches of the wheel\n";
    EXPECT_GE(most, 5);
}

const ScreenRow kSessionsRows[] = {
    {"AtOneAndAHalfByTheDesktopsDpi", {1.5, 144}, "1280x800x24"},
    {"AtTwiceByTheDesktopsDpiOn1920x1080", {2, 192}, "1920x1080x24"},
};

INSTANTIATE_TEST_SUITE_P(Scales, SessionsPageTest, ::testing::ValuesIn(onThisScreen(kSessionsRows)),
                         [](const auto& info) { return std::string(info.param.name); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(SessionsPageTest);

} // namespace
} // namespace drevan
