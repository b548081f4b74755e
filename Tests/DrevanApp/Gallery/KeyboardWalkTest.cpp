#include "DrevanApp/Gallery/KeyboardWalk.h"
#include "DrevanApp/Gallery/GalleryMeasure.h"
#include "DrevanApp/Theme/FocusRing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace drevan {
namespace {

QImage page(QSize size = {40, 30}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

void frame(QImage& image, const QRect& box, const QColor& color) {
    QPainter painter(&image);
    painter.setPen(color);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);
}

// A control at (10,8) 20x14 on a white page, filled dark grey or framed in a faint grey; what its focus adds
// decides the measure.
TEST(KeyboardWalkMeasureTest, ARingCountsWhereItChangesWhatReadsWithThePage) {
    const QRect control(10, 8, 20, 14);
    QImage filled = page();
    {
        QPainter painter(&filled);
        painter.fillRect(control.adjusted(2, 2, -2, -2), QColor(0x40, 0x40, 0x40));
    }
    QImage bordered = page();
    frame(bordered, control.adjusted(2, 2, -2, -2), QColor(0xE0, 0xE0, 0xE0));
    const QColor blue(0x10, 0x60, 0xD0);
    const QColor hairline(0xD0, 0xD0, 0xD0);
    struct Case {
        const char* name;
        const QImage& unfocused;
        std::function<void(QImage&)> focus;
        double change;
    };
    for (const Case& c : {
             Case{"no ring", filled, [](QImage&) {}, 1.0},
             Case{"a blue ring 2 px outside", filled,
                  [&](QImage& image) { frame(image, control.adjusted(-2, -2, 2, 2), blue); },
                  contrastRatio(blue, Qt::white)},
             Case{"a hairline-grey ring hugging the fill", filled,
                  [&](QImage& image) { frame(image, control.adjusted(1, 1, -1, -1), hairline); },
                  contrastRatio(hairline, Qt::white)},
             // Over a fill that stands out from the page the ring reads as the fill's border, however strong.
             Case{"a white ring on the fill's edge", filled,
                  [&](QImage& image) { frame(image, control.adjusted(2, 2, -2, -2), Qt::white); }, 1.0},
             // A faint border reads with the page: a ring over it is seen against the page.
             Case{"a black ring over a faint border", bordered,
                  [&](QImage& image) { frame(image, control.adjusted(2, 2, -2, -2), Qt::black); },
                  contrastRatio(Qt::black, QColor(0xE0, 0xE0, 0xE0))},
             // A caret deep inside the control is no ring.
             Case{"a caret inside", bordered,
                  [&](QImage& image) { image.setPixelColor(control.center(), Qt::black); }, 1.0},
             Case{"a ring 6 px away, past the band", filled,
                  [&](QImage& image) { frame(image, control.adjusted(-6, -6, 6, 6), Qt::black); }, 1.0},
         }) {
        QImage focused = c.unfocused;
        c.focus(focused);
        EXPECT_NEAR(ringChange(c.unfocused, {focused}, control, Qt::white).strongest, c.change, 0.01)
            << c.name;
    }
}

// A field at (10,8) 20x14 on a white page (68 px round its box), pictured with the focus twice: what changes
// by 3:1 in both pictures is the ring, and it shows where it has as many pixels as go round the box.
TEST(KeyboardWalkMeasureTest, ARingShowsWhereItGoesRoundTheBoxInEveryPicture) {
    const QRect control(10, 8, 20, 14);
    QImage unfocused = page();
    frame(unfocused, control, QColor(0xE0, 0xE0, 0xE0));
    const auto caret = [&](QImage& image) {
        QPainter painter(&image);
        painter.fillRect(QRect(control.left() + 3, control.top() + 2, 1, 10), Qt::black);
    };
    // A 1 px outline 2 px outside the box: 25x19, 84 px.
    const auto ring = [&](const QColor& color) {
        return [&control, color](QImage& image) { frame(image, control.adjusted(-2, -2, 2, 2), color); };
    };
    // A 6x6 outline on the box's left edge: 20 px.
    const auto knob = [&](QImage& image) {
        frame(image, QRect(control.left() - 2, control.top() + 3, 5, 5), Qt::black);
    };
    // About 2.9:1 on white.
    const QColor faint(0x97, 0x97, 0x97);
    using Paint = std::function<void(QImage&)>;
    struct Case {
        const char* name;
        std::vector<std::vector<Paint>> pictures; // what each focused picture adds to the unfocused one
        int pixels;
        bool shows;
    };
    for (const Case& c : {
             Case{"nothing", {{}, {}}, 0, false},
             // A caret blinks: it is in one picture only.
             Case{"a caret, blinking", {{caret}, {}}, 0, false},
             Case{"a knob's outline", {{knob}, {knob}}, 20, false},
             Case{"a ring round the box", {{ring(Qt::black)}, {ring(Qt::black)}}, 84, true},
             Case{"a ring round the box, the caret blinking",
                  {{ring(Qt::black), caret}, {ring(Qt::black)}},
                  84,
                  true},
             Case{"a ring round the box in one picture only", {{ring(Qt::black)}, {}}, 0, false},
             Case{"a ring round the box at 2.9:1", {{ring(faint)}, {ring(faint)}}, 0, false},
         }) {
        std::vector<QImage> focused;
        for (const std::vector<Paint>& marks : c.pictures) {
            focused.push_back(unfocused);
            for (const Paint& mark : marks)
                mark(focused.back());
        }
        const RingChange change = ringChange(unfocused, focused, control, Qt::white);
        EXPECT_EQ(change.pixels, c.pixels) << c.name;
        EXPECT_EQ(ringShows(change, control), c.shows) << c.name;
    }
    EXPECT_NEAR(contrastRatio(faint, Qt::white), 2.9, 0.05);
    EXPECT_EQ(perimeter(control), 68);
}

// A round control (a circle of 100 px at (20,20)) and a rounded one (200x24, corners of 6) on a white page,
// ringed as the app rings them: a 1.5 px line 2 px outside the outline, antialiased. The ring is looked for
// along the outline as it goes round, and it shows when it has as many pixels as the outline is long.
TEST(KeyboardWalkMeasureTest, ARingShowsWhereItGoesRoundTheDeclaredOutline) {
    const RingOutline circle(QRectF(20, 20, 100, 100), 50);
    const RingOutline rounded(QRectF(20, 20, 200, 24), 6);
    const QColor ink(0x26, 0x33, 0x40);
    using Paint = std::function<void(QPainter&)>;
    const auto line = [&](const RingOutline& outline) {
        return [&ink, outline](QPainter& painter) {
            painter.setPen(QPen(ink, 1.5));
            const QRectF path = outline.box.adjusted(-2.75, -2.75, 2.75, 2.75);
            const double radius = std::min(outline.radius + 2.75, path.width() / 2);
            painter.drawRoundedRect(path, radius, radius);
        };
    };
    const Paint halfCircle = [&](QPainter& painter) {
        painter.setPen(QPen(ink, 1.5));
        painter.drawArc(circle.box.adjusted(-2.75, -2.75, 2.75, 2.75), 90 * 16, 180 * 16);
    };
    const auto caret = [&](const RingOutline& outline) {
        return [&ink, outline](QPainter& painter) {
            painter.fillRect(QRectF(outline.box.left() + 6, outline.box.top() + 4, 1, 16), ink);
        };
    };
    struct Case {
        const char* name;
        const RingOutline& outline;
        Paint mark;  // in the first picture
        Paint other; // in the second, where the mark blinks
        bool shows;
    };
    const Paint nothing = [](QPainter&) {};
    for (const Case& c : {
             Case{"a whole ring round a circle", circle, line(circle), line(circle), true},
             Case{"half a ring round a circle", circle, halfCircle, halfCircle, false},
             Case{"a caret in a circle, blinking", circle, caret(circle), nothing, false},
             Case{"a caret in a circle, steady", circle, caret(circle), caret(circle), false},
             Case{"a whole ring round a rounded box", rounded, line(rounded), line(rounded), true},
             Case{"a caret in a rounded box, steady", rounded, caret(rounded), caret(rounded), false},
         }) {
        const QImage unfocused = page({240, 140});
        std::vector<QImage> focused{unfocused, unfocused};
        for (auto [picture, paint] : {std::pair{&focused[0], &c.mark}, std::pair{&focused[1], &c.other}}) {
            QPainter painter(picture);
            painter.setRenderHint(QPainter::Antialiasing);
            (*paint)(painter);
        }
        const RingChange change = ringChange(unfocused, focused, c.outline, Qt::white);
        EXPECT_EQ(ringShows(change, c.outline), c.shows)
            << c.name << ": " << change.pixels << " of " << perimeter(c.outline) << " px";
    }
}

TEST(KeyboardWalkMeasureTest, AnOutlineIsAsLongAsItGoesRound) {
    struct Case {
        const char* name;
        RingOutline outline;
        int length;
    };
    for (const Case& c : {
             Case{"a box", QRect(10, 8, 20, 14), 68},
             Case{"a circle, pi d", RingOutline(QRectF(0, 0, 100, 100), 50), 314},
             Case{"a radius past half the side is a circle's", RingOutline(QRectF(0, 0, 100, 100), 80), 314},
             Case{"a rounded box, 448 less 4 corners' (2 - pi / 2) r", RingOutline(QRectF(0, 0, 200, 24), 6),
                  437},
         })
        EXPECT_EQ(perimeter(c.outline), c.length) << c.name;
}

TEST(KeyboardWalkMeasureTest, ReadingOrderIsTopToBottomThenLeftToRight) {
    struct Case {
        const char* name;
        QRect a;
        QRect b;
        int order;
    };
    for (const Case& c : {
             Case{"one above the other", QRect(0, 0, 100, 20), QRect(0, 30, 100, 20), -1},
             Case{"one below the other", QRect(0, 30, 100, 20), QRect(0, 0, 100, 20), 1},
             Case{"rows touching", QRect(0, 0, 100, 20), QRect(0, 20, 100, 20), -1},
             Case{"rows overlapping by 2 px", QRect(0, 0, 100, 20), QRect(0, 18, 100, 20), -1},
             Case{"side by side", QRect(200, 0, 100, 400), QRect(0, 100, 100, 20), 1},
             Case{"above and to the right", QRect(200, 0, 100, 20), QRect(0, 100, 100, 20), -1},
             Case{"stacked over each other", QRect(0, 0, 100, 100), QRect(10, 10, 50, 50), 0},
         })
        EXPECT_EQ(readingOrder(c.a, c.b), c.order) << c.name;
}

// Stops numbered by where they read (0 first); the cycle lists them in Tab order.
TEST(KeyboardWalkMeasureTest, AStepBackIsOutOfOrderButForTheWrapToTheStart) {
    struct Case {
        const char* name;
        std::vector<int> cycle;
        std::vector<std::size_t> back;
    };
    for (const Case& c : {
             Case{"in order", {0, 1, 2, 3}, {}},
             Case{"in order, started midway", {2, 3, 0, 1}, {}},
             Case{"one stop added at the end", {0, 2, 3, 1}, {3}},
             Case{"started midway with one out of place", {3, 1, 0, 2}, {1}},
             Case{"one stop", {0}, {}},
         }) {
        const std::vector<std::size_t> back = stepsBack(c.cycle.size(), [&c](std::size_t a, std::size_t b) {
            return c.cycle[a] < c.cycle[b] ? -1 : c.cycle[a] > c.cycle[b] ? 1 : 0;
        });
        EXPECT_EQ(back, c.back) << c.name;
    }
}

// A button that paints a grey fill 4 px inside its box and, with the focus, a ring in `ring` 2 px inside
// it: on the page, in the margin around the fill.
class RingButton : public QAbstractButton, public FocusRingShape {
public:
    RingButton(const QString& text, QColor ring) : ring_(ring) {
        setText(text);
        setFocusPolicy(Qt::StrongFocus);
        setFixedSize(120, 36);
    }

    // The app's ring kept off: the ring the walk sees is the button's own.
    std::optional<FocusRingBox> focusRingBox(const QWidget*) const override { return FocusRingBox{}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect().adjusted(4, 4, -4, -4), QColor(0x30, 0x50, 0x90));
        if (hasFocus() && ring_.isValid()) {
            painter.setPen(QPen(ring_, 2));
            painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
        }
    }

private:
    QColor ring_;
};

class KeyboardWalkTest : public testing::Test {
protected:
    KeyboardWalkTest() {
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.setAutoFillBackground(true);
        QPalette palette = view.palette();
        palette.setColor(QPalette::Window, Qt::white);
        view.setPalette(palette);
    }

    // The findings of one walk round the view, as "stop: rule" in the order found, leaving out `without`.
    QString walk(const QStringList& without = {}) {
        view.resize(view.sizeHint().expandedTo({300, 200}));
        view.show();
        QApplication::processEvents();
        KeyboardWalk walker;
        walker.walk(QStringLiteral("sample"), QStringLiteral("light"), view);
        QStringList found;
        for (const GalleryFinding& finding : walker.findings())
            if (!without.contains(finding.rule))
                found << finding.widget + QStringLiteral(": ") + finding.rule;
        return found.join(QLatin1Char('\n'));
    }

    QWidget view;
};

// A track the width of its box with a small knob on it, which with the focus outlines the knob alone.
class KnobSlider final : public QWidget, public FocusRingShape {
public:
    KnobSlider() {
        setAccessibleName(QStringLiteral("Volume"));
        setFocusPolicy(Qt::StrongFocus);
        setFixedSize(160, 20);
    }
    // The app's ring kept off: the knob's outline is all it shows.
    std::optional<FocusRingBox> focusRingBox(const QWidget*) const override { return FocusRingBox{}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(QRect(4, 8, width() - 8, 4), QColor(0x30, 0x30, 0x30));
        const QRect knob(60, 3, 13, 13);
        painter.fillRect(knob, QColor(0xF0, 0xF0, 0xF0));
        if (hasFocus()) {
            painter.setPen(Qt::black);
            painter.drawRect(knob.adjusted(-1, -1, 0, 0));
        }
    }
};

class CaretOnlyField final : public QLineEdit, public FocusRingShape {
public:
    std::optional<FocusRingBox> focusRingBox(const QWidget*) const override { return FocusRingBox{}; }
};

TEST_F(KeyboardWalkTest, ARingThatBarelyChangesThePageOrLeavesMostOfTheBoxIsAFault) {
    auto* layout = new QVBoxLayout(&view);
    layout->addWidget(new RingButton(QStringLiteral("Clear ring"), QColor(0x10, 0x60, 0xD0)));
    layout->addWidget(new RingButton(QStringLiteral("Faint ring"), QColor(0xD0, 0xD0, 0xD0)));
    layout->addWidget(new RingButton(QStringLiteral("No ring"), QColor()));
    // A field without a frame shows its focus by its blinking caret alone (the app's ring kept off).
    auto* field = new CaretOnlyField;
    field->setFrame(false);
    field->setAccessibleName(QStringLiteral("Add a goal"));
    layout->addWidget(field);
    layout->addWidget(new KnobSlider);
    EXPECT_EQ(walk({QStringLiteral("role")}).toStdString(),
              "Faint ring: ring\nNo ring: ring\nAdd a goal: ring\nVolume: ring");
}

TEST_F(KeyboardWalkTest, AStopWithoutANameOrWithAContainersRoleIsAFault) {
    auto* layout = new QVBoxLayout(&view);
    auto* named = new QLineEdit;
    named->setAccessibleName(QStringLiteral("Title"));
    layout->addWidget(named);
    // Its placeholder is no name.
    auto* nameless = new QLineEdit;
    nameless->setPlaceholderText(QStringLiteral("Add a goal"));
    layout->addWidget(nameless);
    auto* area = new QScrollArea;
    area->setWidget(new QPushButton(QStringLiteral("Inside")));
    area->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(area);
    // The spin box hands its focus to the field inside it: the stop is the spin box, and it is named.
    auto* spin = new QSpinBox;
    spin->setAccessibleName(QStringLiteral("Sessions"));
    layout->addWidget(spin);
    EXPECT_EQ(walk({QStringLiteral("ring")}).toStdString(),
              "Add a goal: name\nQScrollArea: name\nQScrollArea: role");
}

// A button box takes no focus: it passes it on to its default button, the stop Tab reaches and the control a
// screen reader is told about.
TEST_F(KeyboardWalkTest, AButtonBoxPassingTheFocusOnIsNoStop) {
    auto* layout = new QVBoxLayout(&view);
    auto* field = new QLineEdit;
    field->setAccessibleName(QStringLiteral("Title"));
    layout->addWidget(field);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok);
    box->setFocusProxy(box->button(QDialogButtonBox::Ok));
    layout->addWidget(box);
    EXPECT_EQ(walk({QStringLiteral("ring")}).toStdString(), "");
}

TEST_F(KeyboardWalkTest, AStopReachedFromOneThatReadsAfterItIsOutOfOrder) {
    // Two columns side by side: the left one reads whole before the right one, its second row lower on the
    // page than the right column's only row.
    auto* columns = new QHBoxLayout(&view);
    auto* left = new QVBoxLayout;
    auto* first = new QPushButton(QStringLiteral("First goal"));
    auto* added = new QPushButton(QStringLiteral("Added goal"));
    left->addWidget(first);
    left->addSpacing(60);
    left->addWidget(added);
    columns->addLayout(left);
    auto* start = new QPushButton(QStringLiteral("Start focus"));
    columns->addWidget(start, 0, Qt::AlignTop);
    struct Case {
        const char* name;
        std::vector<QWidget*> chain;
        const char* found;
    };
    for (const Case& c : {
             Case{"column by column", {first, added, start}, ""},
             Case{"a row added at the end", {first, start, added}, "Added goal: order"},
         }) {
        for (std::size_t i = 0; i + 1 < c.chain.size(); ++i)
            QWidget::setTabOrder(c.chain[i], c.chain[i + 1]);
        EXPECT_EQ(walk({QStringLiteral("ring")}).toStdString(), c.found) << c.name;
    }
}

TEST_F(KeyboardWalkTest, ACycleThatDoesNotComeRoundIsAFault) {
    auto* layout = new QVBoxLayout(&view);
    layout->addWidget(new QPushButton(QStringLiteral("Before")));
    // Tab types a tab here: the focus never leaves.
    auto* notes = new QPlainTextEdit;
    notes->setAccessibleName(QStringLiteral("Notes"));
    layout->addWidget(notes);
    layout->addWidget(new QPushButton(QStringLiteral("After")));
    EXPECT_EQ(walk({QStringLiteral("ring")}).toStdString(), "Notes: cycle");
}

// A button that has `doomed` (itself where none) deleted, from the events after its focus comes or goes.
class DoomingButton final : public RingButton {
public:
    enum class When { focusIn, focusOut };
    DoomingButton(const QString& text, When when, QObject* doomed = nullptr)
        : RingButton(text, QColor(0x10, 0x60, 0xD0)), when_(when), doomed_(doomed ? doomed : this) {}

protected:
    void focusInEvent(QFocusEvent* event) override {
        RingButton::focusInEvent(event);
        if (when_ == When::focusIn)
            doom();
    }
    void focusOutEvent(QFocusEvent* event) override {
        RingButton::focusOutEvent(event);
        if (when_ == When::focusOut)
            doom();
    }

private:
    void doom() {
        QMetaObject::invokeMethod(
            qApp, [doomed = doomed_] { delete doomed.data(); }, Qt::QueuedConnection);
    }

    When when_;
    QPointer<QObject> doomed_;
};

// A stop that goes away as the walk takes its focus to picture it without: the walk goes on from the stop
// before it, to the stops after it, and measures nothing of it.
TEST_F(KeyboardWalkTest, AStopThatGoesAwayDuringTheWalkIsLeftBehind) {
    auto* layout = new QVBoxLayout(&view);
    layout->addWidget(new RingButton(QStringLiteral("First"), QColor(0x10, 0x60, 0xD0)));
    auto* vanishing = new DoomingButton(QStringLiteral("Vanishing"), DoomingButton::When::focusOut);
    layout->addWidget(vanishing);
    layout->addWidget(new RingButton(QStringLiteral("After"), QColor(0xD0, 0xD0, 0xD0)));
    const QPointer<QWidget> watched(vanishing);
    EXPECT_EQ(walk().toStdString(), "After: ring");
    EXPECT_TRUE(watched.isNull());
}

// The window itself goes away as the focus comes to a stop, or leaves it: the walk ends there and says so.
TEST(KeyboardWalkWindowTest, AWindowThatGoesAwayEndsTheWalk) {
    struct Case {
        const char* name;
        DoomingButton::When when;
        const char* found;
    };
    for (const Case& c : {
             Case{"as the focus comes", DoomingButton::When::focusIn,
                  "Sample: cycle: the window goes away at Tab from \"First\""},
             Case{"as the focus leaves", DoomingButton::When::focusOut,
                  "Sample: cycle: the window goes away as the focus leaves \"Closing\""},
         }) {
        auto* window = new QWidget;
        window->setAttribute(Qt::WA_DontShowOnScreen);
        window->setAccessibleName(QStringLiteral("Sample"));
        const QPointer<QWidget> watched(window);
        auto* layout = new QVBoxLayout(window);
        layout->addWidget(new RingButton(QStringLiteral("First"), QColor(0x10, 0x60, 0xD0)));
        layout->addWidget(new DoomingButton(QStringLiteral("Closing"), c.when, window));
        layout->addWidget(new RingButton(QStringLiteral("Last"), QColor(0x10, 0x60, 0xD0)));
        window->resize(300, 200);
        window->show();
        QApplication::processEvents();
        KeyboardWalk walker;
        walker.walk(QStringLiteral("sample"), QStringLiteral("light"), *window);
        QStringList found;
        for (const GalleryFinding& finding : walker.findings())
            found << finding.widget + QStringLiteral(": ") + finding.rule + QStringLiteral(": ") +
                         finding.detail;
        EXPECT_EQ(found.join(QLatin1Char('\n')).toStdString(), c.found) << c.name;
        EXPECT_TRUE(watched.isNull()) << c.name;
        delete watched.data();
    }
}

TEST_F(KeyboardWalkTest, AWindowWithNothingToTabToHasNoFaults) {
    auto* layout = new QVBoxLayout(&view);
    layout->addWidget(new QPushButton(QStringLiteral("Never focused")));
    layout->itemAt(0)->widget()->setFocusPolicy(Qt::NoFocus);
    EXPECT_EQ(walk().toStdString(), "");
}

} // namespace
} // namespace drevan
