#include "DrevanApp/Gallery/GalleryCheck.h"
#include "DrevanApp/Gallery/GalleryMeasure.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace drevan {
namespace {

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
    for (const Case& c : {Case{13, false, 4.5}, Case{23.9, false, 4.5}, Case{24, false, 3.0},
                          Case{18, true, 4.5}, Case{18.66, true, 3.0}, Case{20, false, 4.5}})
        EXPECT_DOUBLE_EQ(requiredTextContrast(c.pixelSize, c.bold), c.required)
            << c.pixelSize << " " << c.bold;
}

// Text at the app's smallest sizes still has whole-pixel stems: its strongest pixel is the colour it is
// drawn in, so the measure gives the contrast of the colours themselves.
TEST(GalleryMeasureTest, StrongestInkOfSmallTextIsTheColourItIsDrawnIn) {
    for (const int pixelSize : {10, 11, 13}) {
        QImage image = canvas(Qt::white, {120, 30});
        QPainter painter(&image);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(pixelSize);
        painter.setFont(font);
        painter.setPen(QColor(0x6B, 0x72, 0x80));
        painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Sessions 1 / 3"));
        painter.end();
        const QColor background = dominantColor(image, image.rect());
        EXPECT_EQ(background, QColor(Qt::white));
        EXPECT_NEAR(strongestInk(image, image.rect(), background).contrast,
                    contrastRatio(QColor(0x6B, 0x72, 0x80), Qt::white), 0.3)
            << pixelSize << " px";
    }
}

TEST(GalleryMeasureTest, FlatBoxesAreThoseOfOneColourOrOutsideThePicture) {
    QImage image = canvas(Qt::white);
    image.setPixelColor(30, 20, Qt::black);
    EXPECT_TRUE(isFlat(image, QRect(0, 0, 20, 20)));
    EXPECT_FALSE(isFlat(image, QRect(25, 15, 10, 10)));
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
    const QColor faint(0xE0, 0xE2, 0xE6);
    const QColor strong(0x76, 0x7C, 0x86);
    const std::vector<Case> cases{
        {"no edge at all", [](QPainter&) {}, 1.0},
        {"a faint frame",
         [&](QPainter& p) {
             p.setPen(faint);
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
             p.fillRect(QRect(box.left(), 12, 2, 3), Qt::black);
         },
         contrastRatio(faint, outside)},
    };
    for (const Case& c : cases) {
        QImage image = canvas(outside);
        QPainter painter(&image);
        c.paint(painter);
        painter.end();
        EXPECT_NEAR(edgeContrast(image, box, surroundingColor(image, box)), c.ratio, 0.01) << c.name;
    }
}

TEST(GalleryMeasureTest, TextOverflowMeasuresWidestLineAndWrappedHeight) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    const QFontMetrics metrics(font);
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
    const std::vector<std::vector<QRect>> rows{
        {QRect(0, 0, 100, 20), QRect(110, 0, 60, 20), QRect(180, 0, 40, 20)},
        {QRect(0, 30, 100, 20), QRect(112, 30, 60, 20), QRect(190, 30, 30, 20)}, // 2 px off; right-aligned
        {QRect(0, 60, 100, 20), QRect(120, 60, 60, 20), QRect(180, 60, 40, 20)}, // 10 px off
        {QRect(3, 90, 100, 20)},                                                 // a shorter row
    };
    const std::vector<ColumnOffset> offsets = misalignedColumns(rows, 2);
    ASSERT_EQ(offsets.size(), 2u);
    EXPECT_EQ(offsets[0].row, 2);
    EXPECT_EQ(offsets[0].column, 1);
    EXPECT_EQ(offsets[0].offset, 10);
    EXPECT_EQ(offsets[1].row, 3);
    EXPECT_EQ(offsets[1].column, 0);
    EXPECT_EQ(offsets[1].offset, 3);
}

TEST(GalleryExceptionsTest, TableLinesBecomeExceptionsAndMalformedLinesAreReported) {
    QStringList errors;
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

// A button that paints its label and a track in colours of its own, in a font of its own, as the app's
// painted buttons do.
class PaintedButton final : public QAbstractButton {
public:
    PaintedButton(const QString& text, QColor track) : track_(track) {
        setText(text);
        font_.setPixelSize(18);
    }
    QSize sizeHint() const override {
        return {QFontMetrics(font_).horizontalAdvance(text()) + 50, QFontMetrics(font_).height() + 8};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setFont(font_);
        painter.setPen(Qt::black);
        painter.drawText(rect().adjusted(0, 0, -40, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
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
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.resize(400, 260);
        view.setAutoFillBackground(true);
        QPalette palette = view.palette();
        palette.setColor(QPalette::Window, Qt::white);
        view.setPalette(palette);
        const auto place = [this](QWidget* widget, const QRect& geometry) {
            widget->setParent(&view);
            widget->setGeometry(geometry);
        };
        place(new QLabel(QStringLiteral("Readable")), QRect(10, 10, 120, 20));
        auto* faint = new QLabel(QStringLiteral("Too faint"));
        faint->setStyleSheet(QStringLiteral("color: #c8c8c8"));
        place(faint, QRect(10, 40, 120, 20));
        place(new QLabel(QStringLiteral("Far too long for its box")), QRect(10, 70, 60, 20));
        place(new QLabel(QStringLiteral("Nowhere to be seen")), QRect(10, 300, 200, 20));
        auto* edge = new QLineEdit;
        edge->setStyleSheet(QStringLiteral("border: 1px solid #f0f0f0; background: white"));
        edge->setAccessibleName(QStringLiteral("Faint field"));
        place(edge, QRect(10, 100, 120, 26));
        auto* chevron = new QToolButton;
        chevron->setAccessibleName(QStringLiteral("Increment"));
        chevron->setStyleSheet(QStringLiteral("border: none; background: white; color: #f0f0f0"));
        chevron->setArrowType(Qt::UpArrow);
        place(chevron, QRect(140, 100, 20, 20));
        place(new QPushButton(QStringLiteral("Cramped")), QRect(10, 140, 0, 30));
        view.findChildren<QPushButton*>().front()->setFixedWidth(
            QFontMetrics(view.font()).horizontalAdvance(QStringLiteral("Cramped")) + 8);
        place(new QPushButton(QStringLiteral("Roomy")), QRect(150, 140, 120, 30));
        auto* faintSwitch = new PaintedButton(QStringLiteral("Faint switch"), QColor(0xEE, 0xEE, 0xEE));
        faintSwitch->setCheckable(true);
        place(faintSwitch, QRect(10, 210, faintSwitch->sizeHint().width(), 30));
        auto* clearSwitch = new PaintedButton(QStringLiteral("Clear"), QColor(0x70, 0x70, 0x70));
        clearSwitch->setCheckable(true);
        place(clearSwitch, QRect(200, 210, clearSwitch->sizeHint().width(), 30));
        auto* squeezed = new PaintedButton(QStringLiteral("Squeezed"), Qt::white);
        place(squeezed, QRect(200, 180, squeezed->sizeHint().width() - 30, 30));
        auto* disabled = new QLabel(QStringLiteral("Disabled and faint"));
        disabled->setStyleSheet(QStringLiteral("color: #eeeeee"));
        disabled->setEnabled(false);
        place(disabled, QRect(10, 180, 180, 20));
        view.show();
    }

    QStringList findings(GalleryChecker& checker) {
        checker.check(QStringLiteral("sample"), QStringLiteral("light"), view, view.grab().toImage());
        QStringList found;
        for (const GalleryFinding& finding : checker.findings())
            found << finding.rule + QStringLiteral(": ") + finding.widget + QStringLiteral(" (") +
                         finding.detail + QLatin1Char(')');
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
        QStringLiteral("padding: Cramped"),
        QStringLiteral("text-contrast: Too faint"),
    };
    const QStringList found = findings(checker);
    EXPECT_EQ(withoutDetails(found).join(QLatin1Char('\n')).toStdString(),
              expected.join(QLatin1Char('\n')).toStdString())
        << qPrintable(found.join(QLatin1Char('\n')));
    EXPECT_EQ(checker.clippedTexts(), 2);
    EXPECT_NEAR(checker.lowestTextContrast(), contrastRatio(QColor(0xC8, 0xC8, 0xC8), Qt::white), 0.05);
    EXPECT_LT(checker.lowestControlContrast(), 1.2);
}

TEST_F(GalleryCheckerTest, ExceptionsExcuseTheirFindingsAndLeaveTheFiguresToTheRest) {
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
    EXPECT_GE(checker.lowestTextContrast(), 4.5);
    EXPECT_EQ(checker.unusedExceptions().size(), 2u);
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
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = static_cast<SelectableItem*>(widget())->selected();
        return state;
    }
};

QAccessibleInterface* selectableItemAccessible(const QString&, QObject* object) {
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
    for (const Case& c : {Case{"a shade darker", QColor(0xEE, 0xEE, 0xEE), true},
                          Case{"a clear fill", QColor(0x70, 0x70, 0x70), false}}) {
        QWidget view;
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.resize(200, 100);
        QPalette palette = view.palette();
        palette.setColor(QPalette::Window, Qt::white);
        view.setPalette(palette);
        view.setAutoFillBackground(true);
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
        EXPECT_NEAR(checker.lowestControlContrast(), contrastRatio(c.selectedFill, Qt::white), 0.01)
            << c.name;
    }
    QAccessible::removeFactory(selectableItemAccessible);
}

} // namespace
} // namespace drevan
