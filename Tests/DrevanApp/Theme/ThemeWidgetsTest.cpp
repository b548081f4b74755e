/*
 * Drives the real themed widgets and Qt's styled controls, grabbing them to images and reading
 * pixels to check that the computed looks reach the screen. It covers button lift, sheen and fill,
 * the graphite background, the phase ring's arc and accessible text, tinted symbols, and the
 * scheme read back from a palette. The parametrised half places controls on a Backdrop painted in
 * page or card colour in each scheme. It then requires a 3:1 contrast for edges, tracks, thumbs,
 * chevrons and focus rings against what they sit on, using the Support pixel helpers. The last
 * tests cover push-button padding, LinkButton's keys and accessibility, and elidedLines.
 */
#include "DrevanApp/Editors/DailyGoalNumberField.h"
#include "DrevanApp/Editors/DailyGoalSettingsSection.h"
#include "DrevanApp/Editors/EditorParts.h"
#include "DrevanApp/Editors/GoalEstimateStepper.h"
#include "DrevanApp/Editors/ProjectPickerControl.h"
#include "DrevanApp/FocusPage/FocusPageWidgets.h"
#include "DrevanApp/Settings/SettingsRows.h"
#include "DrevanApp/Theme/ElidedLines.h"
#include "DrevanApp/Theme/FocusBracketMark.h"
#include "DrevanApp/Theme/FocusRingGeometry.h"
#include "DrevanApp/Theme/GraphiteBackground.h"
#include "DrevanApp/Theme/LinkButton.h"
#include "DrevanApp/Theme/PhaseRing.h"
#include "DrevanApp/Theme/PrimaryButton.h"
#include "DrevanApp/Theme/ProjectLabelView.h"
#include "DrevanApp/Theme/SecondaryButton.h"
#include "DrevanApp/Theme/Symbols.h"
#include "DrevanApp/Theme/Theme.h"

#include "Support/AppTestEnvironment.h"
#include "Support/Pixels.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QStyleOption>
#include <QStyleOptionSlider>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace drevan {
namespace {

QColor at(QWidget& widget, int x, int y) {
    // Grabs afresh on each call, so the pixel reflects whatever state was set just before.
    return widget.grab().toImage().pixelColor(x, y);
}

bool near(const QColor& a, const QColor& b, int tolerance = 6) {
    // Compares red, green and blue within a tolerance, default 6, to absorb antialiasing; alpha is
    // not compared.
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

TEST(PrimaryButtonTest, DisabledIsFadedWithoutShadowOrLift) {
    PrimaryButton button(QStringLiteral("Start focus"));
    button.setEnabled(false);
    // Hover while disabled must not lift: the look and currentLift both stay at their disabled
    // values.
    button.setHovered(true, false);
    const PrimaryButtonLook look = button.look();
    EXPECT_DOUBLE_EQ(look.opacity, 0.45);
    EXPECT_DOUBLE_EQ(look.shadowOpacity, 0);
    EXPECT_FALSE(look.sheen);
    EXPECT_DOUBLE_EQ(button.currentLift(), 0);
}

TEST(PrimaryButtonTest, HoverLiftsAndPressDropsBack) {
    PrimaryButton button(QStringLiteral("Start focus"));
    button.resize(300, button.sizeHint().height());
    button.setHovered(true, false);
    EXPECT_DOUBLE_EQ(button.currentLift(), 2);
    button.setDown(true);
    // Once down, the top stop is kBottom's colour from ThemeLooksTest: the gradient turns over on
    // press.
    EXPECT_EQ(button.look().gradientTop, IceSilver::adaptive(0x24303B, 0xC0C6CC));
    button.setHovered(false, false);
    // Hovering again while still down keeps the lift at 0, so press overrides hover.
    button.setHovered(true, false);
    EXPECT_DOUBLE_EQ(button.currentLift(), 0);
}

TEST(PrimaryButtonTest, ReduceMotionNeverLifts) {
    QWidget window;
    // Set on the window before the button exists; the child reads the settings through its parent.
    Theme::setAccessibility(&window, AccessibilitySettings{true, false, false});
    auto* button = new PrimaryButton(QStringLiteral("Start focus"), &window);
    button->setHovered(true, true);
    EXPECT_DOUBLE_EQ(button->currentLift(), 0);
    EXPECT_FALSE(button->look().sheen);
}

TEST(PrimaryButtonTest, ClickAnywhereInTheRectangle) {
    PrimaryButton button(QStringLiteral("Start focus"));
    button.resize(300, button.sizeHint().height());
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    // Clicks 3 px in from the top-left and 2 px in from the bottom-right both count, so the whole
    // rectangle, corners included, takes clicks.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(296, button.height() - 2));
    EXPECT_EQ(clicked.count(), 2);
}

TEST(SecondaryButtonTest, HeightIsLabelPlusTwicePadding) {
    // 12 is the padding above and below the label, hence the + 24.
    SecondaryButton button(QStringLiteral("Not now"), 12);
    const QFontMetrics metrics(Theme::font(SecondaryButtonMetrics::fontPixelSize, QFont::Medium));
    EXPECT_EQ(button.sizeHint().height(), metrics.height() + 24);
}

TEST(SecondaryButtonTest, PressChangesTheFill) {
    SecondaryButton button(QStringLiteral("Not now"), 12);
    button.resize(200, button.sizeHint().height());
    // (10, 4) falls inside the fill near the top; only the light scheme's fill is compared.
    EXPECT_TRUE(near(at(button, 10, 4), Theme::color(IceSilver::elevated, ColorScheme::light)));
    button.setDown(true);
    EXPECT_TRUE(near(at(button, 10, 4), Theme::color(IceSilver::selection, ColorScheme::light)));
}

TEST(GraphiteBackgroundTest, ReduceTransparencyIsExactlyTheBase) {
    GraphiteBackground background(IceSilver::canvas, true);
    background.resize(100, 100);
    // With reduce transparency the grab equals canvas exactly at both opposite corners.
    Theme::setAccessibility(&background, AccessibilitySettings{false, true, false});
    const QImage image = background.grab().toImage();
    const QColor canvas = Theme::color(IceSilver::canvas, ColorScheme::light);
    EXPECT_EQ(image.pixelColor(0, 0), canvas);
    EXPECT_EQ(image.pixelColor(99, 99), canvas);
    Theme::setAccessibility(&background, AccessibilitySettings{});
    // With default settings the overlay changes even the corner pixel.
    EXPECT_NE(background.grab().toImage().pixelColor(0, 0), canvas);
}

TEST(PhaseRingTest, ArcFollowsProgress) {
    PhaseRing ring(180);
    const QColor active = Theme::color(IceSilver::activeRing, ColorScheme::light);
    const QColor track = Theme::color(IceSilver::inactiveRing, ColorScheme::light);
    // The top of the ring, at twelve o'clock, and the left, at nine o'clock.
    const QPoint top(90, 4);
    const QPoint left(4, 90);
    // On the 180 ring, (4, 90) is nine o'clock, (176, 90) three o'clock and (90, 4) twelve.
    // Progress below 0 shows only track at nine o'clock.
    ring.setState(-0.2, TimerPhase::focus, QStringLiteral("00:00"), false, false);
    EXPECT_TRUE(near(at(ring, left.x(), left.y()), track));
    ring.setState(1.7, TimerPhase::focus, QStringLiteral("25:00"), false, false);
    EXPECT_TRUE(near(at(ring, left.x(), left.y()), active));
    // At half progress three o'clock is lit while nine o'clock still shows track.
    ring.setState(0.5, TimerPhase::focus, QStringLiteral("12:30"), false, false);
    EXPECT_TRUE(near(at(ring, 176, 90), active));
    EXPECT_TRUE(near(at(ring, left.x(), left.y()), track));
    // Idle fills the whole ring whatever the progress.
    ring.setState(-4, std::nullopt, QStringLiteral("25:00"), true, false);
    EXPECT_TRUE(near(at(ring, left.x(), left.y()), active));
    EXPECT_TRUE(near(at(ring, top.x(), top.y()), active));
    EXPECT_EQ(ring.accessibleName(), QStringLiteral("Focus duration"));
    // The shown time is exposed as the accessible description, while the name stays "Focus
    // duration".
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&ring)->text(QAccessible::Description),
              QStringLiteral("25:00"));
}

TEST(PhaseRingTest, TimeFontShrinksToFitButNotBelowSixTenths) {
    PhaseRing ring(180);
    ring.setState(1, std::nullopt, QStringLiteral("25:00"), true, false);
    // 41.4 px comes out as 41 for a short time. A long one shrinks, but not below floor(24.84) =
    // 24.
    EXPECT_EQ(ring.timeFontPixelSize(), 41);
    ring.setState(1, std::nullopt, QStringLiteral("1440:00:00"), true, false);
    EXPECT_LT(ring.timeFontPixelSize(), 41);
    EXPECT_GE(ring.timeFontPixelSize(), std::floor(41.4 * 0.6));
}

TEST(ProjectLabelViewTest, NoneAndFallback) {
    ProjectLabelView none(std::nullopt, std::nullopt);
    EXPECT_EQ(none.accessibleName(), QStringLiteral("None"));
    FocusProject project;
    project.name = "Thesis";
    project.color = ProjectColor::mint;
    ProjectLabelView fallback(project, QStringLiteral("Chapter 3"));
    EXPECT_EQ(fallback.text(), QStringLiteral("Chapter 3"));
    // At its size hint the dot sits at the left, so x = 3 in mid-height is the mint dot; the
    // tolerance of 20 allows for its antialiased edge.
    fallback.resize(fallback.sizeHint());
    EXPECT_TRUE(near(at(fallback, 3, fallback.height() / 2),
                     Theme::color(displayColor(ProjectColor::mint), ColorScheme::light), 20));
}

TEST(FocusBracketMarkTest, DrawsTheTwoBracketsInInk) {
    FocusBracketMark mark(3);
    mark.resize(62, 62);
    const QColor ink = Theme::color(IceSilver::ink, ColorScheme::light);
    // With a line of 3 on 62, (8, 20) lies on the top-left bracket's upright arm (x 8.06, y 8.06
    // to 35.96), and (54, 40) on the bottom-right's (x 53.94, y 26.04 to 53.94).
    EXPECT_TRUE(near(at(mark, 8, 20), ink, 30));
    EXPECT_TRUE(near(at(mark, 54, 40), ink, 30));
    // (54, 8) is the top-right corner, which neither bracket reaches.
    EXPECT_FALSE(near(at(mark, 54, 8), ink, 60));
}

TEST(SymbolsTest, KnownNamesRenderTinted) {
    const QPixmap pixmap = Symbols::pixmap("xmark", Qt::red, 24);
    ASSERT_FALSE(pixmap.isNull());
    const QImage image = pixmap.toImage();
    // The centre of the 24 px glyph is pure red, so the glyph takes the tint fully there.
    EXPECT_EQ(image.pixelColor(12, 12).red(), 255);
    EXPECT_EQ(image.pixelColor(12, 12).green(), 0);
    // An unknown name gives a null pixmap.
    EXPECT_TRUE(Symbols::pixmap("no.such.symbol", Qt::red, 24).isNull());
    for (const char* name :
         {"externaldrive.badge.exclamationmark", "flame", "gearshape", "chart.bar", "calendar", "scope",
          "bubble.left.and.bubble.right", "bell.and.waves.left.and.right.fill"})
        EXPECT_FALSE(Symbols::pixmap(name, Qt::black, 24).isNull()) << name;
}

TEST(ThemeTest, SchemeFollowsThePalette) {
    QWidget light;
    light.setPalette(Theme::palette(ColorScheme::light));
    // Theme::scheme reads the scheme back from the widget's palette.
    EXPECT_EQ(Theme::scheme(&light), ColorScheme::light);
    QWidget dark;
    dark.setPalette(Theme::palette(ColorScheme::dark));
    EXPECT_EQ(Theme::scheme(&dark), ColorScheme::dark);
    // color with a widget resolves against that widget's scheme: ink's dark value here.
    EXPECT_EQ(Theme::color(IceSilver::ink, &dark), QColor(0xF3, 0xF5, 0xF7));
}

// ---- Controls: their bounds and marks against what they sit on ----

using testing::AppTestEnvironment;
using testing::contrastRatio;
using testing::differingPixels;
using testing::dominantColor;
using testing::strongestContrast;

// A piece of page or card in one scheme, with the control under test on it.
class Backdrop final : public QWidget {
public:
    // A 360×90 widget with one scheme's palette that paints itself in one adaptive colour, so
    // every pixel around a placed control is the fill.
    Backdrop(ColorScheme scheme, AdaptiveColor fill) : fill_(fill) {
        setPalette(Theme::palette(scheme));
        resize(360, 90);
    }
    QColor fill() const { return Theme::color(fill_, this); }
    // Parents the control to the backdrop, which then owns it, and puts it at (20, 20) at its size
    // hint; returning it lets callers keep configuring.
    template <typename T> T* place(T* control) {
        control->setParent(this);
        control->move(20, 20);
        control->resize(control->sizeHint());
        control->show();
        return control;
    }
    QImage image() { return grab().toImage(); }
    // Maps the control's origin into backdrop coordinates so the rectangle indexes straight into
    // image().
    QRect rectOf(const QWidget* control) const {
        return QRect(control->mapTo(this, QPoint(0, 0)), control->size());
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), fill()); }

private:
    AdaptiveColor fill_;
};

struct Surroundings final {
    const char* name;
    ColorScheme scheme;
    AdaptiveColor fill;

    // Lets gtest print the row's name instead of its raw bytes.
    friend void PrintTo(const Surroundings& around, std::ostream* out) { *out << around.name; }
};

class ControlContrastTest : public ::testing::TestWithParam<Surroundings> {};

// Every ControlContrastTest runs four times, on page and card fill in each scheme, labelled by
// name.
INSTANTIATE_TEST_SUITE_P(Schemes, ControlContrastTest,
                         ::testing::Values(Surroundings{"LightPage", ColorScheme::light, IceSilver::canvas},
                                           Surroundings{"LightCard", ColorScheme::light, IceSilver::surface},
                                           Surroundings{"DarkPage", ColorScheme::dark, IceSilver::canvas},
                                           Surroundings{"DarkCard", ColorScheme::dark, IceSilver::surface}),
                         [](const ::testing::TestParamInfo<Surroundings>& info) {
                             return std::string(info.param.name);
                         });

// The desktop's scheme for the whole application while it lives, as in the app: a window of its own (a menu)
// and a control with a style sheet of its own take the application's palette, not a parent's.
class ApplicationScheme final {
public:
    // Saves the application palette and installs the scheme's; the destructor puts the saved one
    // back. Copying is deleted so the restore runs exactly once.
    explicit ApplicationScheme(ColorScheme scheme) : before_(QApplication::palette()) {
        QApplication::setPalette(Theme::palette(scheme));
    }
    ~ApplicationScheme() { QApplication::setPalette(before_); }
    ApplicationScheme(const ApplicationScheme&) = delete;
    ApplicationScheme& operator=(const ApplicationScheme&) = delete;

private:
    QPalette before_;
};

// The left edge of a field, a third of its height in the middle, away from its rounded corners.
QRect leftEdge(const QRect& control) {
    // A strip 2 px wide at the left, running from a third to two thirds of the height.
    return QRect(control.left(), control.top() + control.height() / 3, 2, control.height() / 3);
}

TEST_P(ControlContrastTest, TextFieldsShowTheirEdge) {
    const Surroundings& around = GetParam();
    Backdrop plain(around.scheme, around.fill);
    QLineEdit* field = plain.place(new QLineEdit(QStringLiteral("Draft the report")));
    Backdrop number(around.scheme, around.fill);
    DailyGoalNumberField* daily =
        number.place(new DailyGoalNumberField(QStringLiteral("2"), QStringLiteral("Sessions per day")));
    Backdrop shortcut(around.scheme, around.fill);
    QKeySequenceEdit* recorder =
        shortcut.place(new QKeySequenceEdit(QKeySequence(QStringLiteral("Meta+Alt+F"))));
    // The sessions field and the shortcut recorder are measured on their inner line edit.
    const std::tuple<const char*, Backdrop*, QWidget*> fields[] = {
        {"a text field", &plain, field},
        {"the sessions-per-day field", &number, daily->lineEdit()},
        {"the shortcut recorder", &shortcut, recorder->findChild<QLineEdit*>()},
    };
    for (const auto& [name, backdrop, control] : fields) {
        ASSERT_TRUE(control) << name;
        const double edge =
            strongestContrast(backdrop->image(), leftEdge(backdrop->rectOf(control)), backdrop->fill());
        // The strongest contrast anywhere in the strip must reach 3:1 against the fill.
        EXPECT_GE(edge, 3) << name;
    }
}

// The three places a number steps (the estimate beside a goal, the sessions per day, a settings number)
// draw one stepper, whose halves and chevrons stand out.
TEST_P(ControlContrastTest, EveryStepperLooksTheSameAndItsChevronsStandOut) {
    const Surroundings& around = GetParam();
    Backdrop estimate(around.scheme, around.fill);
    auto* goal = estimate.place(new GoalEstimateStepper);
    goal->setText(QStringLiteral("5"));
    Backdrop daily(around.scheme, around.fill);
    auto* field =
        daily.place(new DailyGoalNumberField(QStringLiteral("5"), QStringLiteral("Sessions per day")));
    Backdrop settings(around.scheme, around.fill);
    // The row takes a getter, returning 25, and a setter that does nothing here.
    auto* row = settings.place(new SettingsStepperRow(
        QStringLiteral("Focus"), SettingsRange{1, 1440}, QStringLiteral("min"),
        [] { return std::int64_t{25}; }, [](std::int64_t) {}));
    // Widened to 560 to hold the settings row.
    settings.resize(560, 90);
    row->resize(row->sizeHint());
    const std::tuple<const char*, Backdrop*, QWidget*> steppers[] = {
        {"estimate", &estimate, goal},
        {"sessions per day", &daily, field->stepper()},
        {"settings number", &settings, row->incrementButton()->parentWidget()},
    };
    std::optional<QImage> first;
    for (const auto& [name, backdrop, stepper] : steppers) {
        const QRect frame = backdrop->rectOf(stepper);
        const QImage image = backdrop->image().copy(frame);
        // The first stepper cropped is the reference.
        if (!first)
            first = image;
        // Every other stepper must match the reference pixel for pixel, so all three draw the same
        // stepper.
        EXPECT_EQ(differingPixels(image, *first), 0) << name << " differs from the estimate's stepper";

        EXPECT_GE(strongestContrast(image, leftEdge(image.rect()), backdrop->fill()), 3)
            << name << ": its edge";
        const int middle = image.height() / 2;
        // The crop is split at its middle into halves, each kept 2 px clear of the sides and 1 px
        // clear of the frame and the split. Each half's dominant colour stands for its fill, and
        // the chevron must reach 3:1 against it.
        for (const QRect half : {QRect(2, 1, image.width() - 4, middle - 2),
                                 QRect(2, middle + 1, image.width() - 4, image.height() - middle - 2)}) {
            const QColor fill = dominantColor(image, half);
            EXPECT_GE(strongestContrast(image, half, fill), 3) << name << ": a chevron";
        }
    }
}

TEST_P(ControlContrastTest, AnOffSwitchAndAnEmptyCheckBoxShowTheirBounds) {
    const Surroundings& around = GetParam();
    Backdrop backdrop(around.scheme, around.fill);
    auto* toggle = backdrop.place(new LabelledSwitch(QStringLiteral("Daily session goal")));
    toggle->resize(300, toggle->sizeHint().height());
    auto* box = new QCheckBox;
    box->setAccessibleName(QStringLiteral("Stop after break"));
    backdrop.place(box)->move(20, 60);
    // Off, the knob sits away from the far end, so that end shows only track.
    ASSERT_FALSE(toggle->isChecked());
    const QImage image = backdrop.image();

    // The track's far end, where the knob is not.
    const QRect toggleRect = backdrop.rectOf(toggle);
    // A 4×6 patch at the switch's right end, centred on its height.
    const QRect trackEnd(toggleRect.right() - 3, toggleRect.center().y() - 3, 4, 6);
    EXPECT_GE(strongestContrast(image, trackEnd, backdrop.fill()), 3) << "the switch, off";
    // The whole empty check box rectangle is searched for an edge reaching 3:1.
    EXPECT_GE(strongestContrast(image, backdrop.rectOf(box), backdrop.fill()), 3) << "the check box, empty";
}

// A combo box that cannot be typed in (the Alerts page's "Sound" picker) shows its extent by its edge, as a
// text field does.
TEST_P(ControlContrastTest, AComboBoxShowsItsEdge) {
    const Surroundings& around = GetParam();
    Backdrop backdrop(around.scheme, around.fill);
    auto* combo = new QComboBox;
    combo->addItems({QStringLiteral("Glass"), QStringLiteral("Ping")});
    // A fixed 150 width gives a field wide enough that the left strip stays clear of the arrow.
    backdrop.place(combo)->setFixedWidth(150);
    EXPECT_GE(strongestContrast(backdrop.image(), leftEdge(backdrop.rectOf(combo)), backdrop.fill()), 3);
}

// A track shows all of its length, not only the part done: the empty part stands out from what the control
// sits on, and the part done from the empty part.
TEST_P(ControlContrastTest, ProgressBarsAndSlidersShowTheirWholeTrack) {
    const Surroundings& around = GetParam();
    Backdrop backdrop(around.scheme, around.fill);
    auto* bar = backdrop.place(new QProgressBar);
    bar->setRange(0, 1000);
    // The bar is 40 % done and the slider sits at 30 %.
    bar->setValue(400);
    bar->setTextVisible(false);
    bar->setFixedSize(120, 6);
    auto* slider = backdrop.place(new QSlider(Qt::Horizontal));
    slider->setRange(0, 100);
    slider->setValue(30);
    slider->resize(200, slider->sizeHint().height());
    slider->move(20, 40);
    const QImage image = backdrop.image();
    const std::tuple<const char*, QWidget*> tracks[] = {{"the progress bar", bar}, {"the slider", slider}};
    for (const auto& [name, track] : tracks) {
        const QRect whole = backdrop.rectOf(track);
        // Well past the bar's 40 % and the slider's knob at 30 %, short of the rounded end.
        const QRect empty(whole.left() + whole.width() * 6 / 10, whole.top(), whole.width() * 3 / 10,
                          whole.height());
        EXPECT_GE(strongestContrast(image, empty, backdrop.fill()), 3) << name << ": its empty part";
        // The part done is a 1 px line from 10 % to 20 % of the width. It is compared, by dominant
        // colour, with the same line across the empty part.
        const QRect done(whole.left() + whole.width() / 10, whole.center().y(), whole.width() / 10, 1);
        const QRect rest(empty.left(), whole.center().y(), empty.width(), 1);
        EXPECT_GE(contrastRatio(dominantColor(image, done), dominantColor(image, rest)), 3)
            << name << ": the part done against the rest";
    }
}

// A track narrower than it is tall (a bar squeezed by its layout) keeps its part done inside itself, from
// either end.
TEST(TrackTest, ATrackNarrowerThanTallPaintsNothingOutsideIt) {
    // 6 wide and 20 tall, painted straight through the application style into an image filled with
    // magenta. Any pixel outside the track that is no longer magenta counts as painted outside.
    const QRect track(10, 8, 6, 20);
    const QColor around(Qt::magenta);
    for (const bool inverted : {false, true}) {
        SCOPED_TRACE(inverted ? "from its right end" : "from its left end");
        QStyleOptionProgressBar bar;
        bar.rect = track;
        bar.state = QStyle::State_Enabled | QStyle::State_Horizontal;
        bar.palette = Theme::palette(ColorScheme::light);
        bar.minimum = 0;
        bar.maximum = 100;
        bar.progress = 50;
        bar.textVisible = false;
        bar.invertedAppearance = inverted;
        QImage image(40, 36, QImage::Format_ARGB32_Premultiplied);
        image.fill(around);
        {
            // The painter is scoped so that it finishes before the image is read.
            QPainter painter(&image);
            QApplication::style()->drawControl(QStyle::CE_ProgressBar, &bar, &painter);
        }
        int outside = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (!track.contains(x, y) && image.pixelColor(x, y) != around)
                    ++outside;
        EXPECT_EQ(outside, 0);
        // The half done shows: the action colour, not only the empty track.
        EXPECT_GE(contrastRatio(image.pixelColor(track.center()),
                                Theme::color(IceSilver::elevated, ColorScheme::light)),
                  3);
    }
}

// A menu pops up over pages, cards and tables: its edge shows where it ends.
TEST_P(ControlContrastTest, AMenuShowsItsEdge) {
    const Surroundings& around = GetParam();
    // Set application-wide because the menu is a window of its own; the guard restores the palette
    // when the test ends.
    const ApplicationScheme scheme(around.scheme);
    QMenu menu;
    menu.addAction(QStringLiteral("No goal"))->setCheckable(true);
    menu.addAction(QStringLiteral("Draft chapter · Writing"));
    menu.adjustSize();
    const QImage image = menu.grab().toImage();
    // The menu has no backdrop, so its edge is compared with the surroundings' fill in that scheme
    // directly.
    EXPECT_GE(strongestContrast(image, leftEdge(image.rect()), Theme::color(around.fill, around.scheme)), 3);
}

// Keyboard focus on a flat control shows as a ring that stands out from what the control sits on, not by
// the selection fill alone, which is within a shade of the page and of cards in the dark scheme.
TEST_P(ControlContrastTest, KeyboardFocusOnFlatControlsShowsARing) {
    const Surroundings& around = GetParam();
    const ApplicationScheme scheme(around.scheme);
    AppTestEnvironment environment;
    AppModel& model = environment.makeModel();
    // Each maker builds a fresh control for its own backdrop; the picker needs a model from the
    // test environment.
    const std::function<QWidget*()> makers[] = {
        [&] { return new ProjectPickerControl(model, QStringLiteral("None")); },
        [] { return new EllipsisMenuButton; },
        [] { return new FlatRowButton(new QLabel(QStringLiteral("Reading")), 6); },
    };
    for (const auto& make : makers) {
        Backdrop backdrop(around.scheme, around.fill);
        QWidget* control = backdrop.place(make());
        // Forced to StrongFocus so each control can take keyboard focus whatever its own policy.
        control->setFocusPolicy(Qt::StrongFocus);
        const QString name = control->metaObject()->className();
        backdrop.show();
        // Focus and key events need an active window, so the backdrop is shown and awaited.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&backdrop)) << name.toStdString();
        // The window hands focus to its first control as it becomes active; the keyboard is in use, as after
        // a Tab.
        control->clearFocus();
        QTest::keyClick(&backdrop, Qt::Key_F13);
        // The ring goes around the control, in the room it keeps beside it, or just inside its own edge.
        const int room = kFocusRingOutset;
        const QRect box = backdrop.rectOf(control);
        // A strip kFocusRingOutset wide on each side of the control's left edge, in the middle
        // third of its height, so it covers both the ring's room outside and just inside the edge.
        const QRect edge(box.left() - room, box.top() + box.height() / 3, 2 * room, box.height() / 3);
        // Unfocused, the strip must stay under 3:1, so the focused check proves the ring and not
        // the control's own edge.
        EXPECT_LT(strongestContrast(backdrop.image(), edge, backdrop.fill()), 3)
            << name.toStdString() << ", unfocused";
        control->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(control->hasFocus()) << name.toStdString();
        EXPECT_GE(strongestContrast(backdrop.image(), edge, backdrop.fill()), 3)
            << name.toStdString() << ", focused";
    }
}

// A scroll bar's thumb, where the view stands, reads against its track at 3:1 or more, at rest, under the
// pointer and while dragged, across and along the bar.
TEST_P(ControlContrastTest, AScrollBarsThumbStandsOutFromItsTrack) {
    const Surroundings& around = GetParam();
    Backdrop backdrop(around.scheme, around.fill);
    // Taller, to hold the vertical bar at x 20 and the horizontal one at y 200.
    backdrop.resize(360, 260);
    for (const Qt::Orientation orientation : {Qt::Vertical, Qt::Horizontal}) {
        auto* bar = backdrop.place(new QScrollBar(orientation));
        // Range 0 to 300 with a page of 100, at value 100, so the thumb sits away from both ends
        // and track lies past it to sample.
        bar->setRange(0, 300);
        bar->setPageStep(100);
        bar->setValue(100);
        const bool vertical = orientation == Qt::Vertical;
        bar->resize(vertical ? QSize(bar->sizeHint().width(), 200) : QSize(200, bar->sizeHint().height()));
        bar->move(vertical ? QPoint(20, 20) : QPoint(80, 200));
        // The style's sub-control rectangles need the slider option filled in as the bar itself
        // would; State_Horizontal is added only for the horizontal bar.
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = orientation;
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = bar->value();
        option.sliderValue = bar->value();
        option.pageStep = bar->pageStep();
        option.singleStep = bar->singleStep();
        if (!vertical)
            option.state |= QStyle::State_Horizontal;
        const QRect groove =
            bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, bar);
        const QRect thumb =
            bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
        // The track past the thumb, and the thumb's middle.
        const QRect track = vertical ? QRect(groove.left(), thumb.bottom() + 4, groove.width(), 10)
                                     : QRect(thumb.right() + 4, groove.top(), 10, groove.height());
        const QPoint offset = backdrop.rectOf(bar).topLeft();
        // A 3×3 patch at the thumb's centre.
        const QRect middle = QRect(thumb.center() - QPoint(1, 1), QSize(3, 3));
        // Grabs afresh on each call, so after mousePress it reads the pressed look.
        const auto measure = [&] {
            const QImage image = backdrop.image();
            return contrastRatio(dominantColor(image, middle.translated(offset)),
                                 dominantColor(image, track.translated(offset)));
        };
        const char* name = vertical ? "vertical" : "horizontal";
        EXPECT_GE(measure(), 3) << name << ", at rest";
        QTest::mousePress(bar, Qt::LeftButton, {}, thumb.center());
        EXPECT_GE(measure(), 3) << name << ", dragged";
        QTest::mouseRelease(bar, Qt::LeftButton, {}, thumb.center());
        // Deleted before the next orientation, so only one bar is painted at a time.
        delete bar;
    }
}

TEST(PushButtonTest, EveryLabelGetsTheSameRoomInsideTheBorder) {
    std::optional<int> room;
    for (const char* text :
         {"Save", "Done", "Add project", "New project", "Show in Files", "Copy configuration"}) {
        QPushButton button(QString::fromUtf8(text));
        // Measured as the button measures its label.
        const int label = button.fontMetrics().size(Qt::TextShowMnemonic, button.text()).width();
        // What the size hint adds around the label, border plus padding, must be the same for
        // every label.
        const int around = button.sizeHint().width() - label;
        if (!room)
            room = around;
        EXPECT_EQ(around, *room) << text;
    }
    // At least 12 on each side.
    EXPECT_GE(*room, 2 * 12);
}

// One link for the panel, the update row and the settings. Space and Return press it, as they do every
// button; with Ctrl, or another key, nothing.
TEST(LinkButtonTest, SpaceAndReturnPressItAndAScreenReaderHearsAButtonNamedByItsText) {
    struct Key {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int clicks;
    };
    const Key keys[] = {
        {"Space", Qt::Key_Space, Qt::NoModifier, 1},
        {"Return", Qt::Key_Return, Qt::NoModifier, 1},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, 1},
        {"Ctrl+Return", Qt::Key_Return, Qt::ControlModifier, 0},
        {"a letter", Qt::Key_O, Qt::NoModifier, 0},
    };
    for (const Key& key : keys) {
        // A new link for each key, so each spy counts only that key's clicks.
        LinkButton link(QStringLiteral("Open System Settings"), std::nullopt, TypeScale::body);
        QSignalSpy clicked(&link, &QAbstractButton::clicked);
        QTest::keyClick(&link, key.key, key.modifiers);
        EXPECT_EQ(clicked.count(), key.clicks) << key.name;
    }
    LinkButton link(QStringLiteral("What\u2019s new"), std::nullopt, TypeScale::caption);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&link);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("What\u2019s new"));
    // The press action must be offered so assistive tools can activate the link.
    EXPECT_TRUE(
        accessible->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
}

// A text cut for room says so: wrapped to at most the lines allowed, the last ends in "…" when text is left
// over; a text that fits comes back whole. The goal titles of the timer pane, the panel, the running card,
// the goal rows and the Sessions table are laid out by it.
TEST(ElidedLinesTest, TheLastLineAllowedEndsInAnEllipsisOnlyWhenTextIsLeftOver) {
    const QFont font = Theme::font(TypeScale::body);
    const QString title = QStringLiteral(
        "Write the quarterly accessibility review for the Northwind customer portal redesign project");
    const QFontMetrics metrics(font);
    // A third of the title's one-line width forces it to wrap.
    const int third = metrics.horizontalAdvance(title) / 3;
    // The lines the title takes at that width with room for all of them.
    const int natural = static_cast<int>(elidedLines(title, font, third, 100).size());
    ASSERT_GE(natural, 3);
    const QChar ellipsis(0x2026);
    struct Case {
        const char* name;
        QString text;
        int width;
        int maxLines;
        int lines;   // how many come back
        bool marked; // the last ends in "…"
    };
    for (const Case& c : {
             // The width has 2 to spare. A cut inside one long word still gives 2 marked lines. No
             // width gives no lines rather than a lone ellipsis.
             Case{"fits on one line", title, metrics.horizontalAdvance(title) + 2, 3, 1, false},
             Case{"fits in as many as it takes", title, third, natural, natural, false},
             Case{"cut a line short", title, third, natural - 1, natural - 1, true},
             Case{"cut at one", title, third, 1, 1, true},
             Case{"a word longer than the line", QStringLiteral("Northwindcustomerportalredesign"),
                  metrics.horizontalAdvance(QStringLiteral("Northwind")), 2, 2, true},
             Case{"empty", QString(), 100, 3, 0, false},
             Case{"no room", title, 0, 3, 0, false},
         }) {
        const QStringList lines = elidedLines(c.text, font, c.width, c.maxLines);
        ASSERT_EQ(lines.size(), c.lines) << c.name << ": " << qPrintable(lines.join(QLatin1Char('|')));
        if (lines.isEmpty())
            continue;
        EXPECT_EQ(lines.constLast().endsWith(ellipsis), c.marked) << c.name;
        for (const QString& line : lines) {
            // Every line, ellipsis included, fits within the width.
            EXPECT_LE(metrics.horizontalAdvance(line), c.width) << c.name << ": " << qPrintable(line);
        }
        if (!c.marked) {
            // An unmarked result rejoins to the input, whitespace aside, so no text was dropped.
            EXPECT_EQ(lines.join(QLatin1Char(' ')).simplified(), c.text.simplified()) << c.name;
        }
    }
}

} // namespace
} // namespace drevan
