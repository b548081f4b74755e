// Where the keyboard focus is shows by one ring, the app's own: an unbroken line in the action colour (in the
// action ink on a control filled in the action colour; the Sessions page's filter area has its own, in the
// secondary ink), on every control that paints itself. A mouse click on a control that selects something (a
// sidebar row, a tab, a segment) takes the focus along, so the control chosen before keeps no ring and only
// the new one looks current.

#include "DrevanApp/FocusPage/FocusPageWidgets.h"
#include "DrevanApp/Insights/AchievementsSection.h"
#include "DrevanApp/Insights/PageTabs.h"
#include "DrevanApp/MainWindow/MainWindowView.h"
#include "DrevanApp/Sessions/HistoryFilter.h"
#include "DrevanApp/Sessions/SessionsView.h"
#include "DrevanApp/Settings/GeneralSettingsPage.h"
#include "DrevanApp/Settings/LinkButton.h"
#include "DrevanApp/Settings/SettingsView.h"
#include "DrevanApp/Theme/PhaseRing.h"
#include "DrevanApp/Theme/Theme.h"

#include "Support/AppTestEnvironment.h"
#include "Support/Contrast.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <ostream>
#include <utility>
#include <vector>

namespace drevan {
namespace {

QAbstractButton* buttonNamed(QWidget* root, const QString& name) {
    for (auto* button : root->findChildren<QAbstractButton*>())
        if ((button->accessibleName() == name || button->text() == name) && button->isVisibleTo(root))
            return button;
    return nullptr;
}

bool near(const QColor& a, const QColor& b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Whether what `focused` shows beyond `unfocused` (the same control without the focus) is the app's focus
// ring: the pixels that differ make one unbroken line, not dots, around most of the control; across its
// middle it is a line at either side, not a fill; and it stands out from what it is drawn on.
::testing::AssertionResult showsTheAppsRing(const QImage& focused, const QImage& unfocused) {
    if (focused.size() != unfocused.size())
        return ::testing::AssertionFailure() << "the control changed size";
    const int width = focused.width();
    const int height = focused.height();
    std::vector<bool> differs(std::size_t(width * height), false);
    const auto at = [&differs, width](QPoint p) { return differs[std::size_t(p.y() * width + p.x())]; };
    QPoint first(-1, -1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (near(focused.pixelColor(x, y), unfocused.pixelColor(x, y), 3))
                continue;
            differs[std::size_t(y * width + x)] = true;
            if (first.x() < 0)
                first = QPoint(x, y);
        }
    if (first.x() < 0)
        return ::testing::AssertionFailure() << "the focus shows nothing";
    // The patch of differing pixels the first one belongs to (diagonal neighbours included).
    std::deque<QPoint> queue{first};
    std::vector<bool> reached(differs.size(), false);
    reached[std::size_t(first.y() * width + first.x())] = true;
    QRect line;
    int inLine = 0;
    while (!queue.empty()) {
        const QPoint p = queue.front();
        queue.pop_front();
        line |= QRect(p, QSize(1, 1));
        ++inLine;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const QPoint next = p + QPoint(dx, dy);
                const std::size_t i = std::size_t(next.y() * width + next.x());
                if (next.x() >= 0 && next.y() >= 0 && next.x() < width && next.y() < height && differs[i] &&
                    !reached[i]) {
                    reached[i] = true;
                    queue.push_back(next);
                }
            }
    }
    const int differing = int(std::count(differs.begin(), differs.end(), true));
    if (inLine != differing)
        return ::testing::AssertionFailure() << "the focus is drawn in pieces: " << inLine << " of "
                                             << differing << " pixels hang together";
    if (line.width() < width * 0.8)
        return ::testing::AssertionFailure() << "the ring spans " << line.width() << " of " << width << " px";
    const int middle = line.center().y();
    std::vector<int> across;
    for (int x = line.left(); x <= line.right(); ++x)
        if (at(QPoint(x, middle)))
            across.push_back(x);
    for (const int x : across)
        if (x > line.left() + 4 && x < line.right() - 4)
            return ::testing::AssertionFailure() << "the focus fills the control: it changes the pixel at "
                                                 << x << " of " << line.left() << "-" << line.right();
    // The ring's colour, the action colour (or on a control filled in it the action ink), stands out from
    // what it is drawn on by 3:1 or more at its solid pixels.
    const bool standsOut =
        std::any_of(across.begin(), across.begin() + std::min<std::size_t>(3, across.size()), [&](int x) {
            return testing::contrastRatio(focused.pixelColor(x, middle), unfocused.pixelColor(x, middle)) >=
                   3;
        });
    if (!standsOut)
        return ::testing::AssertionFailure() << "the ring stands out from the control by less than 3:1";
    return ::testing::AssertionSuccess();
}

// Controls that show the keyboard focus: the one focused first and the one a click goes to (none where a
// click is not what reaches it).
struct Controls final {
    QWidget* focused = nullptr;
    QWidget* clicked = nullptr;
    // What draws the focused control's ring, when not the control itself: a text button whose text runs to
    // its edge leaves the ring to the widget it sits in, which draws it in the space around the button.
    QWidget* ringedBy = nullptr;
};

// Controls made in `host`, over the environment's model.
struct RingCase final {
    const char* name;
    std::function<Controls(testing::AppTestEnvironment& env, QWidget& host)> make;
};

void PrintTo(const RingCase& c, std::ostream* out) {
    *out << c.name;
}

template <typename Widget, typename... Arguments> Widget* add(QWidget& host, Arguments&&... arguments) {
    auto* widget = new Widget(std::forward<Arguments>(arguments)...);
    host.layout()->addWidget(widget);
    return widget;
}

class FocusRingTest : public ::testing::TestWithParam<RingCase> {
protected:
    void SetUp() override {
        env.makeModel();
        controls = GetParam().make(env, host);
        ASSERT_TRUE(controls.focused);
        host.resize(host.sizeHint().expandedTo(QSize(400, 60)));
        host.show();
        host.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
        // The window has seen focus moved by keys, as after a Tab.
        host.setAttribute(Qt::WA_KeyboardFocusChange);
    }

    // The control as it looks with the focus, then as it looks with the focus on a plain label beside it;
    // with `ringedBy`, the part of that widget around the control.
    std::pair<QImage, QImage> withAndWithoutFocus(QWidget* control, QWidget* ringedBy = nullptr) {
        EXPECT_TRUE(control->hasFocus());
        const auto picture = [control, ringedBy] {
            if (!ringedBy)
                return control->grab().toImage();
            const QRect around(control->mapTo(ringedBy, QPoint(0, 0)), control->size());
            return ringedBy->grab(around.adjusted(-6, -4, 6, 4) & ringedBy->rect()).toImage();
        };
        const QImage focused = picture();
        elsewhere->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        const QImage unfocused = picture();
        return {focused, unfocused};
    }

    testing::AppTestEnvironment env;
    struct Host final : QWidget {
        Host() { setLayout(new QHBoxLayout); }
    } host;
    // A plain control beside the ones tested, where the focus goes when it leaves them.
    QLabel* elsewhere = [this] {
        auto* label = add<QLabel>(host, QStringLiteral("elsewhere"));
        label->setFocusPolicy(Qt::ClickFocus);
        return label;
    }();
    Controls controls;
};

TEST_P(FocusRingTest, TheKeyboardFocusShowsTheAppsRing) {
    QWidget* control = controls.focused;
    control->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    const auto [focused, unfocused] = withAndWithoutFocus(control, controls.ringedBy);
    EXPECT_TRUE(showsTheAppsRing(focused, unfocused));
}

class ClickFocusTest : public FocusRingTest {};

TEST_P(ClickFocusTest, AClickTakesTheFocusAndItsRingAlong) {
    QWidget* before = controls.focused;
    QWidget* clicked = controls.clicked;
    ASSERT_TRUE(clicked);
    before->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QTest::mouseClick(clicked, Qt::LeftButton, {}, clicked->rect().center());
    QApplication::processEvents();
    EXPECT_TRUE(clicked->hasFocus());
    const QImage left = before->grab().toImage();
    const auto [focused, unfocused] = withAndWithoutFocus(clicked);
    EXPECT_TRUE(showsTheAppsRing(focused, unfocused));
    // The control chosen before shows no ring: it looks as it does with the focus elsewhere.
    EXPECT_EQ(testing::differingPixels(left, before->grab().toImage()), 0);
}

// The Sessions page's control named `name`, over a history of one stopped run: an empty history shows neither
// the filters nor the export menu.
QWidget* sessionsControl(testing::AppTestEnvironment& env, QWidget& host, const QString& name) {
    env.model->startFocus();
    env.model->stop();
    return buttonNamed(add<SessionsView>(host, *env.model, env.time), name);
}

// Controls that choose what they show: a click on one moves the focus to it.
const RingCase kChoosingControls[] = {
    RingCase{"SidebarRow",
             [](testing::AppTestEnvironment& env, QWidget& host) -> Controls {
                 auto* window = add<MainWindowView>(
                     host, *env.model, [](MainDestination) { return new QLabel; }, MainWindowView::Links{});
                 return {buttonNamed(window, QStringLiteral("Focus")),
                         buttonNamed(window, QStringLiteral("Insights"))};
             }},
    RingCase{"InsightsTab",
             [](testing::AppTestEnvironment&, QWidget& host) -> Controls {
                 auto* strip = add<PageTabStrip>(host, 24);
                 auto* overview = new PageTab(QStringLiteral("Overview"));
                 auto* achievements = new PageTab(QStringLiteral("Achievements"));
                 strip->addTab(overview);
                 strip->addTab(achievements);
                 return {overview, achievements};
             }},
    RingCase{"AchievementFilterHalf",
             [](testing::AppTestEnvironment&, QWidget& host) -> Controls {
                 auto* section = add<AchievementsSection>(host);
                 return {buttonNamed(section, QStringLiteral("All")),
                         buttonNamed(section, QStringLiteral("Discovered"))};
             }},
    RingCase{"SettingsTab",
             [](testing::AppTestEnvironment&, QWidget& host) -> Controls {
                 return {add<SettingsTabButton>(host, SettingsTab::timer),
                         add<SettingsTabButton>(host, SettingsTab::alerts)};
             }},
    RingCase{
        "AppearanceSegment",
        [](testing::AppTestEnvironment& env, QWidget& host) -> Controls {
            auto* page = add<GeneralSettingsPage>(host, *env.model);
            return {buttonNamed(page, QStringLiteral("System")), buttonNamed(page, QStringLiteral("Light"))};
        }},
};

const RingCase kOtherControls[] = {
    RingCase{
        "SettingsLink",
        [](testing::AppTestEnvironment&, QWidget& host) -> Controls {
            return {add<LinkButton>(host, QStringLiteral("Open System Settings"), std::nullopt, 13), nullptr};
        }},
    // A stock control, through the app's style.
    RingCase{"ToolButton",
             [](testing::AppTestEnvironment&, QWidget& host) -> Controls {
                 auto* button = add<QToolButton>(host);
                 button->setText(QStringLiteral("Open Focus"));
                 button->setAutoRaise(true);
                 return {button, nullptr};
             }},
    // The running timer's ring, which Tab reaches so its time can be read.
    RingCase{"RunningRing",
             [](testing::AppTestEnvironment&, QWidget& host) -> Controls {
                 auto* ring = add<PhaseRing>(host, 180);
                 ring->setState(0.5, TimerPhase::focus, QStringLiteral("12:30"), false, false);
                 ring->setFocusPolicy(Qt::TabFocus);
                 return {ring, nullptr};
             }},
    // The Sessions page's filter area takes its own ring, in the secondary ink.
    RingCase{"SessionsFilterMenu",
             [](testing::AppTestEnvironment&, QWidget& host) -> Controls {
                 return {add<HistoryFilter>(host, dateFilterMenu()), nullptr};
             }},
    RingCase{"SessionsExportMenu",
             [](testing::AppTestEnvironment& env, QWidget& host) -> Controls {
                 return {sessionsControl(env, host, QStringLiteral("Export")), nullptr};
             }},
    RingCase{"SessionsClearFilters",
             [](testing::AppTestEnvironment& env, QWidget& host) -> Controls {
                 return {sessionsControl(env, host, QStringLiteral("Clear filters")), nullptr};
             }},
    RingCase{"GoalStart",
             [](testing::AppTestEnvironment&, QWidget& host) -> Controls {
                 return {
                     add<PlainTextButton>(host, QStringLiteral("Start"), TypeScale::callout, IceSilver::ink),
                     nullptr};
             }},
    RingCase{"GoalGroupHeader",
             [](testing::AppTestEnvironment&, QWidget& host) -> Controls {
                 auto* header = add<DisclosureButton>(host);
                 header->setText(QStringLiteral("Earlier"));
                 return {header, nullptr};
             }},
    // "Open Focus" on the sidebar's running-timer card, ringed by the card.
    RingCase{"RunningCardOpenFocus", [](testing::AppTestEnvironment& env, QWidget& host) -> Controls {
                 env.model->startFocus();
                 env.model->setDestination(MainDestination::sessions);
                 auto* window = add<MainWindowView>(
                     host, *env.model, [](MainDestination) { return new QLabel; }, MainWindowView::Links{});
                 QWidget* open = buttonNamed(window, QStringLiteral("Open Focus"));
                 return {open, nullptr, open ? open->parentWidget() : nullptr};
             }}};

std::string caseName(const ::testing::TestParamInfo<RingCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Choosing, FocusRingTest, ::testing::ValuesIn(kChoosingControls), caseName);
INSTANTIATE_TEST_SUITE_P(Other, FocusRingTest, ::testing::ValuesIn(kOtherControls), caseName);
INSTANTIATE_TEST_SUITE_P(Choosing, ClickFocusTest, ::testing::ValuesIn(kChoosingControls), caseName);

} // namespace
} // namespace drevan
