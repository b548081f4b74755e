// Where the keyboard focus is shows by one ring, the app's own: an unbroken line in the action colour (in the
// action ink on a control filled in the action colour), on every control that paints itself, and only while
// the keyboard is in use: a key press shows it, a pointer press hides it, and focus the program moves after a
// key keeps it. On a control filled in the action colour it stands apart from the fill, changing the page
// around the control by 3:1 or more. A mouse click on a control that selects something (a sidebar row, a tab,
// a segment) takes the focus along, so the control chosen before keeps no ring and the new one has it once a
// key is pressed.

#include "DrevanApp/Theme/FocusRing.h"
#include "DrevanApp/Accessibility/AccessibleAnnouncements.h"
#include "DrevanApp/Accessibility/KeyboardUse.h"
#include "DrevanApp/Accessibility/TabList.h"
#include "DrevanApp/Editors/DailyGoalNumberField.h"
#include "DrevanApp/Editors/DailyGoalSettingsSection.h"
#include "DrevanApp/Editors/EditorParts.h"
#include "DrevanApp/Editors/ProjectPickerControl.h"
#include "DrevanApp/FocusPage/FocusPageWidgets.h"
#include "DrevanApp/FocusPage/GoalsColumn.h"
#include "DrevanApp/Insights/AchievementsSection.h"
#include "DrevanApp/Insights/PageTabs.h"
#include "DrevanApp/MainWindow/MainWindowView.h"
#include "DrevanApp/Sessions/HistoryFilter.h"
#include "DrevanApp/Sessions/SessionsView.h"
#include "DrevanApp/Settings/AlertsSettingsPage.h"
#include "DrevanApp/Settings/DestructiveButton.h"
#include "DrevanApp/Settings/GeneralSettingsPage.h"
#include "DrevanApp/Settings/SettingsView.h"
#include "DrevanApp/Theme/ControlParts.h"
#include "DrevanApp/Theme/LinkButton.h"
#include "DrevanApp/Theme/PhaseRing.h"
#include "DrevanApp/Theme/PrimaryButton.h"
#include "DrevanApp/Theme/SecondaryButton.h"
#include "DrevanApp/Theme/SegmentButton.h"
#include "DrevanApp/Theme/StepperButton.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/TimerPanel/ChooserGeometry.h"
#include "DrevanApp/TimerPanel/OptionChooser.h"
#include "DrevanApp/TimerPanel/PopoverComposer.h"
#include "DrevanApp/TimerPanel/TimerPopoverView.h"

#include "Support/AppTestEnvironment.h"
#include "Support/Pixels.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFocusFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegion>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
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

// The control and the room around it, as its window shows them: the ring is drawn over the window's content,
// around the control.
QImage around(const QWidget* control, int margin = 6) {
    QWidget* window = control->window();
    const QRect box(control->mapTo(window, QPoint(0, 0)), control->size());
    return window->grab(box.adjusted(-margin, -margin, margin, margin) & window->rect()).toImage();
}

// Controls that show the keyboard focus: the one focused first and the one a click goes to (none where a
// click is not what reaches it).
struct Controls final {
    QWidget* focused = nullptr;
    QWidget* clicked = nullptr;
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
        // The keyboard is in use, as after a Tab.
        QTest::keyClick(&host, Qt::Key_F13);
    }

    // The control as it looks with the focus, then as it looks with the focus on a plain label beside it.
    std::pair<QImage, QImage> withAndWithoutFocus(QWidget* control) {
        EXPECT_TRUE(control->hasFocus());
        const QImage focused = around(control);
        control->clearFocus();
        QApplication::processEvents();
        const QImage unfocused = around(control);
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
    const auto [focused, unfocused] = withAndWithoutFocus(control);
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
    const QImage left = around(before);
    const QImage byPointer = around(clicked);
    // A key pressed next shows the ring where the click put the focus.
    QTest::keyClick(&host, Qt::Key_F13);
    const auto [focused, unfocused] = withAndWithoutFocus(clicked);
    EXPECT_TRUE(showsTheAppsRing(focused, unfocused));
    // Before the key, the click showed no ring: the control looked as it does with the focus elsewhere.
    EXPECT_EQ(testing::differingPixels(byPointer, unfocused), 0);
    // The control chosen before shows no ring: it looks as it does with the focus elsewhere.
    EXPECT_EQ(testing::differingPixels(left, around(before)), 0);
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
                 auto* overview = new PageTab(QStringLiteral("Overview"));
                 auto* achievements = new PageTab(QStringLiteral("Achievements"));
                 auto* group = new QButtonGroup(&host);
                 group->addButton(overview);
                 group->addButton(achievements);
                 overview->setChecked(true);
                 host.layout()->addWidget(makePageTabStrip(24, {overview, achievements}));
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
    // The Sessions page's filter area, whose chrome is a field's.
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
                 return {buttonNamed(window, QStringLiteral("Open Focus")), nullptr};
             }}};

std::string caseName(const ::testing::TestParamInfo<RingCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Choosing, FocusRingTest, ::testing::ValuesIn(kChoosingControls), caseName);
INSTANTIATE_TEST_SUITE_P(Other, FocusRingTest, ::testing::ValuesIn(kOtherControls), caseName);
INSTANTIATE_TEST_SUITE_P(Choosing, ClickFocusTest, ::testing::ValuesIn(kChoosingControls), caseName);

// ---- The ring against the page, in both schemes ----

// A piece of page in one scheme with one control on it, the keyboard in use.
class Page final : public QWidget {
public:
    explicit Page(ColorScheme scheme) {
        setPalette(Theme::palette(scheme));
        setLayout(new QHBoxLayout);
        layout()->setContentsMargins(24, 24, 24, 24);
    }
    QColor fill() const { return Theme::color(IceSilver::canvas, this); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), fill()); }
};

// A control that shows its focus by a ring and, when the ring belongs outside its fill (a control filled in a
// colour of its own), how far inside the control its fill lies; none for a ring that may lie anywhere on it.
struct PaintedControl final {
    QWidget* control = nullptr;
    std::optional<QMargins> fillInset;
};

struct PaintedCase final {
    const char* name;
    std::function<PaintedControl(testing::AppTestEnvironment& env, Page& page)> make;
};

void PrintTo(const PaintedCase& c, std::ostream* out) {
    *out << c.name;
}

PaintedControl primary(Page& page, const char* title) {
    auto* button = add<PrimaryButton>(page, QString::fromUtf8(title));
    button->setFixedWidth(220);
    return {button, QMargins(PrimaryButton::kSideMargin, PrimaryButton::kTopMargin,
                             PrimaryButton::kSideMargin, PrimaryButton::kBottomMargin)};
}

const PaintedCase kPaintedControls[] = {
    {"StartFocus", [](testing::AppTestEnvironment&, Page& page) { return primary(page, "Start focus"); }},
    {"GetStarted", [](testing::AppTestEnvironment&, Page& page) { return primary(page, "Get started"); }},
    {"AddGoal",
     [](testing::AppTestEnvironment& env, Page& page) -> PaintedControl {
         auto* column = add<GoalsColumn>(page, *env.model);
         // Padded as in the wide layout, where the column draws the ring in its padding.
         column->setPadding(20);
         // Something to add: the button takes the focus only then.
         column->titleField()->setText(QStringLiteral("Draft the report"));
         return {column->addButton(), QMargins()};
     }},
    // In the narrow page the column has no padding of its own; the ring still shows whole.
    {"AddGoalNarrow",
     [](testing::AppTestEnvironment& env, Page& page) -> PaintedControl {
         auto* column = add<GoalsColumn>(page, *env.model);
         column->setPadding(0);
         column->titleField()->setText(QStringLiteral("Draft the report"));
         return {column->addButton(), QMargins()};
     }},
    // The chosen half of a two-way switch is filled in the action colour: its ring shows on the page around
    // the switch, not on the fill.
    {"ChosenSegment",
     [](testing::AppTestEnvironment&, Page& page) -> PaintedControl {
         auto* half = add<SegmentButton>(page, QStringLiteral("Active (3)"), SegmentButton::End::leading);
         half->setChecked(true);
         return {half, std::nullopt};
     }},
    {"OtherSegment",
     [](testing::AppTestEnvironment&, Page& page) -> PaintedControl {
         return {add<SegmentButton>(page, QStringLiteral("Archived (1)"), SegmentButton::End::trailing),
                 std::nullopt};
     }},
    {"AchievementFilterAll",
     [](testing::AppTestEnvironment&, Page& page) -> PaintedControl {
         return {buttonNamed(add<AchievementsSection>(page), QStringLiteral("All")), std::nullopt};
     }},
    {"SecondaryButton",
     [](testing::AppTestEnvironment&, Page& page) -> PaintedControl {
         return {add<SecondaryButton>(page, QStringLiteral("Skip"), 8), {}};
     }},
    {"DestructiveButton",
     [](testing::AppTestEnvironment&, Page& page) -> PaintedControl {
         return {add<DestructiveButton>(page, QStringLiteral("Clear History")), {}};
     }},
    {"StepperHalf",
     [](testing::AppTestEnvironment&, Page& page) -> PaintedControl {
         return {add<StepperButton>(page, true), {}};
     }},
    {"SessionsPerDayStepper",
     [](testing::AppTestEnvironment&, Page& page) -> PaintedControl {
         auto* field =
             add<DailyGoalNumberField>(page, QStringLiteral("2"), QStringLiteral("Sessions per day"));
         return {field->stepper(), {}};
     }},
    {"DailyGoalSwitch",
     [](testing::AppTestEnvironment&, Page& page) -> PaintedControl {
         return {add<LabelledSwitch>(page, QStringLiteral("Daily session goal")), {}};
     }},
    {"SettingsTab",
     [](testing::AppTestEnvironment&, Page& page) -> PaintedControl {
         return {add<SettingsTabButton>(page, SettingsTab::timer), {}};
     }},
    {"ChosenSettingsTab",
     [](testing::AppTestEnvironment&, Page& page) -> PaintedControl {
         auto* tab = add<SettingsTabButton>(page, SettingsTab::general);
         tab->setSelected(true);
         return {tab, QMargins(kFocusRingOutset, kFocusRingOutset, kFocusRingOutset, kFocusRingOutset)};
     }},
    // Stock controls, through the app's style.
    {"PushButton",
     [](testing::AppTestEnvironment&, Page& page) -> PaintedControl {
         return {add<QPushButton>(page, QStringLiteral("Copy configuration")), {}};
     }},
    {"TextField",
     [](testing::AppTestEnvironment&, Page& page) -> PaintedControl {
         return {add<QLineEdit>(page, QStringLiteral("Draft the report")), {}};
     }},
    {"SessionsFilterMenu",
     [](testing::AppTestEnvironment&, Page& page) -> PaintedControl {
         return {add<HistoryFilter>(page, dateFilterMenu()), {}};
     }},
    {"ProjectPicker",
     [](testing::AppTestEnvironment& env, Page& page) -> PaintedControl {
         return {add<ProjectPickerControl>(page, *env.model, QStringLiteral("None")), {}};
     }},
    {"GoalMenuButton",
     [](testing::AppTestEnvironment&, Page& page) -> PaintedControl {
         return {add<EllipsisMenuButton>(page), {}};
     }},
    {"ColorSwatch",
     [](testing::AppTestEnvironment&, Page& page) -> PaintedControl {
         const int room = kFocusRingOutset;
         return {add<ColorSwatch>(page, ProjectColor::mint), QMargins(room, room, room, room)};
     }},
};

class RingAgainstThePageTest : public ::testing::TestWithParam<std::tuple<PaintedCase, ColorScheme>> {
protected:
    void SetUp() override {
        // The scheme the whole app is in, as there: a control with a style sheet takes the app's palette.
        QApplication::setPalette(Theme::palette(std::get<1>(GetParam())));
        env.makeModel();
        made = std::get<0>(GetParam()).make(env, page);
        ASSERT_TRUE(made.control);
        made.control->setFocusPolicy(Qt::StrongFocus);
        elsewhere->setFocusPolicy(Qt::StrongFocus);
        page.show();
        page.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
        QTest::keyClick(&page, Qt::Key_F13);
        ASSERT_TRUE(keyboardInUse());
    }

    void TearDown() override { QApplication::setPalette(Theme::palette(ColorScheme::light)); }

    // The control and the page around it, as a picture of the page.
    QImage picture() {
        QApplication::processEvents();
        const QRect around(made.control->mapTo(&page, QPoint(0, 0)), made.control->size());
        return page.grab(around.adjusted(-6, -6, 6, 6)).toImage();
    }

    testing::AppTestEnvironment env;
    Page page{std::get<1>(GetParam())};
    QLabel* elsewhere = add<QLabel>(page, QStringLiteral("elsewhere"));
    PaintedControl made;
};

// Where the ring meets the page: the ring changes the pixels there by 3:1 or more, focused against unfocused.
// On a filled control only the page around the fill counts: a ring hugging the fill reads as its border.
TEST_P(RingAgainstThePageTest, TheRingChangesThePageAroundTheControl) {
    made.control->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(made.control->hasFocus());
    const QImage focused = picture();
    made.control->clearFocus();
    const QImage unfocused = picture();
    const QPoint origin(6, 6);
    if (!made.fillInset) {
        // Where the control shows the page or a fill within a shade of it: a ring over a fill of the
        // control's own reads as that fill's edge.
        double change = 1;
        for (int y = 0; y < focused.height(); ++y)
            for (int x = 0; x < focused.width(); ++x)
                if (testing::contrastRatio(unfocused.pixelColor(x, y), page.fill()) < 3)
                    change = std::max(
                        change, testing::contrastRatio(unfocused.pixelColor(x, y), focused.pixelColor(x, y)));
        EXPECT_GE(change, 3);
        return;
    }
    // The band the ring may take around the fill, side by side: left, right, above, below.
    const QRect fill = QRect(origin, made.control->size()).marginsRemoved(*made.fillInset);
    const int room = kFocusRingOutset;
    const QRect whole = fill.adjusted(-room, -room, room, room);
    const QRect bands[] = {
        QRect(QPoint(whole.left(), fill.top()), QPoint(fill.left() - 1, fill.bottom())),
        QRect(QPoint(fill.right() + 1, fill.top()), QPoint(whole.right(), fill.bottom())),
        QRect(QPoint(fill.center().x() - 2, whole.top()), QPoint(fill.center().x() + 2, fill.top() - 1)),
        QRect(QPoint(fill.center().x() - 2, fill.bottom() + 1),
              QPoint(fill.center().x() + 2, whole.bottom()))};
    for (const QRect& band : bands)
        EXPECT_GE(testing::strongestChange(unfocused, focused, band), 3)
            << "beside the fill at " << band.x() << "," << band.y();
    // Apart from the fill: a line of the page's own colour runs between the two on every side.
    const int middle = fill.center().y();
    bool gap = false;
    for (int x = whole.left(); x < fill.left(); ++x)
        gap = gap || testing::contrastRatio(focused.pixelColor(x, middle), page.fill()) < 1.1;
    EXPECT_TRUE(gap) << "no gap of the page between the ring and the fill";
}

std::string paintedCaseName(const ::testing::TestParamInfo<std::tuple<PaintedCase, ColorScheme>>& info) {
    return std::string(std::get<0>(info.param).name) +
           (std::get<1>(info.param) == ColorScheme::dark ? "Dark" : "Light");
}

INSTANTIATE_TEST_SUITE_P(Schemes, RingAgainstThePageTest,
                         ::testing::Combine(::testing::ValuesIn(kPaintedControls),
                                            ::testing::Values(ColorScheme::light, ColorScheme::dark)),
                         paintedCaseName);

// The focused tab never looks chosen: the chosen tab's fill stands out from a focused one's by 3:1 or more.
TEST(SettingsTabLookTest, TheFocusedTabDoesNotLookChosen) {
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        Page page(scheme);
        auto* chosen = add<SettingsTabButton>(page, SettingsTab::general);
        chosen->setSelected(true);
        auto* focused = add<SettingsTabButton>(page, SettingsTab::timer);
        page.show();
        page.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
        QTest::keyClick(&page, Qt::Key_F13);
        focused->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        const QImage image = page.grab().toImage();
        const auto middle = [&](QWidget* tab) {
            const QRect box(tab->mapTo(&page, QPoint(0, 0)), tab->size());
            return testing::dominantColor(image, box.adjusted(4, 4, -4, -4));
        };
        EXPECT_GE(testing::contrastRatio(middle(chosen), middle(focused)), 3)
            << (scheme == ColorScheme::dark ? "dark" : "light");
    }
}

// A focused half of a two-way switch never looks chosen: its middle keeps the unchosen half's fill, which
// stands out from the chosen one's by 3:1 or more.
TEST(SegmentLookTest, TheFocusedHalfDoesNotLookChosen) {
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        Page page(scheme);
        auto* chosen = add<SegmentButton>(page, QStringLiteral("All"), SegmentButton::End::leading);
        auto* focused = add<SegmentButton>(page, QStringLiteral("Discovered"), SegmentButton::End::trailing);
        page.layout()->setSpacing(0);
        chosen->setChecked(true);
        focused->setFocusPolicy(Qt::StrongFocus);
        page.show();
        page.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
        QTest::keyClick(&page, Qt::Key_F13);
        focused->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        const QImage image = page.grab().toImage();
        const auto middle = [&](QWidget* half) {
            const QRect box(half->mapTo(&page, QPoint(0, 0)), half->size());
            return testing::dominantColor(image, box.adjusted(8, 8, -8, -8));
        };
        EXPECT_GE(testing::contrastRatio(middle(chosen), middle(focused)), 3)
            << (scheme == ColorScheme::dark ? "dark" : "light");
    }
}

// The ring round one half of a two-way switch or of a stepper closes where the halves meet: along that side
// it runs inside the focused half, standing out by 3:1 from what it is drawn on (the chosen half's action
// fill too), and leaves every pixel of the other half as it was.
TEST(HalfRingTest, TheFocusedHalfIsRingedWholeAndTheOtherHalfLeftAlone) {
    struct Case {
        const char* name;
        Qt::Orientation halves;                                   // side by side, or one above the other
        std::function<std::pair<QWidget*, QWidget*>(Page&)> make; // the focused half, the other half
    };
    const auto segments = [](bool chooseFocused) {
        return [chooseFocused](Page& page) -> std::pair<QWidget*, QWidget*> {
            auto* active =
                add<SegmentButton>(page, QStringLiteral("Active (3)"), SegmentButton::End::leading);
            auto* archived =
                add<SegmentButton>(page, QStringLiteral("Archived (1)"), SegmentButton::End::trailing);
            (chooseFocused ? active : archived)->setChecked(true);
            return {active, archived};
        };
    };
    const auto stepper = [](bool upper) {
        return [upper](Page& page) -> std::pair<QWidget*, QWidget*> {
            auto* column = new QWidget;
            auto* layout = new QVBoxLayout(column);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(0);
            auto* up = new StepperButton(true);
            auto* down = new StepperButton(false);
            layout->addWidget(up);
            layout->addWidget(down);
            page.layout()->addWidget(column);
            return upper ? std::pair<QWidget*, QWidget*>{up, down} : std::pair<QWidget*, QWidget*>{down, up};
        };
    };
    const Case cases[] = {
        {"the chosen half of a switch", Qt::Horizontal, segments(true)},
        {"the other half of a switch", Qt::Horizontal, segments(false)},
        {"a stepper's upper half", Qt::Vertical, stepper(true)},
        {"a stepper's lower half", Qt::Vertical, stepper(false)},
    };
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark})
        for (const Case& c : cases) {
            const std::string name =
                std::string(c.name) + (scheme == ColorScheme::dark ? " (dark)" : " (light)");
            Page page(scheme);
            page.layout()->setSpacing(0);
            const auto [focused, other] = c.make(page);
            focused->setFocusPolicy(Qt::StrongFocus);
            page.show();
            page.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&page)) << name;
            QTest::keyClick(&page, Qt::Key_F13);
            focused->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            ASSERT_TRUE(shownFocusRing()) << name;
            const QImage withRing = page.grab().toImage();
            focused->clearFocus();
            QApplication::processEvents();
            const QImage without = page.grab().toImage();
            const QRect otherBox(other->mapTo(&page, QPoint(0, 0)), other->size());
            EXPECT_EQ(testing::differingPixels(withRing.copy(otherBox), without.copy(otherBox), 0), 0)
                << name;
            // Along the side the halves meet, up to 4 px in from it, across the middle of that side.
            const QRect box(focused->mapTo(&page, QPoint(0, 0)), focused->size());
            QRect seam;
            if (c.halves == Qt::Horizontal) {
                const int x = otherBox.left() > box.left() ? box.right() - 3 : box.left();
                seam = QRect(x, box.center().y() - 2, 4, 5);
            } else {
                const int y = otherBox.top() > box.top() ? box.bottom() - 3 : box.top();
                seam = QRect(box.center().x() - 2, y, 5, 4);
            }
            EXPECT_GE(testing::strongestChange(without, withRing, seam), 3) << name;
        }
}

// ---- When the ring shows ----

// Two buttons in a window; a click on the first moves the focus to the second, as Return on "Start focus"
// moves it to "Stop".
class FocusRingRuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.setLayout(new QHBoxLayout);
        window.layout()->addWidget(first);
        window.layout()->addWidget(second);
        window.layout()->setContentsMargins(30, 30, 30, 30);
        QObject::connect(first, &QAbstractButton::clicked, second, [this] { second->setFocus(); });
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // A press of the pointer on the window's empty margin: nothing has shown a ring yet.
        QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(5, 5));
    }

    // How `button` and the room around it look now.
    QImage look(QWidget* button) {
        QApplication::processEvents();
        return around(button);
    }

    QWidget window;
    SecondaryButton* first = new SecondaryButton(QStringLiteral("Start focus"), 8);
    SecondaryButton* second = new SecondaryButton(QStringLiteral("Stop"), 8);
};

// Counts the paint events a widget gets.
class PaintCounter final : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

TEST_F(FocusRingRuleTest, AKeyShowsTheRingAndAPointerPressHidesIt) {
    first->setFocus(Qt::OtherFocusReason);
    const QImage plain = look(first);
    EXPECT_FALSE(showsFocusRing(first));

    QTest::keyClick(&window, Qt::Key_F13);
    EXPECT_TRUE(keyboardInUse());
    EXPECT_TRUE(showsFocusRing(first));
    // The window's layer that draws the ring paints it by itself, as the flip shows or hides it.
    auto* layer = window.findChild<QFocusFrame*>();
    ASSERT_TRUE(layer);
    PaintCounter paints(layer);
    QApplication::processEvents();
    EXPECT_GT(paints.count, 0);
    EXPECT_TRUE(showsTheAppsRing(look(first), plain));

    // Hidden, the layer covers nothing: what it covered is painted again without it.
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(keyboardInUse());
    EXPECT_TRUE(first->hasFocus());
    EXPECT_TRUE(layer->geometry().isEmpty());
    EXPECT_EQ(testing::differingPixels(look(first), plain), 0);
}

// A modifier held for a click, or a lock key switched, is no use of the keyboard.
TEST_F(FocusRingRuleTest, AModifierAloneLeavesTheRingHidden) {
    first->setFocus(Qt::OtherFocusReason);
    for (const Qt::Key key : {Qt::Key_Control, Qt::Key_Shift, Qt::Key_CapsLock, Qt::Key_NumLock})
        QTest::keyClick(&window, key);
    EXPECT_FALSE(showsFocusRing(first));
}

// Space on the first button moves the focus to the second by program: the ring goes along.
TEST_F(FocusRingRuleTest, FocusMovedByTheProgramAfterAKeyKeepsTheRing) {
    first->setFocus(Qt::OtherFocusReason);
    const QImage unfocused = look(second);
    QTest::keyClick(first, Qt::Key_Space);
    ASSERT_TRUE(second->hasFocus());
    EXPECT_TRUE(showsFocusRing(second));
    EXPECT_TRUE(showsTheAppsRing(look(second), unfocused));
}

// A click on the first button moves the focus the same way, and no ring shows.
TEST_F(FocusRingRuleTest, FocusMovedByTheProgramAfterAClickShowsNoRing) {
    const QImage unfocused = look(second);
    QTest::mouseClick(first, Qt::LeftButton, {}, first->rect().center());
    ASSERT_TRUE(second->hasFocus());
    EXPECT_FALSE(showsFocusRing(second));
    EXPECT_EQ(testing::differingPixels(look(second), unfocused), 0);
}

// Stock controls follow the same rule through the app's style.
TEST_F(FocusRingRuleTest, AStockControlFollowsTheSameRule) {
    auto* tool = new QToolButton;
    tool->setText(QStringLiteral("Open Focus"));
    tool->setAutoRaise(true);
    tool->setFocusPolicy(Qt::StrongFocus);
    window.layout()->addWidget(tool);
    QApplication::processEvents();
    const QImage unfocused = look(tool);
    tool->setFocus(Qt::TabFocusReason);
    // Focus moved as Tab moves it, with no key pressed: Qt would mark the window, the app's rule does not.
    EXPECT_EQ(testing::differingPixels(look(tool), unfocused), 0);
    QTest::keyClick(&window, Qt::Key_F13);
    EXPECT_TRUE(showsTheAppsRing(look(tool), unfocused));
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(testing::differingPixels(look(tool), unfocused), 0);
}

// The timer panel opened by a click opens with the focus on its duration ring and shows no ring there; a key
// pressed next shows it.
TEST(FocusRingPanelTest, ThePanelOpenedByAClickShowsNoRingUntilAKey) {
    testing::AppTestEnvironment env;
    AppModel& model = env.makeModel();
    QWidget tray;
    tray.resize(40, 24);
    tray.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tray));
    QTest::mouseClick(&tray, Qt::LeftButton, {}, QPoint(20, 12));
    TimerPopoverView panel(model, env.windows);
    panel.show();
    panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    QApplication::processEvents();
    QWidget* focused = QApplication::focusWidget();
    ASSERT_TRUE(focused);
    ASSERT_TRUE(panel.isAncestorOf(focused));
    EXPECT_FALSE(showsFocusRing(focused));
    const QImage byPointer = around(focused);
    QTest::keyClick(&panel, Qt::Key_F13);
    ASSERT_TRUE(focused->hasFocus());
    EXPECT_TRUE(showsFocusRing(focused));
    EXPECT_GT(testing::differingPixels(byPointer, around(focused)), 0);
}

// ---- One ring for the whole app, drawn over each window ----

// The ring's pixels around a control: those of its window's picture that change by 3:1 or more when the
// focus comes, in each of several pictures taken with the focus there (a field's caret blinks out of some).
int ringPixels(QWidget* control, QWidget* focus) {
    focus->clearFocus();
    QApplication::processEvents();
    const QImage unfocused = around(control);
    focus->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    std::vector<bool> changed(std::size_t(unfocused.width() * unfocused.height()), true);
    for (int picture = 0; picture < 3; ++picture) {
        const QImage focused = around(control);
        EXPECT_EQ(focused.size(), unfocused.size());
        for (int y = 0; y < unfocused.height(); ++y)
            for (int x = 0; x < unfocused.width(); ++x)
                if (testing::contrastRatio(focused.pixelColor(x, y), unfocused.pixelColor(x, y)) < 3)
                    changed[std::size_t(y * unfocused.width() + x)] = false;
        // The caret shows and hides as the field's blink timer goes.
        if (auto* field = qobject_cast<QLineEdit*>(focus))
            field->setCursorPosition(picture % 2 == 0 ? field->text().size() : 0);
    }
    return int(std::count(changed.begin(), changed.end(), true));
}

struct FieldCase final {
    const char* name;
    // The control whose box the ring goes around, and the widget that takes the focus in it.
    std::function<std::pair<QWidget*, QWidget*>(testing::AppTestEnvironment& env, QWidget& host)> make;
};

void PrintTo(const FieldCase& c, std::ostream* out) {
    *out << c.name;
}

class RingAroundTheBoxTest : public ::testing::TestWithParam<FieldCase> {};

// Typing goes to a text field whether the keyboard is in use or not: its ring shows at once, around its
// frame, and is a line of at least as many pixels as the frame's edge; so is a slider's, around its track.
TEST_P(RingAroundTheBoxTest, TheRingRunsRoundTheWholeBox) {
    testing::AppTestEnvironment env;
    env.makeModel();
    QWidget host;
    host.setPalette(Theme::palette(ColorScheme::light));
    host.setLayout(new QVBoxLayout);
    host.layout()->setContentsMargins(24, 24, 24, 24);
    const auto [box, focus] = GetParam().make(env, host);
    ASSERT_TRUE(box);
    ASSERT_TRUE(focus);
    host.resize(host.sizeHint().expandedTo(QSize(500, 120)));
    host.show();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    const bool typing = qobject_cast<QLineEdit*>(focus) != nullptr;
    if (!typing)
        QTest::keyClick(&host, Qt::Key_F13);
    else
        setKeyboardInUse(false);
    const int pixels = ringPixels(box, focus);
    const auto shown = shownFocusRing();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->box, QRectF(QRect(box->mapTo(&host, QPoint(0, 0)), box->size())));
    const int perimeter = 2 * (box->width() + box->height());
    EXPECT_GE(pixels, perimeter);
}

QWidget* named(QWidget* root, const QString& name) {
    for (auto* widget : root->findChildren<QWidget*>())
        if (widget->accessibleName() == name && widget->isVisibleTo(root))
            return widget;
    return nullptr;
}

const FieldCase kFieldCases[] = {
    {"AddGoalField",
     [](testing::AppTestEnvironment& env, QWidget& host) -> std::pair<QWidget*, QWidget*> {
         auto* column = add<GoalsColumn>(host, *env.model);
         QLineEdit* field = column->titleField();
         return {field->parentWidget(), field};
     }},
    {"SessionsSearch",
     [](testing::AppTestEnvironment& env, QWidget& host) -> std::pair<QWidget*, QWidget*> {
         env.model->startFocus();
         env.model->stop();
         QWidget* field =
             named(add<SessionsView>(host, *env.model, env.time), QStringLiteral("Search goals or projects"));
         return {field ? field->parentWidget() : nullptr, field};
     }},
    {"VolumeSlider",
     [](testing::AppTestEnvironment& env, QWidget& host) -> std::pair<QWidget*, QWidget*> {
         auto* page = add<AlertsSettingsPage>(host, *env.model, QStringList{QStringLiteral("Glass")});
         auto* slider = page->findChild<QSlider*>();
         return {slider, slider};
     }},
};

INSTANTIATE_TEST_SUITE_P(Boxes, RingAroundTheBoxTest, ::testing::ValuesIn(kFieldCases),
                         [](const ::testing::TestParamInfo<FieldCase>& info) { return info.param.name; });

// Records what is painted again in a window, in its coordinates.
class PaintedRegion final : public QObject {
public:
    explicit PaintedRegion(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
    ~PaintedRegion() override { qApp->removeEventFilter(this); }
    QRegion region;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->window() == window_)
                region += static_cast<QPaintEvent*>(event)->region().translated(
                    widget->mapTo(window_, QPoint(0, 0)));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* window_;
};

QRegion regionOf(const std::vector<QRect>& area) {
    QRegion region;
    for (const QRect& band : area)
        region += band;
    return region;
}

class OneRingTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.setPalette(Theme::palette(ColorScheme::light));
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(30, 30, 30, 30);
        column->setSpacing(12);
        column->addWidget(first);
        column->addWidget(field);
        column->addWidget(second);
        column->addWidget(far);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_F13);
        ASSERT_TRUE(keyboardInUse());
    }

    QRect boxOf(QWidget* control) const {
        return QRect(control->mapTo(&window, QPoint(0, 0)), control->size());
    }

    QWidget window;
    SecondaryButton* first = new SecondaryButton(QStringLiteral("Start focus"), 8);
    QLineEdit* field = new QLineEdit(QStringLiteral("Draft the report"));
    SecondaryButton* second = new SecondaryButton(QStringLiteral("Skip"), 8);
    QLabel* far = new QLabel(QStringLiteral("A label far from both"));
};

// The ring goes where the focus goes, in whichever window has it: Tab moves it from control to control, a
// sheet over the window takes it, a pointer press hides it, and a text field shows it whenever it has the
// focus.
TEST_F(OneRingTest, TheRingFollowsTheFocusAcrossControlsAndWindows) {
    first->setFocus(Qt::TabFocusReason);
    const auto onFirst = shownFocusRing();
    ASSERT_TRUE(onFirst);
    EXPECT_EQ(onFirst->window, &window);
    EXPECT_EQ(onFirst->control, first);
    EXPECT_EQ(onFirst->box, QRectF(boxOf(first)));

    QTest::keyClick(&window, Qt::Key_Tab);
    ASSERT_TRUE(field->hasFocus());
    ASSERT_TRUE(shownFocusRing());
    EXPECT_EQ(shownFocusRing()->control, field);
    EXPECT_FALSE(showsFocusRing(first));

    QDialog sheet(&window);
    sheet.setPalette(Theme::palette(ColorScheme::light));
    auto* ok = new QPushButton(QStringLiteral("OK"), &sheet);
    auto* sheetColumn = new QVBoxLayout(&sheet);
    sheetColumn->setContentsMargins(20, 20, 20, 20);
    sheetColumn->addWidget(ok);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    QApplication::setActiveWindow(&sheet);
    // The sheet gives its first control the focus as it opens; pictured first without it.
    ok->clearFocus();
    const QImage plain = around(ok);
    ok->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(shownFocusRing());
    EXPECT_EQ(shownFocusRing()->window, &sheet);
    EXPECT_TRUE(showsTheAppsRing(around(ok), plain));

    QTest::mouseClick(&sheet, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_FALSE(keyboardInUse());
    ASSERT_TRUE(ok->hasFocus());
    EXPECT_FALSE(shownFocusRing());
    EXPECT_EQ(testing::differingPixels(around(ok), plain), 0);

    sheet.close();
    QApplication::setActiveWindow(&window);
    field->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(field->hasFocus());
    ASSERT_TRUE(shownFocusRing());
    EXPECT_EQ(shownFocusRing()->control, field);
}

// A control whose focus is a part of it is ringed whole (a spin box round its field); a row of buttons that
// passes its focus on to one of them (an alert's button box) rings that button, not the row.
TEST_F(OneRingTest, TheRingGoesRoundTheControlTheFocusedPartBelongsTo) {
    auto* spin = new QSpinBox;
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    window.layout()->addWidget(spin);
    window.layout()->addWidget(buttons);
    QApplication::processEvents();
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    buttons->setFocusProxy(ok);
    struct Case {
        const char* name;
        QWidget* focus;
        QWidget* control;
    };
    for (const Case& c : {
             Case{"a spin box's field", spin->findChild<QLineEdit*>(), spin},
             Case{"a button box's button", ok, ok},
         }) {
        ASSERT_NE(c.focus, nullptr) << c.name;
        c.focus->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        const auto shown = shownFocusRing();
        ASSERT_TRUE(shown) << c.name;
        EXPECT_EQ(shown->control, c.control) << c.name;
        EXPECT_EQ(shown->box, QRectF(boxOf(c.control))) << c.name;
    }
}

// A focus change paints again the ring that goes and the one that comes, and the two controls, which
// repaint themselves as their focus changes: nothing else of the window.
TEST_F(OneRingTest, AFocusChangeRepaintsOnlyTheTwoRings) {
    first->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    const auto before = shownFocusRing();
    ASSERT_TRUE(before);
    PaintedRegion painted(&window);
    second->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    const auto after = shownFocusRing();
    ASSERT_TRUE(after);
    const QRegion allowed =
        regionOf(before->area) + regionOf(after->area) + QRegion(boxOf(first)) + QRegion(boxOf(second));
    EXPECT_TRUE(painted.region.subtracted(allowed).isEmpty())
        << "painted outside the rings: " << painted.region.subtracted(allowed).boundingRect().x() << ","
        << painted.region.subtracted(allowed).boundingRect().y();
    EXPECT_TRUE(painted.region.intersects(regionOf(before->area)));
    EXPECT_TRUE(painted.region.intersects(regionOf(after->area)));
    EXPECT_FALSE(painted.region.intersects(boxOf(field)));
    EXPECT_FALSE(painted.region.intersects(boxOf(far)));
}

// In an area that scrolls, the ring shows only where the control shows: never over what lies above the
// area, and it follows the control as the area scrolls.
TEST(ScrolledRingTest, TheRingShowsOnlyInsideTheScrollArea) {
    QWidget window;
    window.setPalette(Theme::palette(ColorScheme::light));
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QLabel(QStringLiteral("Header over the area"));
    header->setFixedHeight(40);
    column->addWidget(header);
    auto* area = new QScrollArea;
    area->setFixedHeight(120);
    area->setWidgetResizable(true);
    auto* content = new QWidget;
    auto* list = new QVBoxLayout(content);
    list->setContentsMargins(20, 20, 20, 20);
    std::vector<SecondaryButton*> buttons;
    for (int i = 0; i < 8; ++i) {
        buttons.push_back(new SecondaryButton(QStringLiteral("Row %1").arg(i), 8));
        list->addWidget(buttons.back());
    }
    area->setWidget(content);
    column->addWidget(area);
    window.resize(300, 160);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_F13);
    // The row half under the area's top edge.
    SecondaryButton* row = buttons[3];
    area->verticalScrollBar()->setValue(row->y() + row->height() / 2);
    QApplication::processEvents();
    row->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    const auto shown = shownFocusRing();
    ASSERT_TRUE(shown);
    const QRect viewport(area->viewport()->mapTo(&window, QPoint(0, 0)), area->viewport()->size());
    EXPECT_EQ(shown->visible, viewport);
    for (const QRect& band : shown->area)
        EXPECT_TRUE(viewport.contains(band));
    const QImage headerFocused = window.grab(header->geometry()).toImage();
    // Scrolled by 10, the ring goes along.
    const QRectF box = shown->box;
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->value() - 10);
    ASSERT_TRUE(shownFocusRing());
    EXPECT_EQ(shownFocusRing()->box, box.translated(0, 10));
    row->clearFocus();
    QApplication::processEvents();
    EXPECT_EQ(testing::differingPixels(window.grab(header->geometry()).toImage(), headerFocused), 0);
}

// ---- The ring under a drop-down ----

// Which comes first: the ring round the control the drop-down will cover (ring), the ring on another
// control with the focus moving under the open drop-down after (ringElsewhere), or the drop-down, opened
// before the window ever showed a ring (dropDown).
struct DropDownCase final {
    const char* name;
    enum class First { ring, ringElsewhere, dropDown } first;
};

void PrintTo(const DropDownCase& c, std::ostream* out) {
    *out << c.name;
}

// A page with the Goal row's button, "Start focus" under it and "Skip" further down, and the goal chooser's
// drop-down as its owner hangs it under the row: over the controls below, and over the ring of the one that
// has the focus.
class DropDownRingTest : public ::testing::TestWithParam<DropDownCase> {
protected:
    void SetUp() override {
        AppModel& model = env.makeModel();
        for (const char* title : {"Read paper", "Refactor parser", "Review PR", "Write report"}) {
            model.createGoal(QString::fromLatin1(title), std::nullopt, std::nullopt, false);
            env.time.advance(1);
        }
        composer = std::make_unique<PopoverComposer>(model);
        composer->begin(ComposerEditor::goal);
        window.setPalette(Theme::palette(ColorScheme::light));
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(24, 24, 24, 24);
        column->setSpacing(16);
        column->addWidget(row);
        column->addWidget(under);
        column->addWidget(far);
        column->addStretch();
        window.resize(360, 340);
        setKeyboardInUse(false);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QWidget* focused = QApplication::focusWidget();
        if (focused)
            focused->clearFocus();
        QApplication::processEvents();
        plain = window.grab().toImage();
    }

    // Opens the drop-down under the row, as its owner does: placed, shown and raised over the page.
    void open() {
        if (!chooser) {
            chooser = new OptionChooser(*composer, &window);
            chooser->reloadRows();
        }
        const ChooserPlacement placement = chooserPlacement(
            {ChooserRoom{0, 300}, int(composer->options().size()), false, composer->showsCreation(), true});
        chooser->place(placement);
        chooser->setGeometry(dropdownRect(QRectF(row->geometry()), placement).toRect());
        chooser->show();
        chooser->raise();
        QApplication::processEvents();
    }

    // The keyboard in use (as after a Tab), and the focus on `control`.
    void focusByKey(QWidget* control) {
        QTest::keyClick(&window, Qt::Key_F13);
        control->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }

    // The pixels of `area` that `picture` changes from the plain page by 3:1 or more: the ring's.
    int changedPixels(const QImage& picture, const QRect& area) const {
        int changed = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                changed += testing::contrastRatio(picture.pixelColor(x, y), plain.pixelColor(x, y)) >= 3;
        return changed;
    }

    static std::string describe(const QRect& rect) {
        return std::to_string(rect.width()) + "x" + std::to_string(rect.height()) + " at " +
               std::to_string(rect.x()) + "," + std::to_string(rect.y());
    }

    testing::AppTestEnvironment env;
    std::unique_ptr<PopoverComposer> composer;
    QWidget window;
    SecondaryButton* row = new SecondaryButton(QStringLiteral("Goal, optional"), 8);
    SecondaryButton* under = new SecondaryButton(QStringLiteral("Start focus"), 8);
    SecondaryButton* far = new SecondaryButton(QStringLiteral("Skip"), 8);
    OptionChooser* chooser = nullptr;
    // The page as it shows with no drop-down and no ring.
    QImage plain;
};

// Where the ring of the control under the open drop-down would run across it, the window shows the
// drop-down's own pixels, whichever came first; beside the drop-down the ring shows. Once the drop-down
// closes, the ring shows there again.
TEST_P(DropDownRingTest, TheRingDoesNotDrawOverAnOpenDropDown) {
    switch (GetParam().first) {
    case DropDownCase::First::ring:
        focusByKey(under);
        open();
        break;
    case DropDownCase::First::ringElsewhere:
        focusByKey(far);
        open();
        focusByKey(under);
        break;
    case DropDownCase::First::dropDown:
        open();
        focusByKey(under);
        break;
    }
    const auto ring = shownFocusRing();
    ASSERT_TRUE(ring);
    ASSERT_EQ(ring->control, under);
    const QRect bounds = focusRingBounds(ring->box);
    const QRect overlap = bounds & chooser->geometry();
    ASSERT_FALSE(overlap.isEmpty()) << "the ring would not run across the drop-down";

    // The drop-down alone, as it paints itself: compared where it is opaque (its rounded corners let the page
    // and its shadow through).
    const QImage shown = window.grab().toImage();
    const QImage dropDown = chooser->grab().toImage();
    int compared = 0;
    int ringed = 0;
    for (int y = overlap.top(); y <= overlap.bottom(); ++y)
        for (int x = overlap.left(); x <= overlap.right(); ++x) {
            const QPoint inside = QPoint(x, y) - chooser->pos();
            if (dropDown.pixelColor(inside).alpha() < 255)
                continue;
            ++compared;
            if (!near(shown.pixelColor(x, y), dropDown.pixelColor(inside), 2))
                ++ringed;
        }
    std::cout << "ring " << describe(bounds) << ", drop-down " << describe(chooser->geometry()) << ": "
              << ringed << " of " << compared << " pixels under the ring changed\n";
    EXPECT_GE(compared, overlap.width()) << "too little of the drop-down under the ring to tell";
    EXPECT_EQ(ringed, 0) << "the ring draws over the drop-down";
    // Beside the drop-down, left of it, the ring shows.
    const QRect beside = bounds & QRect(0, 0, chooser->x(), window.height());
    EXPECT_GE(changedPixels(shown, beside), beside.height())
        << "no ring beside the drop-down in " << describe(beside);

    chooser->hide();
    QApplication::processEvents();
    ASSERT_TRUE(shownFocusRing());
    const int back = changedPixels(window.grab().toImage(), overlap);
    std::cout << "closed: " << back << " pixels of the ring where the drop-down was\n";
    EXPECT_GE(back, overlap.width()) << "the ring did not come back where the drop-down was";
}

INSTANTIATE_TEST_SUITE_P(
    Orders, DropDownRingTest,
    ::testing::Values(DropDownCase{"TheRingFirst", DropDownCase::First::ring},
                      DropDownCase{"TheFocusMovingUnderIt", DropDownCase::First::ringElsewhere},
                      DropDownCase{"TheDropDownBeforeAnyRing", DropDownCase::First::dropDown}),
    [](const ::testing::TestParamInfo<DropDownCase>& info) { return std::string(info.param.name); });

// Whether a menu opens on its first item follows the same rule as the ring: a modifier pressed alone after
// a click is no use of the keyboard.
TEST(KeyboardUseTest, AMenuAfterAClickAndAModifierOpensOnNoItem) {
    QWidget window;
    window.resize(200, 100);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(&window, Qt::Key_Control);
    EXPECT_FALSE(keyboardInUse());
    AccessibleAnnouncements::install();
    QMenu menu(&window);
    menu.addAction(QStringLiteral("First"));
    menu.popup(window.mapToGlobal(QPoint(10, 10)));
    QApplication::processEvents();
    EXPECT_EQ(menu.activeAction(), nullptr);
    menu.close();
}


// One rule for which controls take typing (their ring shows whenever they have the focus, and a sheet opens
// on the first of them): text and number fields and text areas the user can edit, and nothing else.
TEST(TakesTypingTest, FieldsTheUserCanEditAndNothingElse) {
    QLineEdit line;
    QLineEdit readOnlyLine;
    readOnlyLine.setReadOnly(true);
    QSpinBox spin;
    QSpinBox readOnlySpin;
    readOnlySpin.setReadOnly(true);
    QTextEdit text;
    QTextEdit readOnlyText;
    readOnlyText.setReadOnly(true);
    QPlainTextEdit plain;
    QPushButton button(QStringLiteral("Save"));
    QSlider slider;
    const struct {
        const char* name;
        const QWidget* widget;
        bool takesTyping;
    } cases[] = {
        {"text field", &line, true},
        {"read-only text field", &readOnlyLine, false},
        {"number field", &spin, true},
        {"read-only number field", &readOnlySpin, false},
        {"text area", &text, true},
        {"read-only text area", &readOnlyText, false},
        {"plain text area", &plain, true},
        {"button", &button, false},
        {"slider", &slider, false},
        {"nothing", nullptr, false},
    };
    for (const auto& control : cases)
        EXPECT_EQ(takesTyping(control.widget), control.takesTyping) << control.name;
}

} // namespace
} // namespace drevan
