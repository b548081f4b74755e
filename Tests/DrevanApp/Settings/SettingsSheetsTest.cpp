// The clear-history and MCP setup sheets and the file location row, offscreen.
#include "DrevanApp/Settings/ClearHistorySheet.h"
#include "DrevanApp/Settings/FileLocationRow.h"
#include "DrevanApp/Settings/MCPSetupSheet.h"
#include "DrevanApp/Theme/Contrast.h"
#include "DrevanApp/Theme/Theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace drevan {
namespace {

// Returns a descendant button whose accessible name equals name exactly, or null when none does.
// Tests reach buttons this way, by the name assistive tools read rather than by their visible
// text.
QAbstractButton* button(QWidget* root, const QString& name) {
    for (QAbstractButton* candidate : root->findChildren<QAbstractButton*>())
        if (candidate->accessibleName() == name)
            return candidate;
    return nullptr;
}

// The calls a sheet made, in order.
struct Calls {
    QStringList made;
    // The lambda captures this, so the Calls object must outlive any sheet holding the callback.
    // The fixture's member does, since the sheets are locals of each test.
    std::function<void()> record(const QString& name) {
        return [this, name] { made << name; };
    }
};

// Every wrapped label of the sheet is as tall as its text needs at its width: nothing is cut short.
void expectNoLabelCut(QWidget& sheet) {
    for (QLabel* label : sheet.findChildren<QLabel*>()) {
        if (label->wordWrap()) {
            // heightForWidth gives the height the text needs at the label's current width, so a
            // smaller actual height means wrapped lines are clipped.
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
        }
    }
}

class SettingsSheetsTest : public ::testing::Test {
protected:
    // The sheets are made as children of this window, so it is shown and exposed first. An ASSERT
    // in SetUp stops the test if the window never appears.
    void SetUp() override {
        window.resize(800, 600);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    QWidget window;
    Calls calls;
};

TEST_F(SettingsSheetsTest, ClearHistoryReturnPressesNoButtonSpacePressesTheFocusedOneAndEachOnlyCallsBack) {
    ClearHistorySheet sheet(calls.record("confirm"), calls.record("cancel"), calls.record("export"), &window);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    EXPECT_EQ(sheet.windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet.width(), 450);
    expectNoLabelCut(sheet);
    // No push button may be the default or auto-default; that is what lets Return on the sheet
    // press nothing.
    for (QPushButton* push : sheet.findChildren<QPushButton*>())
        EXPECT_FALSE(push->isDefault() || push->autoDefault()) << push->text().toStdString();

    // Return on the sheet itself neither clears nor closes: no button is its default. On a focused button
    // neither Return nor Enter presses it either; Space does.
    QTest::keyClick(&sheet, Qt::Key_Return);
    EXPECT_TRUE(calls.made.isEmpty());
    for (const auto& [name, call] : {std::pair{"Export first", "export"}, std::pair{"Cancel", "cancel"},
                                     std::pair{"Clear session history", "confirm"}}) {
        QAbstractButton* each = button(&sheet, QString::fromLatin1(name));
        ASSERT_NE(each, nullptr) << name;
        each->setFocus();
        QTest::keyClick(each, Qt::Key_Return);
        QTest::keyClick(each, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_TRUE(calls.made.isEmpty()) << name;
        QTest::keyClick(each, Qt::Key_Space);
        // Each button called exactly its own callback once, and the record is cleared before the
        // next button is tried.
        EXPECT_EQ(calls.made, QStringList({call})) << name;
        calls.made.clear();
    }

    QTest::mouseClick(button(&sheet, "Export first"), Qt::LeftButton);
    // Escape is handled as Cancel, recording a cancel just as the click that follows does.
    QTest::keyClick(&sheet, Qt::Key_Escape);
    QTest::mouseClick(button(&sheet, "Cancel"), Qt::LeftButton);
    QTest::mouseClick(button(&sheet, "Clear session history"), Qt::LeftButton);
    EXPECT_EQ(calls.made, QStringList({"export", "cancel", "cancel", "confirm"}));
    EXPECT_TRUE(sheet.isVisible()) << "only the page closes its sheet";

    // dismiss is the only way shown here to hide this sheet, since clicks, keys and callbacks all
    // left it visible.
    sheet.dismiss();
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(calls.made.size(), 4) << "dismissing calls nothing back";
}

// "Export first" is drawn as a link: its strongest ink is the desktop's link blue, not the text colour, and
// reads at 4.5:1 or more on the sheet, in both schemes.
TEST_F(SettingsSheetsTest, ExportFirstIsDrawnInTheLinkColour) {
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(scheme == ColorScheme::light ? "light" : "dark");
        // A fresh sheet for each scheme, with empty callbacks, since only its drawing is measured.
        ClearHistorySheet sheet([] {}, [] {}, [] {}, &window);
        sheet.setPalette(Theme::palette(scheme));
        sheet.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
        QAbstractButton* link = button(&sheet, "Export first");
        ASSERT_NE(link, nullptr);
        // First in the tab order, the link takes the focus as the sheet opens, and its focus ring would be
        // the strongest ink measured: the colour of its text is what this is about.
        button(&sheet, "Cancel")->setFocus(Qt::TabFocusReason);
        ASSERT_FALSE(link->hasFocus());
        // Grabs only the link's rectangle, mapped into sheet coordinates, so no other text on the
        // sheet can be the strongest ink.
        const QImage image = sheet.grab(QRect(link->mapTo(&sheet, QPoint(0, 0)), link->size())).toImage();
        const QColor background = Theme::color(IceSilver::surface, scheme);
        // The strongest ink is the pixel with the highest contrast ratio against the surface
        // colour, starting from the background itself.
        QColor strongest = background;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (contrastRatio(image.pixelColor(x, y), background) > contrastRatio(strongest, background))
                    strongest = image.pixelColor(x, y);
        const QColor ink = Theme::color(IceSilver::ink, scheme);
        // Blue well above red tells a blue ink from a grey one.
        EXPECT_GT(strongest.blue() - strongest.red(), 60) << strongest.name().toStdString();
        // The summed hue and saturation distance from the text colour shows the link ink is not
        // merely the text colour at another lightness.
        EXPECT_GT(std::abs(strongest.hslHue() - ink.hslHue()) +
                      std::abs(strongest.hslSaturation() - ink.hslSaturation()),
                  60)
            << strongest.name().toStdString() << " against the text colour " << ink.name().toStdString();
        EXPECT_GE(contrastRatio(strongest, background), 4.5) << strongest.name().toStdString();
    }
}

TEST_F(SettingsSheetsTest, SetupSheetCopiesOnReturnButOnAFocusedCancelAndCancelsOnEscape) {
    MCPSetupSheet sheet(calls.record("copy"), calls.record("cancel"), &window);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    EXPECT_EQ(sheet.windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet.width(), 500);
    expectNoLabelCut(sheet);

    // Unlike the clear-history sheet, Return on this sheet copies, so it has a default button.
    QTest::keyClick(&sheet, Qt::Key_Return);
    EXPECT_EQ(calls.made, QStringList({"copy"}));
    button(&sheet, "Cancel")->setFocus();
    QTest::keyClick(button(&sheet, "Cancel"), Qt::Key_Return);
    EXPECT_EQ(calls.made, QStringList({"copy", "cancel"}))
        << "Return is the default button's only where no other button has the focus";
    // Escape and a click on Cancel each add one more cancel, and none of them closes the sheet.
    QTest::keyClick(&sheet, Qt::Key_Escape);
    QTest::mouseClick(button(&sheet, "Cancel"), Qt::LeftButton);
    EXPECT_EQ(calls.made, QStringList({"copy", "cancel", "cancel", "cancel"}));
    EXPECT_TRUE(sheet.isVisible());
}

TEST_F(SettingsSheetsTest, ClosingTheWindowAsksThePageLikeCancel) {
    // The cancel callback dismisses the sheet as a page would, so the test sees whether closing
    // the window is turned into that cancel.
    MCPSetupSheet sheet(
        calls.record("copy"),
        [&] {
            calls.made << "cancel";
            sheet.dismiss();
        },
        &window);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    // close() sends a close event, which the sheet routes through the cancel callback exactly
    // once, ending hidden.
    sheet.close();
    EXPECT_EQ(calls.made, QStringList({"cancel"}));
    EXPECT_FALSE(sheet.isVisible());
}

TEST_F(SettingsSheetsTest, ALongPathIsShortenedInTheMiddleAndSelectedWhole) {
    // The 120 filler characters make the path far wider than the 420-pixel row, forcing its middle
    // to be elided.
    const QString path = QStringLiteral("/home/ann/.local/share/tarnwick/") + QString(120, QLatin1Char('x')) +
                         QStringLiteral("/tarnwick.sqlite3");
    int actions = 0;
    FileLocationRow row(
        QStringLiteral("Session data"), path, QStringLiteral("Show in Files"), [&] { ++actions; }, &window);
    // The width is fixed at 420 and the height at the row's own hint, so the elision depends only
    // on this width.
    row.resize(420, row.sizeHint().height());
    row.show();
    ElidedPathField* field = row.pathField();
    const QString shown = field->text();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("/home/ann"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("tarnwick.sqlite3"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
    EXPECT_LE(field->fontMetrics().horizontalAdvance(shown), field->width());
    EXPECT_EQ(field->height(), field->sizeHint().height()) << "one line";

    field->setFocus();
    field->selectAll();
    // Copying after selecting all must give the full path, not the shortened text on screen.
    field->copy();
    EXPECT_EQ(QApplication::clipboard()->text(), path);
    EXPECT_TRUE(field->isReadOnly());

    // The row's button runs the given action once per click.
    QTest::mouseClick(row.button(), Qt::LeftButton);
    EXPECT_EQ(actions, 1);
}

} // namespace
} // namespace drevan
