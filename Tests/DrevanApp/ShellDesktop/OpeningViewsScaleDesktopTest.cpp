// The views a user meets first, under Xfce on scaled screens lower than the views ask for: the first-run
// window and the main window's Focus page on 1280x800 at 150 % (the desktop's Xft/DPI at 144) and on
// 1920x1080 at 200 % (Xft/DPI at 192), and the Projects sheet on 1280x800 at 150 % and at 96 dpi. Each opens
// with what matters whole in view: no sentence of a first-run step cut through a line by the edge of the part
// that scrolls (the step's artwork gives way first), "Start focus" whole as the main window opens, one
// scroll bar in the Projects sheet (its list's) with the note under the list in view. Built into one test
// program per screen size (the Xvfb screen is the program's), each running the rows of its own screen.

#include "SmallScreenDesktop.h"

#include <gtest/gtest.h>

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

const ScreenRow kLowScreens[] = {
    {"AtOneAndAHalfByTheDesktopsDpi", {1.5, 144}, "1280x800x24"},
    {"AtTwiceByTheDesktopsDpiOn1920x1080", {2, 192}, "1920x1080x24"},
};

class OpeningViewTest : public SmallScreenTest, public ::testing::WithParamInterface<ScreenRow> {
protected:
    // The texts of `window` (pixels) that a line of which the edge of the part they show in runs through: a
    // text is measured by its lines where the app gives them, else as a whole. Each is printed.
    std::vector<std::string> cutTexts(const FramedWindow& window) {
        std::vector<std::string> cut;
        const auto texts = controls().textsIn(inUnits(window.window).adjusted(0, 0, 1, 1));
        // No text found would judge nothing.
        EXPECT_FALSE(texts.empty()) << "no text of the window was found";
        for (const AccessibleControls::ShownText& text : texts) {
            const std::vector<QRect> lines =
                text.lines.empty() ? std::vector<QRect>{text.extents} : text.lines;
            bool whole = true;
            for (const QRect& line : lines)
                whole = whole && (text.shownIn.contains(line) || !text.shownIn.intersects(line));
            std::cout << "  \"" << text.name.left(40).toStdString() << "\" " << describe(text.extents) << ", "
                      << lines.size() << (text.lines.empty() ? " box" : " line(s)") << ", shown in "
                      << describe(text.shownIn) << (whole ? "" : ": CUT") << "\n";
            if (!whole)
                cut.push_back(text.name.toStdString());
        }
        return cut;
    }

    // Whether the control `name` lies whole in `window` (pixels), and the app is done with it.
    bool wholeIn(const QString& name, const FramedWindow& window) {
        const std::optional<QRect> found = controls().find(name, true);
        return found && inUnits(window.window).adjusted(0, 0, 1, 1).contains(*found);
    }
};

class FirstRunScaleTest : public OpeningViewTest {};

// The first run walked by the keyboard, Return on each step: the welcome, the daily goal, the notifications.
// Each step shows in the window as it is, nothing scrolling, and no line of its texts is cut by the edge of
// the part that scrolls (the welcome's mark gives way instead); its main button is whole in view.
TEST_P(FirstRunScaleTest, EachStepShowsItsTextsWholeAndItsButtonInView) {
    ASSERT_NO_FATAL_FAILURE(startAt(GetParam().scale));
    launch();
    const std::optional<FramedWindow> window = waitForWindow(QStringLiteral("^tarnwick$"));
    ASSERT_TRUE(window.has_value()) << "the first-run window never showed";
    testing::expectWhole(*window, belowThePanel(), "first-run window");
    struct Step final {
        const char* heading;
        const char* button;
    };
    for (const Step& step : {Step{"Make time for the work that matters.", "Get started"},
                             Step{"Set your daily goal", "Set goal"},
                             Step{"Know when it's time for a break.", "Allow notifications"}}) {
        SCOPED_TRACE(step.heading);
        const QString button = QString::fromUtf8(step.button);
        ASSERT_TRUE(runUntil([&] {
            return controls().shows(QString::fromUtf8(step.heading)) && wholeIn(button, *window);
        }, testing::kHangMs)) << "the step did not show with \""
            << step.button << "\" whole in view";
        ASSERT_TRUE(testing::pingThrough(window->id, 3)) << "the app never answered";
        std::cout << GetParam().name << ", \"" << step.heading << "\" in the window at "
                  << describe(inUnits(window->window)) << " units:\n";
        if (step.button == std::string_view("Get started")) {
            // The mark on its tile lies between the first line and the heading, 20 units from each.
            std::optional<QRect> caption;
            std::optional<QRect> heading;
            for (const AccessibleControls::ShownText& text :
                 controls().textsIn(inUnits(window->window).adjusted(0, 0, 1, 1))) {
                if (text.name == QStringLiteral("Welcome to tarnwick"))
                    caption = text.extents;
                if (text.name == QString::fromUtf8(step.heading))
                    heading = text.extents;
            }
            if (caption && heading)
                std::cout << "  the mark's tile and the space left around it: "
                          << heading->top() - caption->bottom() - 1 - 2 * 20 << " units (154 in full)\n";
        }
        const std::size_t bars =
            controls().verticalScrollBarsIn(inUnits(window->window).adjusted(0, 0, 1, 1)).size();
        EXPECT_EQ(bars, 0u) << "the step scrolls";
        EXPECT_EQ(cutTexts(*window), std::vector<std::string>{}) << "texts cut by the edge of the view";
        testing::key("Return");
    }
    EXPECT_TRUE(runUntil([] { return testing::framedWindows(QStringLiteral("^tarnwick$")).size() == 1; }, testing::kHangMs));
}

INSTANTIATE_TEST_SUITE_P(Scales, FirstRunScaleTest, ::testing::ValuesIn(onThisScreen(kLowScreens)),
                         [](const auto& info) { return std::string(info.param.name); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FirstRunScaleTest);

class FocusPageScaleTest : public OpeningViewTest {};

// The main window opens on the Focus page with "Start focus" whole in view, with no scrolling: the timer's
// ring gives way as in the tray panel, also under the daily goal's header of a user who set one in the first
// run. So too once the window manager has maximized the window.
TEST_P(FocusPageScaleTest, StartFocusShowsWholeAsTheWindowOpens) {
    ASSERT_NO_FATAL_FAILURE(startAt(GetParam().scale));
    if (std::string_view(GetParam().name).find("DailyGoal") != std::string_view::npos) {
        SQLiteStore store(testing::DesktopSession::current()->home() +
                              "/.local/share/tarnwick/tarnwick.sqlite3",
                          SQLiteAccessMode::readWrite);
        store.setDailyGoal(true, 4, true, systemNow(), TimeZone::current());
    }
    testing::markOnboardingDone();
    launch();
    std::optional<FramedWindow> window = waitForWindow(QStringLiteral("^tarnwick$"));
    ASSERT_TRUE(window.has_value()) << "the main window never showed";
    testing::expectWhole(*window, belowThePanel(), "main window");
    const QString start = QStringLiteral("Start focus");
    const auto report = [&](const char* when) {
        const std::optional<QRect> button = controls().find(start, true);
        const std::optional<QRect> ring = controls().find(QStringLiteral("Edit focus duration, 25:00"), true);
        std::cout << GetParam().name << ", " << when << ": window " << describe(inUnits(window->window))
                  << " units; \"Start focus\" at " << (button ? describe(*button) : std::string("none"))
                  << "; the ring " << (ring ? std::to_string(ring->height()) : std::string("unseen"))
                  << " units across\n";
    };
    EXPECT_TRUE(runUntil([&] { return wholeIn(start, *window); }, testing::kHangMs)) << "\"Start focus\" is out of view";
    ASSERT_TRUE(testing::pingThrough(window->id, 3));
    report("as the window opens");
    EXPECT_TRUE(wholeIn(start, *window));

    const QRect area = testing::workArea().value_or(QRect());
    ASSERT_TRUE(testing::maximizeUntil(window->id, [&] {
        return (window = testing::widestWindow()) && testing::maximized(*window) && window->frame == area;
    })) << "the window manager never maximized the window";
    ASSERT_TRUE(testing::pingThrough(window->id, 3));
    EXPECT_TRUE(runUntil([&] { return wholeIn(start, *window); }, testing::kHangMs)) << "\"Start focus\" is out of view";
    report("maximized");
}

const ScreenRow kFocusPageRows[] = {
    {"AtOneAndAHalfByTheDesktopsDpi", {1.5, 144}, "1280x800x24"},
    {"AtOneAndAHalfByTheDesktopsDpiWithTheDailyGoal", {1.5, 144}, "1280x800x24"},
    {"AtTwiceByTheDesktopsDpiOn1920x1080", {2, 192}, "1920x1080x24"},
    {"AtTwiceByTheDesktopsDpiOn1920x1080WithTheDailyGoal", {2, 192}, "1920x1080x24"},
};

INSTANTIATE_TEST_SUITE_P(Scales, FocusPageScaleTest, ::testing::ValuesIn(onThisScreen(kFocusPageRows)),
                         [](const auto& info) { return std::string(info.param.name); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FocusPageScaleTest);

class ProjectsSheetScaleTest : public OpeningViewTest {
protected:
    // Twelve active projects, more than the list shows at once.
    static void storeTwelveProjects() {
        SQLiteStore store(testing::DesktopSession::current()->home() +
                              "/.local/share/tarnwick/tarnwick.sqlite3",
                          SQLiteAccessMode::readWrite);
        for (const char* name : {"Band rehearsals", "Deep work", "Garden", "Home office", "Language course",
                                 "Northwind customer portal redesign", "Reading", "Research", "Taxes",
                                 "Teaching", "Travel", "Writing"})
            store.createProject(name, ProjectColor::slate, systemNow());
    }
};

// With no projects and with more than the list shows, the sheet lies whole below the panel with one vertical
// scroll bar at most, the list's, and none while the list has nothing to scroll; the note under the list,
// "Archiving keeps your session history.", is in view. At 96 dpi the list is its full 220 units high; at
// 150 % the sheet takes all the room below the panel, its list lower.
TEST_P(ProjectsSheetScaleTest, OneScrollBarAndTheNoteInView) {
    ASSERT_NO_FATAL_FAILURE(startAt(GetParam().scale));
    const bool many = std::string_view(GetParam().name).find("Projects") != std::string_view::npos;
    if (many)
        storeTwelveProjects();
    const std::optional<FramedWindow> sheet = openProjectsSheet();
    ASSERT_TRUE(sheet.has_value()) << "the Projects sheet never showed";
    testing::expectWhole(*sheet, belowThePanel(), "Projects sheet");
    ASSERT_TRUE(testing::pingThrough(sheet->id, 3));
    const QRect units = inUnits(sheet->window).adjusted(0, 0, 1, 1);
    const std::vector<QRect> bars = controls().verticalScrollBarsIn(units);
    std::cout << GetParam().name << ": the sheet at " << describe(inUnits(sheet->window)) << " units, "
              << bars.size() << " vertical scroll bar(s)";
    for (const QRect& bar : bars)
        std::cout << " " << describe(bar);
    std::cout << "\n";
    EXPECT_EQ(bars.size(), many ? 1u : 0u);
    if (GetParam().scale.factor > 1) {
        // To a unit and a half, as its height in units is rounded to pixels.
        EXPECT_GE(sheet->frame.height(), belowThePanel().height() - 3) << "the sheet leaves room unused";
    } else if (many && !bars.empty()) {
        EXPECT_EQ(bars.front().height(), 220) << "the list is not its full height";
    }
    const QString note = QStringLiteral("Archiving keeps your session history.");
    std::optional<AccessibleControls::ShownText> noted;
    for (const AccessibleControls::ShownText& text : controls().textsIn(units))
        if (text.name == note)
            noted = text;
    ASSERT_TRUE(noted.has_value()) << "no note";
    std::cout << "the note at " << describe(noted->extents) << ", shown in " << describe(noted->shownIn)
              << "\n";
    EXPECT_TRUE(noted->shownIn.contains(noted->extents)) << "the note is out of view";
}

const ScreenRow kProjectsSheetRows[] = {
    {"AtOneAndAHalfByTheDesktopsDpi", {1.5, 144}, "1280x800x24"},
    {"AtOneAndAHalfByTheDesktopsDpiWithTwelveProjects", {1.5, 144}, "1280x800x24"},
    {"At96Dpi", {1, 96}, "1280x800x24"},
    {"At96DpiWithTwelveProjects", {1, 96}, "1280x800x24"},
};

INSTANTIATE_TEST_SUITE_P(Scales, ProjectsSheetScaleTest,
                         ::testing::ValuesIn(onThisScreen(kProjectsSheetRows)),
                         [](const auto& info) { return std::string(info.param.name); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ProjectsSheetScaleTest);

} // namespace
} // namespace drevan
