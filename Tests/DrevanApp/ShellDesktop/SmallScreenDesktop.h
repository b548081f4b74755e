#pragma once

// The built DrevanApp on a small or scaled screen under Xfce (the screen the test program's Xvfb has): the
// real xfce4-panel keeps 27 px along the top, xfwm4 frames the windows (5 px borders, a 29 px title bar) and
// the real xfsettingsd publishes the desktop's Xft/DPI, which Qt follows. How a test starts that desktop at a
// scale, finds the app's windows and controls on it, and opens the views that must fit it.

#include "AccessibleControls.h"
#include "Linux/XfceSettingsDaemon.h"
#include "Support/ChildProcess.h"
#include "WindowManagerDesktop.h"

#include "DrevanCore/Model/Calendar.h"
#include "DrevanCore/Model/Time.h"
#include "DrevanCore/Store/SQLiteStore.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <iostream>
#include <ostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drevan::testing {

// How the desktop is scaled: Qt told by QT_SCALE_FACTOR, or the desktop's fonts' resolution (96 dots per
// inch being 100 %), which xfsettingsd publishes and Qt follows.
struct Scale final {
    double factor;
    int dpi = 0; // 0: QT_SCALE_FACTOR
};

class SmallScreenTest : public WindowManagerTest {
protected:
    // Xfce's desktop at `scale`, with the accessibility bus the tests find the controls on.
    void startAt(Scale scale, bool trayAtTheRight = false) {
        scale_ = scale.factor;
        ASSERT_NO_FATAL_FAILURE(startXfceDesktop(trayAtTheRight));
        screen_ = testing::screenSize();
        registry_ = std::make_unique<ChildProcess>(std::vector<std::string>{FAKE_ACCESSIBILITY_REGISTRY});
        ASSERT_EQ(registry_->readLine(), "ready");
        controls_ = std::make_unique<AccessibleControls>();
        // The settings manager runs either way, as on Xfce: it also sets the X resources' Xft.dpi, which Qt
        // reads and which outlives it on the test's X server.
        const int dpi = scale.dpi ? scale.dpi : 96;
        ASSERT_TRUE(XfceSettingsDaemon::setDotsPerInch(dpi));
        ASSERT_TRUE(settings_.start([&] {
            return XfceSettingsDaemon::publishedInteger("Xft/DPI") == dpi * 1024;
        })) << "xfsettingsd never published "
            << dpi << " dpi";
        if (!scale.dpi)
            environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(scale.factor));
    }

    QRect belowThePanel() const { return QRect(0, panel, screen_.width(), screen_.height() - panel); }

    // A rectangle on the screen in the app's units (as the accessibility bus gives them) and back.
    QRect inUnits(const QRect& pixels) const {
        return QRectF(QPointF(pixels.topLeft()) / scale_, QSizeF(pixels.size()) / scale_).toRect();
    }
    QPoint inPixels(QPoint units) const { return (QPointF(units) * scale_).toPoint(); }

    // Waits for the app's window titled `title` (a pattern) to show, framed unless a pop-up, whole on the
    // screen below the panel; returns it as it is once the app and the window manager have done all they
    // had to do with it.
    std::optional<FramedWindow> waitForWindow(const QString& title, bool popup = false) {
        std::optional<FramedWindow> shown;
        const auto find = [&] {
            shown.reset();
            for (const FramedWindow& window : testing::framedWindows(title))
                if (window.popup == popup && (popup || window.frame != window.window))
                    shown = window;
            return shown.has_value();
        };
        runUntil([&] { return find() && belowThePanel().contains(shown->frame); }, 20000);
        if (!shown || (!popup && !testing::pingThrough(shown->id, 3)) || !testing::windowManagerThrough())
            return shown;
        find();
        return shown;
    }

    // Scrolls with the wheel over `over` (pixels) until the control (or the text) `name` lies whole inside
    // `window`, then clicks it. False when it never comes into view.
    bool scrollToAndClick(const QString& name, const QRect& window, QPoint over, bool control = true) {
        const QRect shown = inUnits(window).adjusted(0, 0, 1, 1);
        std::optional<QRect> found;
        const auto inView = [&] {
            return (found = controls_->find(name, control)) && shown.contains(*found);
        };
        for (int turns = 0; turns < 40 && !runUntil(inView, turns == 0 ? 5000 : 500); ++turns)
            xdotool({QStringLiteral("mousemove"), QString::number(over.x()), QString::number(over.y()),
                     QStringLiteral("click"), QStringLiteral("5")});
        if (!found || !shown.contains(*found))
            return false;
        std::cout << "\"" << name.toStdString() << "\" at " << describe(*found) << " units\n";
        testing::click(inPixels(found->center()));
        return true;
    }

    // Opens the Projects sheet as a keyboard user does, from the Focus page's project picker: Space opens
    // its menu, Down goes to "New project…" and Return chooses it.
    std::optional<FramedWindow> openProjectsSheet() {
        testing::markOnboardingDone();
        launch();
        if (!waitForWindow(QStringLiteral("^tarnwick$")))
            return std::nullopt;
        const QString picker = QStringLiteral("Project (optional)");
        if (!runUntil([&] {
                return controls().act(picker, QStringLiteral("SetFocus")) &&
                       controls().focusedName() == picker;
            }))
            return std::nullopt;
        key("space");
        const QString item = QStringLiteral("New project\u2026");
        if (!runUntil([&] { return controls().shows(item); }))
            return std::nullopt;
        // Past every project the menu lists.
        for (int presses = 0; presses < 20 && controls().lastAnnouncedFocus() != item; ++presses) {
            const std::size_t before = controls().announcementCount();
            key("Down");
            runUntil([&] { return controls().announcementCount() > before; }, 3000);
        }
        if (controls().lastAnnouncedFocus() != item)
            return std::nullopt;
        key("Return");
        return waitForWindow(QStringLiteral("^Projects \u2014 tarnwick$"));
    }

    // Opens the goal editor on a goal "Outline chapter" as a keyboard user does: on the goal's row, Shift+F10
    // opens its menu, Down goes to "Edit goal" and Return chooses it.
    std::optional<FramedWindow> openGoalEditor() {
        {
            SQLiteStore store(DesktopSession::current()->home() + "/.local/share/tarnwick/tarnwick.sqlite3",
                              SQLiteAccessMode::readWrite);
            store.createGoal("Outline chapter", std::nullopt, std::nullopt, systemNow(), false);
        }
        testing::markOnboardingDone();
        launch();
        if (!waitForWindow(QStringLiteral("^tarnwick$")))
            return std::nullopt;
        const QString row = QStringLiteral("Select Outline chapter");
        if (!runUntil([&] {
                return controls().act(row, QStringLiteral("SetFocus")) && controls().focusedName() == row;
            }))
            return std::nullopt;
        key("shift+F10");
        const QString item = QStringLiteral("Edit goal");
        if (!runUntil([&] { return controls().shows(item); }))
            return std::nullopt;
        for (int presses = 0; presses < 6 && controls().lastAnnouncedFocus() != item; ++presses) {
            const std::size_t before = controls().announcementCount();
            key("Down");
            runUntil([&] { return controls().announcementCount() > before; }, 3000);
        }
        if (controls().lastAnnouncedFocus() != item)
            return std::nullopt;
        key("Return");
        return waitForWindow(QStringLiteral("^Edit goal \u2014 tarnwick$"));
    }

    // Whether the control called `name` has the keyboard focus and lies whole inside `window` (pixels).
    bool focusedAndWhole(const QString& name, const QRect& window) {
        const std::optional<QRect> found = controls().find(name, true);
        return controls().focusedName() == name && found &&
               inUnits(window).adjusted(0, 0, 1, 1).contains(*found);
    }

    AccessibleControls& controls() { return *controls_; }
    void setScale(double scale) { scale_ = scale; }

private:
    QSize screen_;
    double scale_ = 1;
    std::unique_ptr<ChildProcess> registry_;
    std::unique_ptr<AccessibleControls> controls_;
    XfceSettingsDaemon settings_;
};

inline void expectWhole(const FramedWindow& window, const QRect& area, const char* what) {
    std::cout << what << ": window " << describe(window.window) << "; frame " << describe(window.frame)
              << "\n";
    EXPECT_TRUE(area.contains(window.frame)) << what << "'s frame is " << describe(window.frame)
                                             << ", the screen below the panel " << describe(area);
}

// The timer panel with today's daily goal above the timer (561 units tall with the ring at its full size),
// opened from Xfce's tray: a click on the item in the panel's strip, until the panel shows.
class TimerPanelOnScreen : public SmallScreenTest {
protected:
    // `planned`: the day's goals are planned too, as on a day under way.
    std::optional<FramedWindow> openTimerPanel(bool planned = false) {
        {
            SQLiteStore store(DesktopSession::current()->home() + "/.local/share/tarnwick/tarnwick.sqlite3",
                              SQLiteAccessMode::readWrite);
            const Instant now(QDateTime::currentSecsSinceEpoch());
            store.setDailyGoal(true, 4, true, now, TimeZone::current());
            if (planned)
                for (const char* title :
                     {"Outline chapter", "Review notes", "Send invoices", "Plan the week"})
                    store.createGoal(title, std::nullopt, std::nullopt, now, false);
        }
        testing::markOnboardingDone();
        launch();
        // The main window opens at launch: closed, so that only the panel can open it again.
        const std::optional<FramedWindow> window = waitForWindow(QStringLiteral("^tarnwick$"));
        if (!window)
            return std::nullopt;
        testing::closeWindow(window->id);
        if (!runUntil([] { return !testing::widestWindow(); }))
            return std::nullopt;
        if (!runUntil(
                [&] {
                    item_ = testing::readPanel(
                        testing::grabScreen(QRect(0, 0, testing::screenSize().width(), panel)));
                    return item_.showsItem();
                },
                30000))
            return std::nullopt;
        return clickItem();
    }

    // Clicks the tray item until the timer panel shows, once the app has shown the item.
    std::optional<FramedWindow> clickItem() {
        std::optional<FramedWindow> timerPanel;
        for (int clicks = 0, wait = 1000; clicks < 5 && !timerPanel; ++clicks, wait *= 2) {
            testing::click(item_.ink.center());
            runUntil([&] { return (timerPanel = testing::popupWindow()).has_value(); }, wait);
        }
        return timerPanel ? waitForWindow(QStringLiteral("^tarnwick$"), true) : std::nullopt;
    }

private:
    testing::PanelReading item_;
};

// A case of a test run at a scale: its name in test listings, the scale, and the X screen it needs, as Xvfb
// takes it (each test program runs on one screen).
struct ScreenRow final {
    const char* name;
    Scale scale;
    const char* screen;
};

inline void PrintTo(const ScreenRow& row, std::ostream* out) {
    *out << row.name;
}

#ifdef DESKTOP_SCREEN
// The rows of `rows` whose screen is this test program's.
template <std::size_t N> std::vector<ScreenRow> onThisScreen(const ScreenRow (&rows)[N]) {
    std::vector<ScreenRow> here;
    for (const ScreenRow& row : rows)
        if (std::string_view(row.screen) == DESKTOP_SCREEN)
            here.push_back(row);
    return here;
}
#endif

} // namespace drevan::testing
