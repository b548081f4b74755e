// The main window under Xfce on a screen with less room below the panel than the window's natural 720 units
// of height: 1280x800 at 125 % and 150 % (QT_SCALE_FACTOR, or the desktop's Xft/DPI published by the real
// xfsettingsd), and 1366x768 at 96 dpi, where 741 px are left below the panel's 27 and xfwm4's frame takes
// 34 of them. The window's frame holds: each page and settings tab shows at most one vertical scroll bar, the
// sidebar and the settings tabs stay put as the page scrolls under the wheel, and an open chooser stays with
// its field. Built into one test program per screen size (the Xvfb screen is the program's), each running
// the rows of its own screen.

#include "SmallScreenDesktop.h"

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace drevan {
namespace {

using testing::AccessibleControls;
using testing::describe;
using testing::FramedWindow;
using testing::runUntil;
using testing::Scale;
using testing::SmallScreenTest;

// Names the rows in test listings.
struct FrameRow final {
    const char* name;
    Scale scale;
    // The X screen the row needs, as Xvfb takes it.
    const char* screen;
};

void PrintTo(const FrameRow& row, std::ostream* out) {
    *out << row.name;
}

// The main window on the small screen, a day's worth of goals planned so the Focus page has a chooser to open
// and runs taller than the window at each size.
class MainWindowFrameTest : public SmallScreenTest, public ::testing::WithParamInterface<FrameRow> {
protected:
    std::optional<FramedWindow> openMainWindow() {
        testing::markOnboardingDone();
        {
            SQLiteStore store(testing::DesktopSession::current()->home() +
                                  "/.local/share/tarnwick/tarnwick.sqlite3",
                              SQLiteAccessMode::readWrite);
            for (const char* title : {"Outline chapter", "Review notes", "Send invoices", "Plan the week",
                                      "Answer the editor", "Book the venue", "Draft the abstract",
                                      "Fix the figures", "Call the printer", "File expenses"})
                store.createGoal(title, std::nullopt, std::nullopt,
                                 Instant(QDateTime::currentSecsSinceEpoch()), false);
        }
        launch();
        const std::optional<FramedWindow> window = waitForWindow(QStringLiteral("^tarnwick$"));
        if (window)
            testing::expectWhole(*window, belowThePanel(), "main window");
        return window;
    }

    // Turns the wheel `notches` times downwards over `over` (pixels), and waits for the app to be done.
    void wheel(QPoint over, int notches, const FramedWindow& window) {
        for (int i = 0; i < notches; ++i)
            testing::xdotool({QStringLiteral("mousemove"), QString::number(over.x()),
                              QString::number(over.y()), QStringLiteral("click"), QStringLiteral("5")});
        ASSERT_TRUE(testing::pingThrough(window.id, 3)) << "the app never answered";
    }

    // Chooses the settings tab called `name` as a screen reader does, and waits for it to be chosen.
    bool chooseTab(const QString& name) {
        return runUntil([&] { return controls().act(name, QStringLiteral("Press")); }) &&
               runUntil([&] { return controls().inState(name, AccessibleControls::selected) == true; });
    }

    // The vertical scroll bars showing in the window, once the app is done.
    std::size_t scrollBars(const FramedWindow& window) {
        EXPECT_TRUE(testing::pingThrough(window.id, 3));
        return controls().verticalScrollBarsIn(inUnits(window.window).adjusted(0, 0, 1, 1)).size();
    }
};

// Each page and settings tab shows at most one vertical scroll bar, its content's: the window has none of
// its own.
TEST_P(MainWindowFrameTest, OneScrollBarPerView) {
    ASSERT_NO_FATAL_FAILURE(startAt(GetParam().scale));
    const std::optional<FramedWindow> window = openMainWindow();
    ASSERT_TRUE(window.has_value()) << "the main window never showed";
    for (const char* page : {"Focus", "Sessions", "Insights", "Settings"}) {
        SCOPED_TRACE(page);
        const QString name = QString::fromUtf8(page);
        ASSERT_TRUE(runUntil([&] { return controls().act(name, QStringLiteral("Press")); }));
        ASSERT_TRUE(runUntil([&] { return controls().inState(name, AccessibleControls::selected) == true; }));
        const std::size_t bars = scrollBars(*window);
        std::cout << page << ": " << bars << " vertical scroll bar(s)\n";
        EXPECT_LE(bars, 1u);
    }
    for (const char* tab : {"Timer settings", "Alerts settings", "General settings", "Data & MCP settings"}) {
        SCOPED_TRACE(tab);
        ASSERT_TRUE(chooseTab(QString::fromUtf8(tab)));
        const std::size_t bars = scrollBars(*window);
        std::cout << "Settings, " << tab << ": " << bars << " vertical scroll bar(s)\n";
        EXPECT_LE(bars, 1u);
    }
}

// Six notches of the wheel over a page move its content where it scrolls (it shows a scroll bar), and
// nothing where it does not, while the sidebar's rows and the settings tabs stay where they were: over
// Settings › Timer, and over the Focus page, which the day's goals make taller than the window.
TEST_P(MainWindowFrameTest, TheSidebarAndTheTabsStayAsThePageScrolls) {
    ASSERT_NO_FATAL_FAILURE(startAt(GetParam().scale));
    const std::optional<FramedWindow> window = openMainWindow();
    ASSERT_TRUE(window.has_value()) << "the main window never showed";
    const QStringList sidebar{QStringLiteral("Focus"), QStringLiteral("Sessions"),
                              QStringLiteral("Settings")};
    struct View final {
        QString page;
        QString tab; // none for a page without tabs
        QStringList fixed;
        // Something in the page's content, and whether it is a control or a text.
        QString content;
        bool contentIsControl;
    };
    const View views[] = {
        {QStringLiteral("Settings"), QStringLiteral("Timer settings"),
         sidebar + QStringList{QStringLiteral("Timer settings"), QStringLiteral("Data & MCP settings")},
         QStringLiteral("Changes apply to new sessions."), false},
        {QStringLiteral("Focus"), QString(), sidebar, QStringLiteral("Goal, optional"), true},
    };
    const QRect units = inUnits(window->window);
    for (const View& view : views) {
        const std::string where =
            view.page.toStdString() + (view.tab.isEmpty() ? "" : ", " + view.tab.toStdString());
        SCOPED_TRACE(where);
        ASSERT_TRUE(runUntil([&] { return controls().act(view.page, QStringLiteral("Press")); }));
        ASSERT_TRUE(
            runUntil([&] { return controls().inState(view.page, AccessibleControls::selected) == true; }));
        if (!view.tab.isEmpty()) {
            ASSERT_TRUE(chooseTab(view.tab));
        }
        const bool scrolls = scrollBars(*window) > 0;
        std::map<QString, QRect> before;
        for (const QString& name : view.fixed) {
            const std::optional<QRect> place = controls().find(name, true);
            ASSERT_TRUE(place.has_value()) << name.toStdString();
            before[name] = *place;
        }
        const std::optional<QRect> contentBefore = controls().find(view.content, view.contentIsControl);
        ASSERT_TRUE(contentBefore.has_value()) << view.content.toStdString();
        // Over the page's content, in from the sidebar.
        const QPoint over =
            window->window.topLeft() + inPixels(QPoint(215, contentBefore->top() - units.top() + 10));
        ASSERT_NO_FATAL_FAILURE(wheel(over, 6, *window));
        for (const QString& name : view.fixed) {
            const std::optional<QRect> place = controls().find(name, true);
            ASSERT_TRUE(place.has_value()) << name.toStdString() << " gone";
            std::cout << where << ", " << name.toStdString() << ": " << describe(before[name]) << " before, "
                      << describe(*place) << " after 6 notches\n";
            EXPECT_EQ(*place, before[name]) << name.toStdString();
        }
        const std::optional<QRect> contentAfter = controls().find(view.content, view.contentIsControl);
        std::cout << where << ", \"" << view.content.toStdString() << "\" (the content, "
                  << (scrolls ? "a scroll bar" : "no scroll bar") << "): " << describe(*contentBefore)
                  << " before, " << (contentAfter ? describe(*contentAfter) : std::string("gone"))
                  << " after 6 notches\n";
        EXPECT_EQ(contentAfter != contentBefore, scrolls)
            << (scrolls ? "the page did not scroll" : "the page moved without a scroll bar");
    }
}

// The Goal chooser open on the Focus page, and the page scrolled under it with the wheel: the list stays
// with its field (under it, or over it where the room is), or hides while the field is out of sight; it
// never stays behind over the page.
TEST_P(MainWindowFrameTest, AnOpenChooserStaysUnderItsField) {
    ASSERT_NO_FATAL_FAILURE(startAt(GetParam().scale));
    const std::optional<FramedWindow> window = openMainWindow();
    ASSERT_TRUE(window.has_value()) << "the main window never showed";
    testing::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window->id)});
    const QString goalRow = QStringLiteral("Goal, optional");
    ASSERT_TRUE(runUntil([&] { return controls().act(goalRow, QStringLiteral("SetFocus")); }));
    ASSERT_TRUE(runUntil([&] { return controls().focusedName() == goalRow; }));
    testing::xdotool({QStringLiteral("key"), QStringLiteral("space")});
    ASSERT_TRUE(runUntil([&] { return controls().shows(QStringLiteral("Goals")); })) << "no chooser";
    // The row the chooser opened from: the keyboard is now in the chooser's own search field.
    const QString field = goalRow;
    // The chooser settles before it is measured: on a busy machine it was still taking its rows and its place
    // after the app had answered, and the list measured then was not the one the wheel moved.
    std::optional<QRect> fieldBefore;
    std::optional<QRect> listBefore;
    ASSERT_TRUE(runUntil([&] {
        const std::optional<QRect> list = controls().find(QStringLiteral("Goals"), true);
        if (!testing::pingThrough(window->id, 3))
            return false;
        const bool settled = list && list == controls().find(QStringLiteral("Goals"), true);
        listBefore = list;
        fieldBefore = controls().find(field, true);
        return settled;
    })) << "the chooser never settled";
    ASSERT_TRUE(fieldBefore && listBefore);
    // Over the page beside the chooser, in from the sidebar.
    const QRect units = inUnits(window->window);
    const QPoint over =
        window->window.topLeft() + inPixels(QPoint(215, fieldBefore->top() - units.top() + 10));
    ASSERT_NO_FATAL_FAILURE(wheel(over, 3, *window));
    const std::optional<QRect> fieldAfter = controls().find(field, true);
    const std::optional<QRect> listAfter = controls().find(QStringLiteral("Goals"), true);
    ASSERT_TRUE(fieldAfter.has_value());
    std::cout << "field " << describe(*fieldBefore) << " -> " << describe(*fieldAfter) << "; list "
              << describe(*listBefore) << " -> " << (listAfter ? describe(*listAfter) : std::string("hidden"))
              << "\n";
    EXPECT_NE(fieldAfter->top(), fieldBefore->top()) << "the page did not scroll";
    // Hanging from its field: right under it, or right over it where the room is above (the side may change
    // as the field moves), the same gap away either way.
    const auto gapTo = [](const QRect& list, const QRect& row) {
        return list.top() > row.top() ? list.top() - (row.bottom() + 1) : row.top() - (list.bottom() + 1);
    };
    if (listAfter) {
        EXPECT_EQ(gapTo(*listAfter, *fieldAfter), gapTo(*listBefore, *fieldBefore))
            << "the list came loose from its field";
        EXPECT_EQ(listAfter->left() - fieldAfter->left(), listBefore->left() - fieldBefore->left());
    }
}

// Each row on the screen it is measured on; a test program runs the rows of the screen its desktop has.
const FrameRow kFrameRows[] = {
    {"AtOneAndAQuarter", {1.25}, "1280x800x24"},
    {"AtOneAndAHalfByTheDesktopsDpi", {1.5, 144}, "1280x800x24"},
    {"At96DpiOn1366x768", {1, 96}, "1366x768x24"},
};

std::vector<FrameRow> rowsOnThisScreen() {
    std::vector<FrameRow> rows;
    for (const FrameRow& row : kFrameRows)
        if (std::string_view(row.screen) == DESKTOP_SCREEN)
            rows.push_back(row);
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Scales, MainWindowFrameTest, ::testing::ValuesIn(rowsOnThisScreen()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace drevan
