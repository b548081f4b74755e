/*
 * Tests the gallery's measuring helpers, its table of excused findings, its checker and one input
 * helper, each against small pictures or off-screen pages whose faults are built in on purpose.
 * The measure tests paint a canvas image by hand and compare each helper's result with a contrast
 * ratio worked out from the colours used. The checker tests lay widgets out on a white page, show
 * it, grab it, and pass the page with its picture, a view name and a scheme to
 * GalleryChecker::check. They then compare its findings, sorted and written as rule, widget and
 * detail, with the faults placed. Tests whose widgets need a list item or page tab role install an
 * accessibility factory first and remove it at the end, so later tests see stock interfaces.
 */
#include "DrevanApp/Gallery/GalleryCheck.h"
#include "DrevanApp/Gallery/GalleryInput.h"
#include "DrevanApp/Gallery/GalleryMeasure.h"
#include "DrevanApp/Theme/FocusRing.h"
#include "DrevanApp/Theme/PrimaryButton.h"
#include "DrevanApp/Theme/SecondaryButton.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemedLabel.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QStyleFactory>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>

namespace drevan {
namespace {

// A white page of `size`, off screen, as the views below are built on.
void whitePage(QWidget& view, QSize size) {
    // show() still lays the page out and marks it visible, and grab() still paints it, but nothing
    // appears on a display.
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(size);
    // The filled white background gives the grab pure white behind every widget, which the
    // expected contrasts against Qt::white rely on.
    view.setAutoFillBackground(true);
    QPalette palette = view.palette();
    palette.setColor(QPalette::Window, Qt::white);
    view.setPalette(palette);
}

// RGB32 has no alpha, so every filled or painted pixel is opaque and measures as its own colour;
// 40x30 leaves room around the 30x20 box the edge cases use.
QImage canvas(const QColor& background, QSize size = {40, 30}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(background);
    return image;
}

TEST(GalleryMeasureTest, ContrastRatioFollowsTheRelativeLuminanceOfBothColours) {
    struct Case {
        QColor a;
        QColor b;
        double ratio;
    };
    // The first two cases require the ratio not to depend on which colour comes first. 0x77 and
    // 0x76 greys sit either side of 4.5, at 4.48 and 4.54, and the 0.01 tolerance keeps them
    // apart. Identical colours give 1.0.
    for (const Case& c : {
             Case{Qt::black, Qt::white, 21.0},
             Case{Qt::white, Qt::black, 21.0},
             Case{QColor(0x77, 0x77, 0x77), Qt::white, 4.48},
             Case{QColor(0x76, 0x76, 0x76), Qt::white, 4.54},
             Case{QColor(0x94, 0x94, 0x94), Qt::white, 3.03},
             Case{QColor(0x12, 0x34, 0x56), QColor(0x12, 0x34, 0x56), 1.0},
         })
        EXPECT_NEAR(contrastRatio(c.a, c.b), c.ratio, 0.01)
            << qPrintable(c.a.name()) << " on " << qPrintable(c.b.name());
}

TEST(GalleryMeasureTest, LargeTextNeedsThreeToOneAndAllOtherTextFourAndAHalf) {
    struct Case {
        double pixelSize;
        bool bold;
        double required;
    };
    // The cases pin both boundaries: regular text counts as large from 24 px (23.9 and 20 still
    // need 4.5) and bold text from 18.66 px (18 still needs 4.5). EXPECT_DOUBLE_EQ requires
    // exactly 4.5 or 3.0, with nothing in between.
    for (const Case& c : {Case{13, false, 4.5}, Case{23.9, false, 4.5}, Case{24, false, 3.0},
                          Case{18, true, 4.5}, Case{18.66, true, 3.0}, Case{20, false, 4.5}})
        EXPECT_DOUBLE_EQ(requiredTextContrast(c.pixelSize, c.bold), c.required)
            << c.pixelSize << " " << c.bold;
}

// Text at the app's smallest sizes still has whole-pixel stems: its strongest pixel is the colour it is
// drawn in, so the measure gives the contrast of the colours themselves.
TEST(GalleryMeasureTest, StrongestInkOfSmallTextIsTheColourItIsDrawnIn) {
    // The same grey text is drawn at three small sizes; each must still yield a strongest pixel
    // close to the pen colour.
    for (const int pixelSize : {10, 11, 13}) {
        QImage image = canvas(Qt::white, {120, 30});
        QPainter painter(&image);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(pixelSize);
        painter.setFont(font);
        // Every size is expected to measure within 0.3 of this grey's own ratio on white, whatever
        // the antialiasing did to the pixels around the stems.
        painter.setPen(QColor(0x6B, 0x72, 0x80));
        painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Sessions 1 / 3"));
        painter.end();
        // The text covers few of the 120x30 pixels, so the colour that dominates the whole picture
        // must be the white fill.
        const QColor background = dominantColor(image, image.rect());
        EXPECT_EQ(background, QColor(Qt::white));
        EXPECT_NEAR(strongestInk(image, image.rect(), background).contrast,
                    contrastRatio(QColor(0x6B, 0x72, 0x80), Qt::white), 0.3)
            << pixelSize << " px";
    }
}

TEST(GalleryMeasureTest, FlatBoxesAreThoseOfOneColourOrOutsideThePicture) {
    QImage image = canvas(Qt::white);
    // One black pixel at (30, 20). The first box spans x 0 to 19 and misses it, so it is flat. The
    // second spans x 25 to 34 and y 15 to 24 and holds it, so it is not.
    image.setPixelColor(30, 20, Qt::black);
    EXPECT_TRUE(isFlat(image, QRect(0, 0, 20, 20)));
    EXPECT_FALSE(isFlat(image, QRect(25, 15, 10, 10)));
    // A box wholly outside the 40x30 picture counts as flat, yet it has no dominant colour: an
    // invalid QColor comes back.
    EXPECT_TRUE(isFlat(image, QRect(100, 100, 10, 10)));
    EXPECT_FALSE(dominantColor(image, QRect(100, 100, 10, 10)).isValid());
}

TEST(GalleryMeasureTest, EdgeContrastIsTheBestSideOfFrameOrFill) {
    const QColor outside(0xF4, 0xF5, 0xF7);
    const QRect box(5, 5, 30, 20);
    struct Case {
        const char* name;
        std::function<void(QPainter&)> paint;
        double ratio;
    };
    // Both colours are measured against the light outside colour; the expected ratios are computed
    // from them, not written in.
    const QColor faint(0xE0, 0xE2, 0xE6);
    const QColor strong(0x76, 0x7C, 0x86);
    const std::vector<Case> cases{
        {"no edge at all", [](QPainter&) {}, 1.0},
        {"a faint frame",
         [&](QPainter& p) {
             p.setPen(faint);
             // Shrinking by one pixel makes the 1-px outline land on the box's own outermost
             // pixels, x 5 to 34 and y 5 to 24.
             p.drawRect(box.adjusted(0, 0, -1, -1));
         },
         contrastRatio(faint, outside)},
        {"a strong underline alone",
         [&](QPainter& p) { p.fillRect(QRect(box.left(), box.bottom(), box.width(), 1), strong); },
         contrastRatio(strong, outside)},
        {"a fill without a frame", [&](QPainter& p) { p.fillRect(box, strong); },
         contrastRatio(strong, outside)},
        {"a faint frame a text touches at one spot",
         [&](QPainter& p) {
             p.setPen(faint);
             p.drawRect(box.adjusted(0, 0, -1, -1));
             // A 2x3 black spot on the frame's left side at rows 12 to 14; the expected ratio
             // stays the faint frame's, so a small dark touch must not count as the edge.
             p.fillRect(QRect(box.left(), 12, 2, 3), Qt::black);
         },
         contrastRatio(faint, outside)},
    };
    for (const Case& c : cases) {
        QImage image = canvas(outside);
        QPainter painter(&image);
        c.paint(painter);
        painter.end();
        // The surrounding colour is taken from the picture itself; the edge contrast is the best
        // of the sides or the fill against it (a lone strong underline and a fill without a frame
        // both give the strong ratio).
        EXPECT_NEAR(edgeContrast(image, box, surroundingColor(image, box)), c.ratio, 0.01) << c.name;
    }
}

TEST(GalleryMeasureTest, TextOverflowMeasuresWidestLineAndWrappedHeight) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    const QFontMetrics metrics(font);
    // The expected widths are worked from this text's exact advance, so the case one pixel short
    // must fail.
    const QString text = QStringLiteral("Update available after your session");
    const int width = metrics.horizontalAdvance(text);
    struct Case {
        const char* name;
        QString text;
        int width;
        int height;
        bool wrapped;
        bool fits;
    };
    for (const Case& c : {
             // Cases: exact width fits and one pixel less does not. Three lines of height at a
             // little over half the width fit when wrapped. A third of the width in one line's
             // height fails, and a height of 0 fails even at full width. Each case is decided only
             // by fits().
             Case{"one line that fits", text, width, metrics.height(), false, true},
             Case{"one line a pixel too wide", text, width - 1, metrics.height(), false, false},
             Case{"a line too low for its font", QStringLiteral("abc"), 40, metrics.height() - 4, false,
                  false},
             Case{"wrapped onto lines that fit", text, width / 2 + 20, 3 * metrics.lineSpacing(), true, true},
             Case{"wrapped onto more lines than fit", text, width / 3, metrics.height(), true, false},
             Case{"wrapped with no room at all", text, width, 0, true, false},
         })
        EXPECT_EQ(textOverflow(metrics, c.text, c.width, c.height, c.wrapped).fits(), c.fits) << c.name;
}

TEST(GalleryMeasureTest, ElidedIsTheFullTextCutShortWithAnEllipsis) {
    struct Case {
        QString shown;
        QString full;
        bool elided;
    };
    for (const Case& c : {
             // An ellipsis after a leading part of the full text counts as elided, with or without
             // a space before it. A text equal to the full one does not, even when both end in an
             // ellipsis. An empty full text does not, and neither does "Other…", whose part before
             // the ellipsis is not where the full text starts.
             Case{QStringLiteral("Draft the intro…"), QStringLiteral("Draft the introduction section"), true},
             Case{QStringLiteral("Draft the intro …"), QStringLiteral("Draft the introduction section"),
                  true},
             Case{QStringLiteral("Draft the introduction section"),
                  QStringLiteral("Draft the introduction section"), false},
             Case{QStringLiteral("Add a goal…"), QStringLiteral("Add a goal…"), false},
             Case{QStringLiteral("Loading…"), QString(), false},
             Case{QStringLiteral("Other…"), QStringLiteral("Draft the introduction section"), false},
         })
        EXPECT_EQ(isElided(c.shown, c.full), c.elided) << qPrintable(c.shown) << " / " << qPrintable(c.full);
}

TEST(GalleryMeasureTest, ColumnsLineUpByEitherEdgeWithinTwoPixels) {
    // Rows are held against the first. Row 1 has column 1 two pixels off, within the tolerance,
    // and column 2 has a moved left edge but the same right edge, which counts as aligned. Row 2
    // has column 1 ten pixels off on both edges. Row 3 has its single column three pixels off.
    const std::vector<std::vector<QRect>> rows{
        {QRect(0, 0, 100, 20), QRect(110, 0, 60, 20), QRect(180, 0, 40, 20)},
        {QRect(0, 30, 100, 20), QRect(112, 30, 60, 20), QRect(190, 30, 30, 20)}, // 2 px off; right-aligned
        {QRect(0, 60, 100, 20), QRect(120, 60, 60, 20), QRect(180, 60, 40, 20)}, // 10 px off
        {QRect(3, 90, 100, 20)},                                                 // a shorter row
    };
    // Tolerance 2 px: the 2-px shift passes and the 3-px one is reported. The result is ordered by
    // row, then column.
    const std::vector<ColumnOffset> offsets = misalignedColumns(rows, 2);
    ASSERT_EQ(offsets.size(), 2u);
    EXPECT_EQ(offsets[0].row, 2);
    EXPECT_EQ(offsets[0].column, 1);
    EXPECT_EQ(offsets[0].offset, 10);
    EXPECT_EQ(offsets[1].row, 3);
    EXPECT_EQ(offsets[1].column, 0);
    EXPECT_EQ(offsets[1].offset, 3);
}

// A track 6 px thick along a white page, as a progress bar's unfilled part or a slider's empty groove is.
TEST(GalleryMeasureTest, TrackContrastIsTheStrongestPixelAcrossAtTheMedianAlong) {
    const QColor faint(0xF0, 0xF0, 0xF0);
    const QColor strong(0x70, 0x70, 0x70);
    // Rows 12 to 17 of an 80x80 white picture; the vertical case builds a 6x60 rect at the same
    // corner, and the loop below measures the same rect.
    const QRect track(5, 12, 60, 6);
    struct Case {
        const char* name;
        std::function<void(QPainter&)> paint;
        Qt::Orientation orientation;
        double ratio;
    };
    const std::vector<Case> cases{
        {"nothing drawn", [](QPainter&) {}, Qt::Horizontal, 1.0},
        {"a faint fill", [&](QPainter& p) { p.fillRect(track, faint); }, Qt::Horizontal,
         contrastRatio(faint, Qt::white)},
        {"a faint fill between strong edges",
         [&](QPainter& p) {
             p.fillRect(track, faint);
             // Strong 1-px lines on the top and bottom rows: the expected ratio is the strong one,
             // so across the track its strongest pixel counts.
             p.fillRect(QRect(track.left(), track.top(), track.width(), 1), strong);
             p.fillRect(QRect(track.left(), track.bottom(), track.width(), 1), strong);
         },
         Qt::Horizontal, contrastRatio(strong, Qt::white)},
        {"a faint fill a handle's end darkens at one end",
         [&](QPainter& p) {
             p.fillRect(track, faint);
             // Black over the first 8 of 60 px along the track: the expected ratio stays faint, so
             // one dark end must not decide the value taken at the median along.
             p.fillRect(QRect(track.left(), track.top(), 8, track.height()), Qt::black);
         },
         Qt::Horizontal, contrastRatio(faint, Qt::white)},
        {"a strong fill measured upright",
         [&](QPainter& p) { p.fillRect(QRect(track.left(), track.top(), 6, 60), strong); }, Qt::Vertical,
         contrastRatio(strong, Qt::white)},
    };
    for (const Case& c : cases) {
        QImage image = canvas(Qt::white, {80, 80});
        QPainter painter(&image);
        c.paint(painter);
        painter.end();
        const QRect measured =
            c.orientation == Qt::Horizontal ? track : QRect(track.left(), track.top(), 6, 60);
        EXPECT_NEAR(trackContrast(image, measured, c.orientation, Qt::white), c.ratio, 0.01) << c.name;
    }
}

TEST(GalleryMeasureTest, TheChangeBetweenTwoPicturesIsItsStrongestPixelAndTheBoxAroundThem) {
    const QImage before = canvas(Qt::white);
    // Unchanged pictures give a ratio of 1.0 and an empty changed area.
    EXPECT_DOUBLE_EQ(strongestChange(before, before), 1.0);
    EXPECT_TRUE(changedArea(before, before).isEmpty());
    QImage after = before;
    after.setPixelColor(3, 4, QColor(0xF0, 0xF0, 0xF0));
    after.setPixelColor(20, 9, QColor(0x70, 0x70, 0x70));
    // Of the two changed pixels the darker grey decides the ratio; the area is the smallest box
    // holding both, corners (3, 4) and (20, 9) inclusive.
    EXPECT_NEAR(strongestChange(before, after), contrastRatio(QColor(0x70, 0x70, 0x70), Qt::white), 0.01);
    EXPECT_EQ(changedArea(before, after), QRect(QPoint(3, 4), QPoint(20, 9)));
}

TEST(GalleryMeasureTest, OverhangIsHowFarABoxReachesPastEachSideOfItsFrame) {
    // Every case is measured against a 340x200 frame at the origin.
    const QRect frame(0, 0, 340, 200);
    struct Case {
        QRect box;
        int left, top, right, bottom;
    };
    // The second box ends at x 352, which is 12 past the frame's right edge of 340. The third
    // starts at x -3 (3 past the left) and ends at y 204 (4 past the bottom).
    for (const Case& c : {
             Case{QRect(10, 10, 330, 20), 0, 0, 0, 0},
             Case{QRect(10, 10, 342, 20), 0, 0, 12, 0},
             Case{QRect(-3, 190, 20, 14), 3, 0, 0, 4},
         }) {
        const Overhang past = overhang(c.box, frame);
        EXPECT_EQ(past.left, c.left);
        EXPECT_EQ(past.top, c.top);
        EXPECT_EQ(past.right, c.right);
        EXPECT_EQ(past.bottom, c.bottom);
        // any() must be true exactly when at least one side reaches past.
        EXPECT_EQ(past.any(), c.left + c.top + c.right + c.bottom > 0);
    }
}

TEST(GalleryMeasureTest, AWidgetCutsALineOfTextWhereItsEdgeRunsThroughIt) {
    const QRect line(20, 60, 40, 14); // rows 60 to 73
    struct Case {
        const char* name;
        QRect cover;
        int showing;
    };
    // Lower half: the cover starts at row 67, so rows 60 to 66 show, which is 7. Upper part: it
    // ends at row 65, so rows 66 to 73 show, which is 8. All covered, nothing covered, only rows
    // 60 and 61 covered, or a cover to the side all count as no cut, with 0.
    for (const Case& c : {
             Case{"over its lower half", QRect(0, 67, 100, 50), 7},
             Case{"over its upper part", QRect(0, 0, 100, 66), 8},
             Case{"over all of it", QRect(0, 50, 100, 50), 0},
             Case{"over none of it", QRect(0, 80, 100, 50), 0},
             Case{"over its top row or two only", QRect(0, 0, 100, 62), 0},
             Case{"beside it", QRect(70, 67, 30, 50), 0},
         })
        EXPECT_EQ(cutThrough(c.cover, line), c.showing) << c.name;
}

TEST(GalleryExceptionsTest, TableLinesBecomeExceptionsAndMalformedLinesAreReported) {
    QStringList errors;
    // A line starting with '#' and an empty line yield nothing. The line with three of the five
    // fields is reported as written, not parsed.
    const std::vector<GalleryException> exceptions = parseGalleryExceptions(
        QStringLiteral("# view | scheme | widget | rule | reason\n"
                       "\n"
                       "panel-idle | * | Ready | text-contrast | the design fixes this grey\n"
                       "panel-idle | light | Ready\n"),
        &errors);
    ASSERT_EQ(exceptions.size(), 1u);
    EXPECT_EQ(errors, QStringList{QStringLiteral("panel-idle | light | Ready")});
    const GalleryException& exception = exceptions.front();
    EXPECT_EQ(exception.reason, QStringLiteral("the design fixes this grey"));
    struct Case {
        GalleryFinding finding;
        bool excused;
    };
    // '*' in the scheme matches light and dark. View, widget and rule are compared whole, so
    // "panel-idle-empty" is not excused by a row for "panel-idle".
    for (const Case& c : {
             Case{{"panel-idle", "light", "Ready", "text-contrast", ""}, true},
             Case{{"panel-idle", "dark", "Ready", "text-contrast", ""}, true},
             Case{{"panel-idle", "dark", "Ready", "clipped", ""}, false},
             Case{{"panel-idle", "dark", "Stop", "text-contrast", ""}, false},
             Case{{"panel-idle-empty", "dark", "Ready", "text-contrast", ""}, false},
         })
        EXPECT_EQ(exception.matches(c.finding), c.excused) << qPrintable(
            c.finding.view + " " + c.finding.scheme + " " + c.finding.widget + " " + c.finding.rule);
}

TEST(GalleryExceptionsTest, AFieldEndingInAStarMatchesWhatStartsWithTheRest) {
    // A null error list is allowed here, where every line is well formed.
    const std::vector<GalleryException> exceptions = parseGalleryExceptions(
        QStringLiteral("insights-* | * | Date | control-contrast | a stock combo box\n"), nullptr);
    ASSERT_EQ(exceptions.size(), 1u);
    struct Case {
        const char* view;
        bool excused;
    };
    // The view must start with the part before '*': "insights-" itself matches, while "insight"
    // and a name holding the part further in do not.
    for (const Case& c : {Case{"insights-overview-week", true}, Case{"insights-", true},
                          Case{"main-window-insights", false}, Case{"insight", false}})
        EXPECT_EQ(exceptions.front().matches({c.view, "dark", "Date", "control-contrast", ""}), c.excused)
            << c.view;
}

// A button that paints its label and a track in colours of its own, in a font of its own, as the app's
// painted buttons do.
class PaintedButton final : public QAbstractButton {
public:
    // The 18 px font is the button's own, set apart from the widget font, so a test can size the
    // button against the text it paints.
    PaintedButton(const QString& text, QColor track) : track_(track) {
        setText(text);
        font_.setPixelSize(18);
    }
    QSize sizeHint() const override {
        // Text advance plus 50 px wide: the paint keeps the right 40 px for the track, so the text
        // gets 10 px more than it needs.
        return {QFontMetrics(font_).horizontalAdvance(text()) + 50, QFontMetrics(font_).height() + 8};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setFont(font_);
        painter.setPen(Qt::black);
        // The text is drawn in all but the right 40 px. A button narrowed by 30 px from its hint
        // gives the text 20 px less than its advance, which cuts it.
        painter.drawText(rect().adjusted(0, 0, -40, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
        // Only a checkable button draws its track, a 32x16 rounded outline 4 px in from the right
        // edge, in the colour it was given.
        if (isCheckable()) {
            painter.setPen(track_);
            painter.drawRoundedRect(QRect(width() - 36, height() / 2 - 8, 32, 16), 8, 8);
        }
    }

private:
    QFont font_{QStringLiteral("DejaVu Sans")};
    QColor track_;
};

// A small view with one of each fault beside widgets that are fine, checked as the gallery checks a view.
class GalleryCheckerTest : public testing::Test {
protected:
    GalleryCheckerTest() {
        whitePage(view, {400, 260});
        const auto place = [this](QWidget* widget, const QRect& geometry) {
            widget->setParent(&view);
            widget->setGeometry(geometry);
        };
        // Default black on white: a label that passes every rule.
        place(new QLabel(QStringLiteral("Readable")), QRect(10, 10, 120, 20));
        auto* faint = new QLabel(QStringLiteral("Too faint"));
        // A pale grey on white: the one text-contrast fault, and the lowest text figure the test
        // expects.
        faint->setStyleSheet(QStringLiteral("color: #c8c8c8"));
        place(faint, QRect(10, 40, 120, 20));
        place(new QLabel(QStringLiteral("Far too long for its box")), QRect(10, 70, 60, 20));
        // Placed below the 260-px page, so it is found both as blank and as overhanging.
        place(new QLabel(QStringLiteral("Nowhere to be seen")), QRect(10, 300, 200, 20));
        auto* edge = new QLineEdit;
        // The field's only edge is a near-white border on a white fill, so its control contrast is
        // faint.
        edge->setStyleSheet(QStringLiteral("border: 1px solid #f0f0f0; background: white"));
        edge->setAccessibleName(QStringLiteral("Faint field"));
        place(edge, QRect(10, 100, 120, 26));
        auto* chevron = new QToolButton;
        chevron->setAccessibleName(QStringLiteral("Increment"));
        // With no border and a white fill, only the near-white arrow marks the chevron.
        chevron->setStyleSheet(QStringLiteral("border: none; background: white; color: #f0f0f0"));
        chevron->setArrowType(Qt::UpArrow);
        place(chevron, QRect(140, 100, 20, 20));
        place(new QPushButton(QStringLiteral("Cramped")), QRect(10, 140, 0, 30));
        // Cramped is the only push button so far, so front() is it; its width is just the text's
        // advance plus 8 px, which gives the padding fault.
        view.findChildren<QPushButton*>().front()->setFixedWidth(
            QFontMetrics(view.font()).horizontalAdvance(QStringLiteral("Cramped")) + 8);
        place(new QPushButton(QStringLiteral("Roomy")), QRect(150, 140, 120, 30));
        auto* faintSwitch = new PaintedButton(QStringLiteral("Faint switch"), QColor(0xEE, 0xEE, 0xEE));
        faintSwitch->setCheckable(true);
        // Both switches are checkable, so both draw tracks; only the near-white one is a fault,
        // while the dark grey one passes.
        place(faintSwitch, QRect(10, 210, faintSwitch->sizeHint().width(), 30));
        auto* clearSwitch = new PaintedButton(QStringLiteral("Clear"), QColor(0x70, 0x70, 0x70));
        clearSwitch->setCheckable(true);
        place(clearSwitch, QRect(200, 210, clearSwitch->sizeHint().width(), 30));
        auto* squeezed = new PaintedButton(QStringLiteral("Squeezed"), Qt::white);
        // Not checkable, so no track is drawn, but 30 px under its hint its text is cut.
        place(squeezed, QRect(200, 180, squeezed->sizeHint().width() - 30, 30));
        auto* disabled = new QLabel(QStringLiteral("Disabled and faint"));
        disabled->setStyleSheet(QStringLiteral("color: #eeeeee"));
        // Faint but disabled: it is absent from the expected findings, and its colour must not
        // lower the text figure either.
        disabled->setEnabled(false);
        place(disabled, QRect(10, 180, 180, 20));
        view.show();
    }

    QStringList findings(GalleryChecker& checker) {
        // Every fixture test uses view "sample" and scheme "light"; exception rows name these to
        // match.
        checker.check(QStringLiteral("sample"), QStringLiteral("light"), view, view.grab().toImage());
        QStringList found;
        for (const GalleryFinding& finding : checker.findings())
            found << finding.rule + QStringLiteral(": ") + finding.widget + QStringLiteral(" (") +
                         finding.detail + QLatin1Char(')');
        // Sorting makes the comparison independent of the order in which the checker walks the
        // widgets.
        found.sort();
        return found;
    }

    static QStringList withoutDetails(QStringList found) {
        for (QString& line : found)
            line = line.section(QStringLiteral(" ("), 0, 0);
        return found;
    }

    QWidget view;
};

TEST_F(GalleryCheckerTest, FindsEachFaultAndNothingElse) {
    GalleryChecker checker;
    const QStringList expected{
        QStringLiteral("blank: Nowhere to be seen"),
        QStringLiteral("clipped: Far too long for its box"),
        QStringLiteral("clipped: Squeezed"),
        QStringLiteral("control-contrast: Faint field"),
        QStringLiteral("control-contrast: Faint switch"),
        QStringLiteral("control-contrast: Increment"),
        QStringLiteral("overhang: Nowhere to be seen"),
        QStringLiteral("padding: Cramped"),
        QStringLiteral("text-contrast: Too faint"),
    };
    const QStringList found = findings(checker);
    EXPECT_EQ(withoutDetails(found).join(QLatin1Char('\n')).toStdString(),
              expected.join(QLatin1Char('\n')).toStdString())
        << qPrintable(found.join(QLatin1Char('\n')));
    // Two texts are cut: the long label and Squeezed.
    EXPECT_EQ(checker.clippedTexts(), 2);
    // The lowest text figure is the pale grey label's, not the lighter disabled one's; the lowest
    // control figure is one of the near-white edges, below 1.2.
    EXPECT_NEAR(checker.lowestTextContrast(), contrastRatio(QColor(0xC8, 0xC8, 0xC8), Qt::white), 0.05);
    EXPECT_LT(checker.lowestControlContrast(), 1.2);
}

// A field whose description is its placeholder is found, whichever way the description came to be; a
// field with a placeholder and a description of its own, or with none, is not.
TEST(GalleryFieldDescriptionTest, AFieldDescribedByItsPlaceholderIsFound) {
    QWidget view;
    whitePage(view, {300, 140});
    struct Field {
        const char* name;
        const char* placeholder;
        const char* description;
    };
    // The first field's description repeats its placeholder and is the only one expected. The
    // second has the placeholder but no description, the third a description of its own, and the
    // fourth neither.
    const Field fields[] = {{"Goal, optional", "Add a goal…", "Add a goal…"},
                            {"Project name", "Project name", nullptr},
                            {"Long break after", "Long break after", "Enter a whole number from 1 to 100."},
                            {"Search", nullptr, nullptr}};
    int top = 10;
    for (const Field& field : fields) {
        auto* edit = new QLineEdit(&view);
        edit->setAccessibleName(QString::fromUtf8(field.name));
        if (field.placeholder)
            edit->setPlaceholderText(QString::fromUtf8(field.placeholder));
        if (field.description)
            edit->setAccessibleDescription(QString::fromUtf8(field.description));
        edit->setGeometry(10, top, 200, 26);
        top += 30;
    }
    view.show();
    GalleryChecker checker;
    checker.check(QStringLiteral("sample"), QStringLiteral("light"), view, view.grab().toImage());
    QStringList found;
    for (const GalleryFinding& finding : checker.findings())
        if (finding.rule == QStringLiteral("placeholder-description"))
            found << finding.widget;
    EXPECT_EQ(found, QStringList{QStringLiteral("Goal, optional")});
}

TEST_F(GalleryCheckerTest, ExceptionsExcuseTheirFindingsAndLeaveTheFiguresToTheRest) {
    // The first row excuses Too faint. The second names the dark scheme, so Increment is still
    // found in light. The third names another view.
    GalleryChecker checker(parseGalleryExceptions(
        QStringLiteral("sample | light | Too faint | text-contrast | a colour the design fixes\n"
                       "sample | dark | Increment | control-contrast | another scheme\n"
                       "other | * | Cramped | padding | another view\n"),
        nullptr));
    const QStringList found = withoutDetails(findings(checker));
    EXPECT_FALSE(found.contains(QStringLiteral("text-contrast: Too faint")));
    EXPECT_TRUE(found.contains(QStringLiteral("control-contrast: Increment")));
    ASSERT_EQ(checker.excused().size(), 1u);
    EXPECT_EQ(checker.excused().front().widget, QStringLiteral("Too faint"));
    // With its only text fault excused, the lowest text figure leaves it out and stays at 4.5 or
    // more.
    EXPECT_GE(checker.lowestTextContrast(), 4.5);
    // The dark-scheme row and the other view's row excuse nothing and are reported as unused.
    EXPECT_EQ(checker.unusedExceptions().size(), 2u);
}

// A row is used by a fault it excuses, never by a measurement that passes: once its fault is mended it
// goes stale, whatever its rule.
TEST_F(GalleryCheckerTest, AnExceptionWhoseMeasurementPassesExcusesNothing) {
    GalleryChecker checker(
        parseGalleryExceptions(QStringLiteral("sample | light | Readable | text-contrast | mended long ago\n"
                                              "sample | light | Roomy | padding | mended long ago\n"
                                              "sample | light | Too faint | text-contrast | still faint\n"),
                               nullptr));
    findings(checker);
    QStringList unused;
    for (const GalleryException& exception : checker.unusedExceptions())
        unused << exception.widget;
    // Readable and Roomy pass their measurements, so their rows are unused even though they name
    // real widgets; the test expects them in table order.
    EXPECT_EQ(unused.join(QLatin1Char(',')).toStdString(), "Readable,Roomy");
}

// A list item painted in a fill of its own, selected to screen readers as the app's rows and tabs are.
class SelectableItem final : public QWidget {
public:
    SelectableItem(bool selected, QColor fill) : selected_(selected), fill_(fill) {}
    bool selected() const { return selected_; }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), fill_); }

private:
    bool selected_;
    QColor fill_;
};

class SelectableItemAccessible final : public QAccessibleWidget {
public:
    explicit SelectableItemAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::ListItem) {}
    QAccessible::State state() const override {
        // Every item reports itself selectable, and selected as the item was built, so the checker
        // can tell the selected item from the unselected one.
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        // The cast holds because the factory below makes this interface only for SelectableItem.
        state.selected = static_cast<SelectableItem*>(widget())->selected();
        return state;
    }
};

QAccessibleInterface* selectableItemAccessible(const QString&, QObject* object) {
    // Any other object gets nullptr, so it keeps its default accessible interface.
    if (auto* item = dynamic_cast<SelectableItem*>(object))
        return new SelectableItemAccessible(item);
    return nullptr;
}

TEST(GallerySelectionTest, ASelectionStandsOutFromAnUnselectedItemByThreeToOne) {
    QAccessible::installFactory(selectableItemAccessible);
    struct Case {
        const char* name;
        QColor selectedFill;
        bool finding;
    };
    // A fill one shade below white stands out from the white unselected item by less than 3:1,
    // which gives one finding; the dark grey stands out clearly and gives none.
    for (const Case& c : {Case{"a shade darker", QColor(0xEE, 0xEE, 0xEE), true},
                          Case{"a clear fill", QColor(0x70, 0x70, 0x70), false}}) {
        QWidget view;
        whitePage(view, {200, 100});
        auto* selected = new SelectableItem(true, c.selectedFill);
        auto* unselected = new SelectableItem(false, Qt::white);
        selected->setParent(&view);
        unselected->setParent(&view);
        selected->setGeometry(10, 10, 180, 30);
        unselected->setGeometry(10, 50, 180, 30);
        view.show();
        GalleryChecker checker;
        checker.check(QStringLiteral("sample"), QStringLiteral("light"), view, view.grab().toImage());
        EXPECT_EQ(checker.findings().size(), c.finding ? 1u : 0u) << c.name;
        // In both cases the lowest control figure is the selected fill against the white
        // unselected item.
        EXPECT_NEAR(checker.lowestControlContrast(), contrastRatio(c.selectedFill, Qt::white), 0.01)
            << c.name;
    }
    QAccessible::removeFactory(selectableItemAccessible);
}

// One half of a segmented switch, painting its fill chosen or not; the halves of one parent turn each other
// off.
class Segment final : public QAbstractButton {
public:
    Segment(const QString& text, QColor chosen) : chosen_(chosen) {
        setText(text);
        setCheckable(true);
        // Auto-exclusive: checking one segment unchecks the other checkable siblings under the
        // same parent, as one row below does.
        setAutoExclusive(true);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The chosen segment gets the given fill and the unchosen one stays white; that pair is
        // what the check compares.
        painter.fillRect(rect(), isChecked() ? chosen_ : QColor(Qt::white));
        QFont font = painter.font();
        // Bold while chosen, so the text's width changes with the choice.
        font.setBold(isChecked());
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    QColor chosen_;
};

// A white page holding one of each control the check measures by its track, edge or chosen part: faint
// ones and clear ones.
class GalleryControlsTest : public testing::Test {
protected:
    GalleryControlsTest() {
        whitePage(view, {440, 300});
        const auto bar = [this](const char* name, const char* track, int y) {
            // The value is 40 of the default 0 to 100, so 60 % of the 200-px track stays unfilled
            // in the given colour; with the text hidden, only the track and the dark chunk show.
            auto* bar = new QProgressBar(&view);
            bar->setAccessibleName(QString::fromLatin1(name));
            bar->setTextVisible(false);
            bar->setValue(40);
            bar->setStyleSheet(QStringLiteral("QProgressBar { border: none; background: %1 }"
                                              "QProgressBar::chunk { background: #202020 }")
                                   .arg(QLatin1String(track)));
            bar->setGeometry(10, y, 200, 6);
        };
        bar("Faint bar", "#f0f0f0", 10);
        bar("Clear bar", "#707070", 30);
        const auto slider = [this](const char* name, const char* groove, int y) {
            auto* slider = new QSlider(Qt::Horizontal, &view);
            slider->setAccessibleName(QString::fromLatin1(name));
            slider->setValue(30);
            // The groove is 6 px; the handle's -4 px margins make it 14 px tall, reaching past the
            // groove above and below.
            slider->setStyleSheet(
                QStringLiteral("QSlider::groove:horizontal { background: %1; height: 6px }"
                               "QSlider::sub-page:horizontal { background: #202020 }"
                               "QSlider::handle:horizontal { background: #202020; width: 12px;"
                               " margin: -4px 0 }")
                    .arg(QLatin1String(groove)));
            slider->setGeometry(10, y, 200, 20);
        };
        slider("Faint slider", "#f0f0f0", 50);
        slider("Clear slider", "#707070", 80);
        const auto menu = [this](const char* item, const char* edge, int x) {
            auto* menu = new QMenu(&view);
            // As a plain widget the menu is a child drawn inside the page, not a popup window of
            // its own, so the page's grab holds it.
            menu->setWindowFlags(Qt::Widget);
            menu->addAction(QString::fromLatin1(item));
            menu->setStyleSheet(
                QStringLiteral("QMenu { background: white; border: 1px solid %1 }").arg(QLatin1String(edge)));
            // Sized to its one action, with the border the style sheet gives it.
            menu->adjustSize();
            menu->move(x, 110);
            menu->show();
        };
        menu("Faint menu", "#f0f0f0", 10);
        menu("Clear menu", "#606060", 220);
        const auto segments = [this](const char* first, QColor chosen, int y) {
            auto* row = new QWidget(&view);
            row->setGeometry(10, y, 200, 24);
            auto* a = new Segment(QString::fromLatin1(first), chosen);
            auto* b = new Segment(QStringLiteral("Other"), chosen);
            a->setParent(row);
            b->setParent(row);
            a->setGeometry(0, 0, 100, 24);
            b->setGeometry(100, 0, 100, 24);
            // Checking the first segment leaves "Other" unchecked by auto-exclusivity, so each row
            // has one chosen and one unchosen segment.
            a->setChecked(true);
        };
        segments("Faint segment", QColor(0xEE, 0xEE, 0xEE), 200);
        segments("Clear segment", QColor(0x90, 0x90, 0x90), 230);
        // Fusion's own box, a shade darker than the page (the app's style draws it in the control edge).
        auto* combo = new QComboBox(&view);
        // The combo uses the fixture's Fusion style. fusion is declared before view, so view and
        // the combo are destroyed before the style they use.
        combo->setStyle(fusion.get());
        combo->setAccessibleName(QStringLiteral("Faint combo box"));
        combo->addItem(QStringLiteral("This week"));
        combo->setGeometry(230, 200, 150, 26);
        view.show();
    }

    std::unique_ptr<QStyle> fusion{QStyleFactory::create(QStringLiteral("Fusion"))};
    QWidget view;
};

TEST_F(GalleryControlsTest, MeasuresTracksGroovesMenusSegmentsAndComboBoxes) {
    GalleryChecker checker;
    checker.check(QStringLiteral("sample"), QStringLiteral("light"), view, view.grab().toImage());
    QStringList found;
    for (const GalleryFinding& finding : checker.findings())
        found << finding.widget + QStringLiteral(": ") + finding.detail.section(QLatin1Char(' '), 0, -2);
    found.sort();
    // Only the faint controls are found: each clear twin passes. The menu has no accessible name,
    // so it is named by its class.
    EXPECT_EQ(found.join(QLatin1Char('\n')).toStdString(),
              QStringList({QStringLiteral("Faint bar: unfilled track"),
                           QStringLiteral("Faint combo box: field edge"),
                           QStringLiteral("Faint segment: chosen segment against unchosen"),
                           QStringLiteral("Faint slider: empty groove"),
                           QStringLiteral("QMenu: menu edge against what lies under it")})
                  .join(QLatin1Char('\n'))
                  .toStdString());
    // The chosen segment keeps its text and its place among its own.
    const auto* chosen = view.findChild<QAbstractButton*>();
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->text(), QStringLiteral("Faint segment"));
    EXPECT_TRUE(chosen->isChecked());
    EXPECT_TRUE(chosen->autoExclusive());
}

// A white window holding each layout fault beside the same thing done right.
class GalleryLayoutTest : public testing::Test {
protected:
    GalleryLayoutTest() {
        whitePage(view, {400, 560});
        const auto named = [](QWidget* widget, const char* name, QWidget* parent, const QRect& geometry) {
            widget->setAccessibleName(QString::fromLatin1(name));
            widget->setParent(parent);
            widget->setGeometry(geometry);
            return widget;
        };
        // 340 + 80 = 420 on a 400-px page: 20 px past the right edge, as the expected detail says.
        named(new QWidget, "Past the window", &view, QRect(340, 10, 80, 20));
        named(new QWidget, "Inside the window", &view, QRect(10, 10, 80, 20));

        // A page whose content keeps 30 px from its sides, with two toasts over it.
        auto* frame = new QWidget(&view);
        frame->setGeometry(0, 40, 400, 120);
        auto* frameLayout = new QVBoxLayout(frame);
        frameLayout->setContentsMargins(0, 0, 0, 0);
        auto* page = new QWidget;
        auto* pageLayout = new QVBoxLayout(page);
        // The page keeps its content 30 px from each side, so its column runs from x 30 to 370 of
        // the frame.
        pageLayout->setContentsMargins(30, 10, 30, 10);
        pageLayout->addWidget(new QLabel(QStringLiteral("Page content")), 0, Qt::AlignTop);
        frameLayout->addWidget(page);
        // Ends at x 380, 10 px past the column's right edge; the toast at x 40 to 160 stays within
        // it.
        named(new QWidget, "Toast past the column", frame, QRect(200, 60, 180, 40));
        named(new QWidget, "Toast in the column", frame, QRect(40, 60, 120, 40));

        // Labels under a cover that runs through, over and beside their lines.
        const auto label = [this](const char* text, int y) {
            auto* label = new QLabel(QString::fromLatin1(text), &view);
            label->setGeometry(10, y, 150, 20);
            return label;
        };
        // The labels take rows 180 to 199, 220 to 239 and 260 to 279.
        label("Half hidden", 180);
        label("Wholly hidden", 220);
        label("Beside the cover", 260);
        const auto cover = [this](const QRect& geometry) {
            auto* cover = new QWidget(&view);
            cover->setAutoFillBackground(true);
            cover->setGeometry(geometry);
        };
        // The first cover starts at row 190 and cuts through Half hidden. The second covers all of
        // Wholly hidden. The third lies to the right of where Beside the cover ends at x 160. Only
        // the first is expected as a finding.
        cover(QRect(0, 190, 200, 20));
        cover(QRect(0, 215, 200, 30));
        cover(QRect(170, 255, 100, 30));

        // Cards whose titles wrap at the width of their size hint, as a layout that centres its items holds
        // them: a short title its column has room for, one whose column is too narrow for it, one too long
        // to read on one line.
        const auto card = [this](const QString& title, const QRect& geometry) {
            auto* card = new QWidget(&view);
            card->setGeometry(geometry);
            auto* column = new QVBoxLayout(card);
            column->setContentsMargins(10, 10, 10, 10);
            // A centred layout gives the label its size hint, so it wraps at that width rather
            // than at the column's.
            column->setAlignment(Qt::AlignCenter);
            auto* label = new QLabel(title);
            label->setWordWrap(true);
            label->setMinimumHeight(60);
            column->addWidget(label, 0, Qt::AlignHCenter);
        };
        // A 200-px card less 10 px margins on each side leaves a 180-px column, which the expected
        // detail names. This short title fits that width yet wraps, and only it is found.
        card(QStringLiteral("Unknown achievement"), QRect(10, 300, 200, 80));
        // 110 px less margins leaves 90 px, too narrow for the title on one line, so its wrap is
        // needed and not reported.
        card(QStringLiteral("Part of the routine"), QRect(220, 300, 110, 120));
        // Two sentences, too long for one line even across the page, so wrapping is expected here
        // too.
        card(QString(QStringLiteral("A message far too long to read on one line. ")).repeated(2).trimmed(),
             QRect(0, 430, 400, 120));
        view.show();
    }

    QWidget view;
};

TEST_F(GalleryLayoutTest, FindsWhatReachesPastItsPlaceCutTextsAndNeedlessWraps) {
    GalleryChecker checker;
    checker.check(QStringLiteral("sample"), QStringLiteral("light"), view, view.grab().toImage());
    QStringList found;
    for (const GalleryFinding& finding : checker.findings())
        found << finding.rule + QStringLiteral(": ") + finding.widget + QStringLiteral(" (") +
                     finding.detail + QLatin1Char(')');
    found.sort();
    // Four findings sorted by rule: covered, two overhangs, then wrapped. Nothing is reported for
    // the wholly hidden label or the label beside the cover.
    ASSERT_EQ(found.size(), 4) << qPrintable(found.join(QLatin1Char('\n')));
    EXPECT_EQ(found[0].toStdString(),
              "covered: Half hidden (7 of its text's 15 px show beside the edge of \"QWidget\")");
    EXPECT_EQ(found[1].toStdString(),
              "overhang: Past the window (reaches 20 px past the right edge of the window)");
    EXPECT_EQ(
        found[2].toStdString(),
        "overhang: Toast past the column (reaches 10 px past the right edge of the content column under it)");
    EXPECT_TRUE(found[3].startsWith(QStringLiteral("wrapped: Unknown achievement (breaks its ")))
        << qPrintable(found[3]);
    EXPECT_TRUE(found[3].endsWith(QStringLiteral(" where its column has 180 px)"))) << qPrintable(found[3]);
}

// Labels held to two lines, each with a text that takes four: a plain label whose maximum height cuts it, a
// label laying out its own lines that leaves out the sign, and the app's label under a line limit; and short
// texts under the same limits, which nothing cuts.
TEST(GalleryLineLimitTest, ALabelWithALineLimitEndsItsCutInAnEllipsis) {
    QWidget view;
    whitePage(view, {400, 400});
    const QString longText =
        QString(QStringLiteral("Write the quarterly review of the customer portal. ")).repeated(3);
    // Two lines at the page font's line spacing are used both as the cap and as the placed height.
    const int twoLines = 2 * QFontMetrics(view.font()).lineSpacing();
    const auto place = [&view](QLabel* label, const char* name, int y, int height) {
        label->setAccessibleName(QString::fromLatin1(name));
        label->setParent(&view);
        label->setWordWrap(true);
        label->setGeometry(10, y, 220, height);
    };
    auto* capped = new QLabel(longText);
    capped->setMaximumHeight(twoLines);
    // The maximum height cuts a four-line text at two lines with no sign, which gives both a
    // clipped and a no-ellipsis finding.
    place(capped, "Capped plain label", 10, twoLines);
    auto* shortCapped = new QLabel(QStringLiteral("Short title"));
    shortCapped->setMaximumHeight(twoLines);
    place(shortCapped, "Short capped label", 60, twoLines);
    // Says it shows its first two lines, the second without the sign.
    auto* unmarked = new QLabel(longText);
    // The label claims to show just these two lines; the second lacks the sign, so it is found for
    // no-ellipsis but not as clipped.
    unmarked->setProperty(
        Theme::kShownLinesProperty,
        QStringList{QStringLiteral("Write the quarterly review"), QStringLiteral("of the customer")});
    place(unmarked, "Unmarked own lines", 110, twoLines);
    auto* limited = new ThemedLabel(longText, IceSilver::ink, TypeScale::body);
    limited->setLineLimit(2);
    // Placed at the height the label itself asks for at 220 px, so its two limited lines fit and
    // nothing is found.
    place(limited, "Limited label", 160, limited->heightForWidth(220));
    auto* shortLimited = new ThemedLabel(QStringLiteral("Short title"), IceSilver::ink, TypeScale::body);
    shortLimited->setLineLimit(2);
    place(shortLimited, "Short limited label", 220, shortLimited->heightForWidth(220));
    view.show();

    GalleryChecker checker;
    checker.check(QStringLiteral("sample"), QStringLiteral("light"), view, view.grab().toImage());
    QStringList found;
    for (const GalleryFinding& finding : checker.findings())
        found << finding.rule + QStringLiteral(": ") + finding.widget;
    found.sort();
    EXPECT_EQ(found.join(QLatin1Char('\n')).toStdString(),
              QStringList({QStringLiteral("clipped: Capped plain label"),
                           QStringLiteral("no-ellipsis: Capped plain label"),
                           QStringLiteral("no-ellipsis: Unmarked own lines")})
                  .join(QLatin1Char('\n'))
                  .toStdString());

    // The limited label shows two lines, the last ending in the sign; the whole text stays its name and
    // becomes its tooltip.
    const QStringList shown = limited->property(Theme::kShownLinesProperty).toStringList();
    ASSERT_EQ(shown.size(), 2);
    // The last shown line must end in U+2026, the horizontal ellipsis.
    EXPECT_TRUE(shown.constLast().endsWith(QChar(0x2026))) << qPrintable(shown.constLast());
    EXPECT_EQ(limited->text(), longText);
    EXPECT_EQ(limited->toolTip(), longText);
    // A short text under the limit is not cut, so it gets no tooltip and its one line is listed
    // unchanged.
    EXPECT_EQ(shortLimited->toolTip(), QString());
    EXPECT_EQ(shortLimited->property(Theme::kShownLinesProperty).toStringList(),
              QStringList{QStringLiteral("Short title")});
}

// A tab that centres its text, bold and underlined while it is chosen, as a row of page tabs may.
class CentredTab final : public QAbstractButton {
public:
    explicit CentredTab(const QString& text) {
        setText(text);
        setCheckable(true);
        setAutoExclusive(true);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QFont font = painter.font();
        // Bold only while chosen, so choosing another tab changes each tab's text width, and
        // centring moves where the text starts.
        font.setBold(isChecked());
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(rect(), Qt::AlignCenter, text());
        if (isChecked())
            painter.fillRect(QRect(0, height() - 2, width(), 2), Qt::black);
    }
};

QAccessibleInterface* centredTabAccessible(const QString&, QObject* object) {
    if (auto* tab = dynamic_cast<CentredTab*>(object))
        return new QAccessibleWidget(tab, QAccessible::PageTab);
    return nullptr;
}

TEST(GalleryTabRowTest, ATabsTextStartsWhereItStartedWhenAnotherTabIsChosen) {
    QAccessible::installFactory(centredTabAccessible);
    struct View {
        const char* name;
        int width;
        int chosen;
    };
    // One checker checks all three views, so its findings can compare one view with another.
    GalleryChecker checker;
    for (const View& v :
         {View{"first-chosen", 300, 0}, View{"second-chosen", 300, 1}, View{"second-chosen-wider", 400, 1}}) {
        QWidget view;
        whitePage(view, {v.width, 60});
        auto* row = new QWidget(&view);
        row->setGeometry(10, 10, 280, 30);
        const QStringList titles{QStringLiteral("Overview"), QStringLiteral("Achievements")};
        for (int i = 0; i < 2; ++i) {
            auto* tab = new CentredTab(titles[i]);
            tab->setParent(row);
            tab->setGeometry(i * 130, 0, 120, 30);
            // Each view checks a different tab. Against first-chosen, both tabs in second-chosen
            // swap bold and regular, and their centred texts start elsewhere.
            tab->setChecked(i == v.chosen);
        }
        view.show();
        checker.check(QString::fromLatin1(v.name), QStringLiteral("light"), view, view.grab().toImage());
    }
    QAccessible::removeFactory(centredTabAccessible);
    QStringList found;
    for (const GalleryFinding& finding : checker.findings())
        found << finding.view + QStringLiteral(" ") + finding.widget + QStringLiteral(": ") + finding.rule;
    // Only second-chosen reports moved tabs; second-chosen-wider, with the same tab chosen but a
    // wider page, reports nothing.
    EXPECT_EQ(found.join(QLatin1Char('\n')).toStdString(),
              "second-chosen Overview: moved\nsecond-chosen Achievements: moved");
}

// A button whose face (the box its focus ring goes around) lies `inset` px inside each side.
class FaceButton final : public QAbstractButton, public FocusRingShape {
public:
    FaceButton(const QString& text, int inset, QWidget* parent) : QAbstractButton(parent), inset_(inset) {
        setText(text);
    }
    std::optional<FocusRingBox> focusRingBox(const QWidget*) const override {
        // The ring box is the face, the widget's rect less inset_ on the left and right, not the
        // whole widget.
        return FocusRingBox{QRectF(rect()).adjusted(inset_, 0, -inset_, 0), 6};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Only the face is filled dark, so an inset face shows white strips along both sides.
        painter.fillRect(rect().adjusted(inset_, 0, -inset_, 0), QColor(0x20, 0x20, 0x20));
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    int inset_;
};

// Buttons stacked in one column, as wide as each other and in line, show faces of one width: one drawn 4 px
// inside its sides under one drawn to its edges is found; buttons side by side, or of other widths, are not
// held to each other. So too the app's main and secondary buttons, one under the other.
TEST(GalleryButtonFacesTest, ButtonsStackedInOneColumnShowFacesOfOneWidth) {
    QWidget view;
    whitePage(view, {420, 240});
    new FaceButton(QStringLiteral("Edge to edge"), 0, &view);
    new FaceButton(QStringLiteral("Inset"), 4, &view);
    new FaceButton(QStringLiteral("Beside"), 4, &view);
    new FaceButton(QStringLiteral("Narrower"), 4, &view);
    const auto buttons = view.findChildren<FaceButton*>();
    // Edge to edge and Inset share x 10 and width 200, one above the other. Beside sits to the
    // right at the same height, and Narrower is 160 wide, so neither is held to them.
    buttons[0]->setGeometry(10, 10, 200, 30);
    buttons[1]->setGeometry(10, 50, 200, 30);
    buttons[2]->setGeometry(220, 10, 190, 30);
    buttons[3]->setGeometry(30, 90, 160, 30);
    auto* primary = new PrimaryButton(QStringLiteral("Allow notifications"), &view);
    // Main and secondary buttons of one 300-px width, one under the other: no faces finding is
    // expected for them.
    primary->setGeometry(10, 130, 300, primary->sizeHint().height());
    auto* secondary = new SecondaryButton(QStringLiteral("Not now"), 11, &view);
    secondary->setGeometry(10, 190, 300, secondary->sizeHint().height());
    view.show();
    GalleryChecker checker;
    checker.check(QStringLiteral("sample"), QStringLiteral("light"), view, view.grab().toImage());
    QStringList found;
    for (const GalleryFinding& finding : checker.findings())
        if (finding.rule == QStringLiteral("faces"))
            found << finding.widget + QStringLiteral(": ") + finding.detail;
    // Inset's face is 4 px narrower on each side than the face above it; only faces findings are
    // kept, and this is the only one.
    EXPECT_EQ(found.join(QLatin1Char('\n')).toStdString(),
              "Inset: its face 4 px narrower at the left and 4 px at the right than that of \"Edge to edge\" "
              "above or below it");
}

// A bar that is all but full leaves its unfilled part less than a pixel: there is no track to measure, as a
// slider's handle at its end leaves no groove.
TEST(GalleryControlsEdgeTest, ABarAllButFullHasNoUnfilledTrackToMeasure) {
    QWidget view;
    whitePage(view, {240, 40});
    auto* bar = new QProgressBar(&view);
    bar->setAccessibleName(QStringLiteral("Nearly done"));
    bar->setTextVisible(false);
    bar->setRange(0, 1000);
    // 999 of 1000 on a 200-px bar leaves 0.2 px unfilled, less than a pixel, so no track is
    // measured and nothing at all may be found.
    bar->setValue(999);
    bar->setStyleSheet(QStringLiteral("QProgressBar { border: none; background: #f0f0f0 }"
                                      "QProgressBar::chunk { background: #202020 }"));
    bar->setGeometry(10, 10, 200, 6);
    view.show();
    GalleryChecker checker;
    checker.check(QStringLiteral("sample"), QStringLiteral("light"), view, view.grab().toImage());
    QStringList found;
    for (const GalleryFinding& finding : checker.findings())
        found << finding.widget + QStringLiteral(": ") + finding.rule + QStringLiteral(" ") + finding.detail;
    EXPECT_TRUE(found.isEmpty()) << qPrintable(found.join(QLatin1Char('\n')));
}

// Two rows of the table excuse one finding, the one for every scheme and the one for the light scheme: both
// are in use, neither is stale.
TEST(GalleryExceptionsTest, EveryRowExcusingAFindingIsInUse) {
    QWidget view;
    whitePage(view, {240, 40});
    auto* bar = new QProgressBar(&view);
    bar->setAccessibleName(QStringLiteral("Faint bar"));
    bar->setTextVisible(false);
    bar->setValue(40);
    // The same near-white track the controls fixture reports as a faint bar.
    bar->setStyleSheet(QStringLiteral("QProgressBar { border: none; background: #f0f0f0 }"
                                      "QProgressBar::chunk { background: #202020 }"));
    bar->setGeometry(10, 10, 200, 6);
    view.show();
    // Both rows match the light scheme. The one finding is excused once, and each row counts as
    // used, so neither shows up among the unused exceptions.
    GalleryChecker checker(parseGalleryExceptions(
        QStringLiteral("sample | * | Faint bar | control-contrast | the bar's track, in every scheme\n"
                       "sample | light | Faint bar | control-contrast | the same, in the light scheme\n"),
        nullptr));
    checker.check(QStringLiteral("sample"), QStringLiteral("light"), view, view.grab().toImage());
    EXPECT_TRUE(checker.findings().empty());
    EXPECT_EQ(checker.excused().size(), 1u);
    QStringList unused;
    for (const GalleryException& exception : checker.unusedExceptions())
        unused << exception.reason;
    EXPECT_TRUE(unused.isEmpty()) << qPrintable(unused.join(QLatin1Char('\n')));
}

TEST(GalleryInputTest, ClickingAPageRowTheWindowLacksFailsLoudly) {
    QWidget window;
    whitePage(window, {200, 100});
    auto* layout = new QVBoxLayout(&window);
    auto* insights = new QPushButton(QStringLiteral("Insights"));
    layout->addWidget(insights);
    int clicks = 0;
    QObject::connect(insights, &QPushButton::clicked, [&clicks] { ++clicks; });
    window.show();
    // No shown button with that text: the helper throws std::runtime_error and no button is
    // clicked.
    EXPECT_THROW(clickPageRow(window, QStringLiteral("Sessions")), std::runtime_error);
    EXPECT_EQ(clicks, 0);
    // A matching button gets exactly one click.
    clickPageRow(window, QStringLiteral("Insights"));
    EXPECT_EQ(clicks, 1);
    insights->hide();
    // Once hidden, the button no longer counts as present, and the helper throws again.
    EXPECT_THROW(clickPageRow(window, QStringLiteral("Insights")), std::runtime_error);
}

} // namespace
} // namespace drevan
