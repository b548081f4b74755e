#include "DrevanApp/Model/AppModel.h"
#include "DrevanApp/Shell/PanelHost.h"
#include "DrevanApp/Theme/ContentScroller.h"
#include "DrevanApp/Theme/FocusRing.h"
#include "DrevanApp/Theme/FocusRingGeometry.h"
#include "DrevanApp/Theme/PhaseRing.h"
#include "DrevanApp/Theme/PrimaryButton.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/TimerPanel/DailyMomentumHeader.h"
#include "DrevanApp/TimerPanel/FocusTimerControls.h"
#include "DrevanApp/TimerPanel/OptionChooser.h"
#include "DrevanApp/TimerPanel/PanelWidgets.h"
#include "DrevanApp/TimerPanel/PopoverComposer.h"
#include "DrevanApp/TimerPanel/PopoverReadyView.h"
#include "DrevanApp/TimerPanel/TimerPopoverView.h"
#include "Fakes/FakePanelStruts.h"
#include "Support/AppTestEnvironment.h"
#include "Support/Pixels.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>
#include <ostream>

namespace drevan {
namespace {

using Editor = ComposerEditor;

// The tray panel in its real window over a real store: the daily goal on, and a goal with a long name in a
// project with a long name chosen. It opens from a click at the very top of the screen, in a top panel that
// leaves the room below it the test asks for.
class PanelScrollTest : public ::testing::Test {
protected:
    void SetUp() override {
        model = &env.makeModel();
        model->setDailyGoal(true, 4, std::nullopt);
        const auto project =
            model->createProject(QStringLiteral("Quarterly accessibility review"), ProjectColor::lavender);
        model->createGoal(QStringLiteral("Outline the onboarding chapter of the contributor handbook"), 4,
                          project, false);
        env.time.advance(1);
        model->createGoal(QStringLiteral("Plan week"), std::nullopt, std::nullopt, false);
        model->selectGoal(model->goals().front());
        view = new TimerPopoverView(*model, env.windows);
        host.setContent(view, view->middle(), [this](int room) { view->fitRoom(room); });
    }

    // What the panel's content asks for, laid out at its width, with the ring at its full size.
    int naturalHeight() const { return view->sizeHint().height() + (180 - view->controls()->ringSize()); }

    // Opens the panel with `room` units of the screen's height below a top panel.
    void openWithRoom(int room) {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QSize xScreen(screen.right() + 1, screen.bottom() + 1);
        const int depth = xScreen.height() - room;
        ASSERT_GE(depth, 1) << "the screen is lower than " << room;
        panels.reading =
            PanelStruts::Reading{xScreen, {{PanelStrut::Edge::top, depth, 0, xScreen.width() - 1}}};
        host.showAt(QRect(300, 0, 1, 1));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        settle();
        available = QRect(0, depth, xScreen.width(), room);
    }

    // Runs the queued placement and the deferred focus and measurement steps.
    static void settle() {
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
    }

    // `widget`'s rectangle in the panel's coordinates.
    QRect inPanel(const QWidget* widget) const {
        return QRect(widget->mapTo(&host, QPoint(0, 0)), widget->size());
    }

    QWidget* viewport() const { return view->middle()->viewport(); }

    template <class W = QWidget> W* named(const QString& name) const {
        for (W* widget : host.findChildren<W*>())
            if (widget->accessibleName() == name && widget->isVisible())
                return widget;
        return nullptr;
    }

    // The scroll bars that show in the panel, the chooser's list aside: {vertical, horizontal}.
    std::pair<int, int> shownBars() const {
        int down = 0;
        int across = 0;
        for (const QScrollBar* bar : host.findChildren<QScrollBar*>()) {
            if (!bar->isVisible() || bar->maximum() == bar->minimum())
                continue;
            (bar->orientation() == Qt::Vertical ? down : across) += 1;
        }
        return {down, across};
    }

    testing::AppTestEnvironment env;
    AppModel* model = nullptr;
    testing::FakePanelStruts panels;
    PanelHost host{panels};
    TimerPopoverView* view = nullptr;
    QRect available;
};

struct Room final {
    const char* name;
    // The room below the top panel, as the content's height plus this; or, when `units` is set, that many.
    int beyondContent = 0;
    int units = 0;
    // How large the timer's ring is drawn in that room, and whether the middle still scrolls.
    int ring = 180;
    bool scrolls = false;
    // Whether "Start focus" shows whole in the middle as the panel opens: on every screen the panel meets.
    bool startShows = true;
};

void PrintTo(const Room& room, std::ostream* out) {
    *out << room.name;
}

class PanelRoomTest : public PanelScrollTest, public ::testing::WithParamInterface<Room> {};

// With room for all of it, the panel is as high as its content, with no scroll bar, its parts 16 apart
// inside a 20 margin. With less, the timer's ring gives up what it lacks, down to 120 across; only then
// does the panel take the room there is and its middle scroll, under one vertical bar that widens the panel,
// its content as wide as ever. Its header and footer show whole at its top and bottom, and it opens with the
// middle at its start, "Start focus" whole in it wherever the room holds it.
TEST_P(PanelRoomTest, TheHeaderAndFooterShowWholeAndOnlyTheMiddleScrolls) {
    const Room& row = GetParam();
    const int natural = naturalHeight();
    const int room = row.units ? row.units : natural + row.beyondContent;
    ASSERT_NO_FATAL_FAILURE(openWithRoom(room));
    const int ring = view->controls()->ringSize();
    std::cout << "content " << natural << " high, room " << room << ", panel " << host.width() << "x"
              << host.height() << ", ring " << ring << "\n";
    EXPECT_TRUE(available.contains(host.geometry()));
    EXPECT_EQ(ring, row.ring);
    EXPECT_EQ(view->controls()->readyView()->ringButton()->width(), row.ring);
    // The content with the ring it has.
    const int fitted = natural - (180 - ring);

    QScrollArea* middle = view->middle();
    QScrollBar* bar = middle->verticalScrollBar();
    QWidget* content = middle->widget();
    const auto [down, across] = shownBars();
    EXPECT_EQ(across, 0) << "a horizontal scroll bar shows";
    EXPECT_EQ(view->geometry(), host.rect()) << "the content does not fill its window";
    // Inside the panel's edge, as wide with a bar as without.
    const int inside = TimerPopoverView::kWidth - 2 * TimerPopoverView::kEdge;
    EXPECT_EQ(content->width(), inside) << "the middle is squeezed or stretched";
    EXPECT_EQ(viewport()->width(), inside);

    QAbstractButton* openApp = named<QAbstractButton>(QStringLiteral("Open app"));
    QAbstractButton* settings = named<QAbstractButton>(QStringLiteral("Settings"));
    QLabel* brand = nullptr;
    for (QLabel* label : view->findChildren<QLabel*>())
        if (label->text() == QStringLiteral("tarnwick") && !viewport()->isAncestorOf(label))
            brand = label;
    ASSERT_TRUE(openApp && settings && brand);
    const QRect shownMiddle = inPanel(viewport());
    // The header's row: the mark, "tarnwick" and the streak.
    int headerBottom = 0;
    for (const QWidget* part : view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (part->isVisible() && part != view->middle() && inPanel(part).bottom() < shownMiddle.top() &&
            part != view->alert()) {
            EXPECT_TRUE(host.rect().contains(inPanel(part)));
            EXPECT_GE(inPanel(part).top(), 20);
            headerBottom = std::max(headerBottom, inPanel(part).bottom());
        }
    EXPECT_TRUE(inPanel(brand).bottom() <= headerBottom &&
                inPanel(view->streakButton()).bottom() <= headerBottom)
        << "the header is not above the middle";
    for (const QWidget* footer :
         {static_cast<const QWidget*>(openApp), static_cast<const QWidget*>(settings)}) {
        EXPECT_TRUE(host.rect().contains(inPanel(footer))) << footer->accessibleName().toStdString();
        EXPECT_GE(inPanel(footer).top(), shownMiddle.bottom() + 1 + 1 + 16);
        EXPECT_EQ(host.height() - 1 - inPanel(footer).bottom(), 20) << "the footer is not at the bottom";
    }

    // Where "Start focus" shows, so does everything above it: the middle opens at its start. In the least
    // room the middle opens as little past its start as shows its first control, which has the focus.
    if (row.startShows) {
        EXPECT_EQ(view->middle()->verticalScrollBar()->value(), 0) << "the middle opened scrolled";
    }
    QWidget* start = view->controls()->readyView()->startButton();
    EXPECT_EQ(shownMiddle.contains(inPanel(start)), row.startShows)
        << "\"Start focus\" at " << inPanel(start).top() << " to " << inPanel(start).bottom()
        << ", the middle showing " << shownMiddle.top() << " to " << shownMiddle.bottom();

    if (row.scrolls) {
        EXPECT_EQ(host.height(), room);
        EXPECT_EQ(down, 1) << "not one vertical scroll bar";
        EXPECT_TRUE(bar->isVisible());
        EXPECT_EQ(host.width(), TimerPopoverView::kWidth + bar->width());
        EXPECT_EQ(inPanel(bar).right(), host.width() - 1 - TimerPopoverView::kEdge)
            << "the bar is not against the panel's edge";
        // The edge stands out from a window behind, and from the bar's track, beside the bar as elsewhere.
        const QImage image = host.grab().toImage();
        const QColor behind = Theme::color(IceSilver::canvas, ColorScheme::light);
        for (const int y : {10, inPanel(bar).center().y(), host.height() - 10}) {
            const QColor edge = image.pixelColor(image.width() - 1, y);
            EXPECT_GE(contrastRatio(edge, behind), 3) << "at " << y;
            EXPECT_GE(contrastRatio(edge, image.pixelColor(image.width() - 3, y)), 3) << "at " << y;
        }
        EXPECT_EQ(bar->maximum(), fitted - host.height()) << "the middle does not scroll by all it lost";
        // Scrolled to its end, the middle's last part shows above the footer.
        bar->setValue(bar->maximum());
        settle();
        EXPECT_EQ(content->mapTo(&host, QPoint(0, content->height())).y(), shownMiddle.bottom() + 1);
    } else {
        EXPECT_EQ(host.height(), fitted);
        EXPECT_EQ(host.width(), TimerPopoverView::kWidth);
        EXPECT_EQ(down, 0) << "a scroll bar shows with room for everything";
        EXPECT_EQ(content->height(), viewport()->height());
        // One column, as the panel always looked: the timer pane 16 under the header, the divider 16 under
        // the last part of the middle and the footer 16 under it.
        QWidget* controls = view->controls();
        EXPECT_EQ(inPanel(controls).top() - 16, headerBottom + 1);
        QWidget* last = view->updatesSlot()->isVisible() ? view->updatesSlot() : controls;
        EXPECT_EQ(inPanel(openApp).top() - 16 - 1 - 16, inPanel(last).bottom() + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, PanelRoomTest,
    ::testing::Values(Room{"RoomToSpare", 80, 0, 180, false}, Room{"JustRoom", 0, 0, 180, false},
                      Room{"OneUnitShort", -1, 0, 179, false},
                      // 1280x800 at 150 %: 515 units for 561.
                      Room{"FortySixShort", -46, 0, 134, false}, Room{"SixtyShort", -60, 0, 120, false},
                      Room{"AFifthShort", -120, 0, 120, true, false},
                      Room{"ThreeHundred", 0, 300, 120, true, false}),
    [](const ::testing::TestParamInfo<Room>& info) { return std::string(info.param.name); });

// Scrolled to its end and closed, the panel opens again with its middle at its start: the day's line under
// the header, where it showed the first time.
TEST_F(PanelScrollTest, ReopenedThePanelShowsItsMiddleFromItsStart) {
    ASSERT_NO_FATAL_FAILURE(openWithRoom(naturalHeight() - 120));
    QScrollBar* bar = view->middle()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    QWidget* today = view->controls()->momentumHeader();
    const QRect first = inPanel(today);
    ASSERT_TRUE(inPanel(viewport()).contains(first));
    bar->setValue(bar->maximum());
    settle();
    host.close();
    settle();
    host.showAt(QRect(300, 0, 1, 1));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    settle();
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(inPanel(today), first) << "the day's line is not where it showed the first time";
}

// Running, in the room of a 1280x800 screen at 150 %, the ring gives way so that "Stop" shows whole.
TEST_F(PanelScrollTest, WhileARunGoesStopShowsWholeInAShortRoom) {
    model->startFocus();
    env.advance(300);
    model->refresh();
    ASSERT_NO_FATAL_FAILURE(openWithRoom(515));
    QAbstractButton* stop = named<QAbstractButton>(QStringLiteral("Stop"));
    ASSERT_TRUE(stop);
    std::cout << "ring " << view->controls()->ringSize() << ", \"Stop\" " << inPanel(stop).top() << " to "
              << inPanel(stop).bottom() << " in the middle's " << inPanel(viewport()).top() << " to "
              << inPanel(viewport()).bottom() << "\n";
    EXPECT_LT(view->controls()->ringSize(), 180);
    EXPECT_EQ(view->controls()->runningRing()->width(), view->controls()->ringSize());
    EXPECT_TRUE(inPanel(viewport()).contains(inPanel(stop)));
    EXPECT_EQ(view->middle()->verticalScrollBar()->value(), 0);
}

// At 300 units of room, Tab goes round the whole panel: each control it lands on in the middle is scrolled
// into the viewport whole, its ring too, and the ring shows nowhere outside the viewport; the header's and
// the footer's controls show whole where they always are, the middle left where it was.
TEST_F(PanelScrollTest, TabShowsEachFocusedControlWholeInTheMiddle) {
    ASSERT_NO_FATAL_FAILURE(openWithRoom(300));
    ASSERT_TRUE(view->middle()->verticalScrollBar()->isVisible());
    const QRect shownMiddle = inPanel(viewport());
    const QWidget* first = QApplication::focusWidget();
    ASSERT_TRUE(first && host.isAncestorOf(first));
    QStringList visited;
    for (int presses = 0; presses < 30; ++presses) {
        const int scrolled = view->middle()->verticalScrollBar()->value();
        QTest::keyClick(host.windowHandle(), Qt::Key_Tab);
        settle();
        QWidget* focused = QApplication::focusWidget();
        ASSERT_TRUE(focused && host.isAncestorOf(focused)) << "the focus left the panel";
        visited << focused->accessibleName();
        SCOPED_TRACE(focused->accessibleName().toStdString());
        const std::optional<ShownFocusRing> ring = shownFocusRing();
        ASSERT_TRUE(ring.has_value()) << "no ring around the focused control";
        const QRect around = ring->box.toAlignedRect().marginsAdded(
            QMargins(kFocusRingOutset, kFocusRingOutset, kFocusRingOutset, kFocusRingOutset));
        if (viewport()->isAncestorOf(focused)) {
            EXPECT_TRUE(shownMiddle.contains(inPanel(focused)))
                << "the control is cut by the viewport's edge";
            EXPECT_TRUE(shownMiddle.contains(around)) << "its ring is cut by the viewport's edge";
            EXPECT_TRUE(shownMiddle.contains(ring->visible)) << "the ring may show outside the viewport";
        } else {
            EXPECT_TRUE(host.rect().contains(inPanel(focused)));
            EXPECT_FALSE(inPanel(focused).intersects(shownMiddle));
            EXPECT_TRUE(host.rect().contains(around));
            EXPECT_EQ(view->middle()->verticalScrollBar()->value(), scrolled)
                << "the middle scrolled for a control outside it";
        }
        if (focused == first)
            break;
    }
    std::cout << visited.join(QStringLiteral(" | ")).toStdString() << "\n";
    EXPECT_TRUE(visited.contains(QStringLiteral("Open app")) &&
                visited.contains(QStringLiteral("Start focus")))
        << "Tab did not go round the panel";
    EXPECT_EQ(QApplication::focusWidget(), first) << "Tab did not come back to the first control";
}

// The Goal chooser open at 300 units of room, and the middle scrolled under it: its list keeps hanging from
// its field as the field moves, hides while the field is scrolled out of sight, and comes back with it.
TEST_F(PanelScrollTest, AnOpenChooserStaysWithItsFieldAsTheMiddleScrolls) {
    ASSERT_NO_FATAL_FAILURE(openWithRoom(300));
    PopoverReadyView* ready = view->controls()->readyView();
    ASSERT_TRUE(ready);
    QScrollBar* bar = view->middle()->verticalScrollBar();
    QWidget* row = ready->goalRow();
    row->setFocus(Qt::TabFocusReason);
    view->composer().begin(Editor::goal);
    settle();
    OptionChooser* chooser = ready->chooser();
    ASSERT_TRUE(chooser && chooser->isVisible()) << "the chooser did not open";
    const QPoint hanging = inPanel(chooser).topLeft() - inPanel(row).topLeft();
    const QRect shownMiddle = inPanel(viewport());
    ASSERT_TRUE(shownMiddle.contains(inPanel(row)));

    // A little, towards the middle of the viewport: the field still shows whole, and the list moves with it.
    const int start = bar->value();
    const int step = inPanel(row).center().y() > shownMiddle.center().y() ? 10 : -10;
    bar->setValue(start + step);
    settle();
    ASSERT_EQ(bar->value(), start + step);
    ASSERT_TRUE(shownMiddle.contains(inPanel(row)));
    ASSERT_TRUE(ready->chooser() && chooser->isVisible()) << "the list went as its field moved";
    EXPECT_EQ(inPanel(chooser).topLeft() - inPanel(row).topLeft(), hanging) << "the list came loose";

    // Out of sight: the list hides, not to hang over the header or the footer.
    for (const int end : {0, bar->maximum()}) {
        bar->setValue(end);
        settle();
        if (!inPanel(row).intersects(shownMiddle))
            break;
    }
    ASSERT_FALSE(inPanel(row).intersects(shownMiddle)) << "the field never went out of sight";
    EXPECT_FALSE(chooser->isVisible()) << "the list stayed behind its field";

    bar->setValue(start);
    settle();
    ASSERT_TRUE(shownMiddle.contains(inPanel(row)));
    EXPECT_TRUE(chooser->isVisible()) << "the list did not come back with its field";
    EXPECT_EQ(inPanel(chooser).topLeft() - inPanel(row).topLeft(), hanging);
}

namespace {

// Calls `seen` for each event of `type` the object it is installed on receives, before the filters installed
// before it.
class EventSpy final : public QObject {
public:
    EventSpy(QEvent::Type type, std::function<void()> seen) : type_(type), seen_(std::move(seen)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == type_)
            seen_();
        return QObject::eventFilter(watched, event);
    }

private:
    QEvent::Type type_;
    std::function<void()> seen_;
};

} // namespace

// The open chooser follows the widgets that hold its field with filters installed once: laid out again as
// the user types, it does not install them anew ahead of a filter the middle was given after it opened, which
// still sees the middle move before the chooser has followed it; the chooser follows it all the same.
TEST_F(PanelScrollTest, AnOpenChoosersWatchIsInstalledOnce) {
    ASSERT_NO_FATAL_FAILURE(openWithRoom(300));
    PopoverReadyView* ready = view->controls()->readyView();
    ready->goalRow()->setFocus(Qt::TabFocusReason);
    view->composer().begin(Editor::goal);
    settle();
    OptionChooser* chooser = ready->chooser();
    ASSERT_TRUE(chooser && chooser->isVisible()) << "the chooser did not open";
    QWidget* content = view->middle()->widget();
    QRect placed = chooser->geometry();
    bool chooserAhead = false;
    EventSpy spy(QEvent::Move, [&] { chooserAhead = chooserAhead || chooser->geometry() != placed; });
    content->installEventFilter(&spy);
    for (const char* typed : {"p", "pl", "p"}) {
        view->composer().setQuery(QString::fromLatin1(typed));
        settle();
    }
    ASSERT_TRUE(chooser->isVisible());
    placed = chooser->geometry();
    QScrollBar* bar = view->middle()->verticalScrollBar();
    bar->setValue(bar->value() + (bar->value() + 10 <= bar->maximum() ? 10 : -10));
    settle();
    EXPECT_FALSE(chooserAhead) << "the chooser's filter ran before one installed after it";
    EXPECT_NE(chooser->geometry(), placed) << "the chooser did not follow its field";
    content->removeEventFilter(&spy);
}

// What the panel shows on its own: idle, or running a goal whose title wraps over three lines.
struct Alone final {
    const char* name;
    bool running = false;
};

void PrintTo(const Alone& alone, std::ostream* out) {
    *out << alone.name;
}

class PanelAloneTest : public PanelScrollTest, public ::testing::WithParamInterface<Alone> {};

// Outside a window capped by the screen (shown on its own, as in a picture of it), the panel is as tall as
// its content, though that may be more than a first size Qt would give a window (two thirds of the
// screen), and its middle shows whole with no bar.
TEST_P(PanelAloneTest, OnItsOwnThePanelIsAsTallAsItsContent) {
    if (GetParam().running) {
        model->createGoal(
            QStringLiteral("Write the quarterly accessibility review for the Northwind customer "
                           "portal redesign project"),
            std::nullopt, std::nullopt, false);
        model->selectGoal(model->goals().back());
        model->startFocus();
        env.advance(300);
        model->refresh();
    }
    // In a window of its own, as a picture of it has it.
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto* alone = new TimerPopoverView(*model, env.windows, &window);
    column->addWidget(alone);
    window.ensurePolished();
    window.adjustSize();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    settle();
    WholeContentScroller* middle = alone->middle();
    QWidget* content = middle->widget();
    std::cout << "panel " << alone->height() << " high, asking " << alone->sizeHint().height() << "; middle "
              << middle->height() << " asking " << middle->sizeHint().height() << ", content "
              << content->height() << " asking " << content->sizeHint().height() << " or "
              << content->heightForWidth(content->width()) << "\n";
    EXPECT_EQ(alone->height(), alone->sizeHint().height());
    EXPECT_EQ(alone->width(), TimerPopoverView::kWidth);
    EXPECT_EQ(content->height(), middle->viewport()->height());
    EXPECT_FALSE(middle->verticalScrollBar()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(States, PanelAloneTest,
                         ::testing::Values(Alone{"Idle", false}, Alone{"RunningALongTitle", true}),
                         [](const ::testing::TestParamInfo<Alone>& info) {
                             return std::string(info.param.name);
                         });

class PanelGrowthRoomTest : public PanelScrollTest, public ::testing::WithParamInterface<bool> {};

// The middle grows while the panel is open (the duration field's error line): with room for it the panel
// grows and still shows no bar; capped, it keeps its height and the middle scrolls by all it grew.
TEST_P(PanelGrowthRoomTest, AMiddleThatGrowsOpenKeepsTheFooterInPlace) {
    const bool capped = GetParam();
    const int natural = naturalHeight();
    const int room = capped ? 300 : natural + 120;
    ASSERT_NO_FATAL_FAILURE(openWithRoom(room));
    QScrollBar* bar = view->middle()->verticalScrollBar();

    view->composer().begin(Editor::duration);
    view->composer().setMinutes(QStringLiteral("1441"));
    view->composer().submit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return naturalHeight() > natural; }, 2000)) << "no error line";
    const int grown = naturalHeight();
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.height() == (capped ? room : grown); }, 2000))
        << "the panel is " << host.height() << " high for a content of " << grown;
    settle();
    EXPECT_TRUE(available.contains(host.geometry()));
    QAbstractButton* openApp = named<QAbstractButton>(QStringLiteral("Open app"));
    ASSERT_TRUE(openApp);
    EXPECT_EQ(host.height() - 1 - inPanel(openApp).bottom(), 20) << "the footer is not at the bottom";
    if (capped) {
        EXPECT_EQ(view->controls()->ringSize(), 120);
        EXPECT_EQ(bar->maximum(), grown - 60 - room);
        EXPECT_EQ(host.width(), TimerPopoverView::kWidth + bar->width());
    } else {
        EXPECT_FALSE(bar->isVisible());
        EXPECT_EQ(host.width(), TimerPopoverView::kWidth);
    }
}

INSTANTIATE_TEST_SUITE_P(Rooms, PanelGrowthRoomTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Capped" : "WithRoom");
                         });

} // namespace
} // namespace drevan
