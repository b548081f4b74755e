#include "DrevanApp/Shell/MenuBarArtwork.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <cmath>

namespace drevan {
namespace {

bool inked(const QImage& image, int x, int y) {
    return qAlpha(image.pixel(x, y)) > 128;
}

TEST(MenuBarArtworkTest, GlyphIsTwoOppositeBrackets) {
    const QImage glyph = MenuBarArtwork::glyph(Qt::black);
    ASSERT_EQ(glyph.size(), QSize(18, 18));
    for (const QPoint p :
         {QPoint(2, 2), QPoint(2, 9), QPoint(9, 2), QPoint(15, 15), QPoint(8, 15), QPoint(15, 8)})
        EXPECT_TRUE(inked(glyph, p.x(), p.y())) << p.x() << "," << p.y();
    for (const QPoint p : {QPoint(15, 2), QPoint(2, 15), QPoint(9, 9)})
        EXPECT_EQ(qAlpha(glyph.pixel(p)), 0) << p.x() << "," << p.y();
}

TEST(MenuBarArtworkTest, EmptyCountdownIsTheGlyph) {
    const QImage glyph = MenuBarArtwork::glyph(Qt::black);
    EXPECT_EQ(MenuBarArtwork::image(QString(), Qt::black), glyph);
    EXPECT_EQ(MenuBarArtwork::image(std::nullopt, Qt::black), glyph);
}

TEST(MenuBarArtworkTest, CountdownWidthIsTextPlusGapAndGlyph) {
    const QFontMetricsF metrics(MenuBarArtwork::countdownFont());
    for (const QString& text : {QStringLiteral("24:59"), QStringLiteral("125:00")}) {
        const QImage image = MenuBarArtwork::image(text, Qt::black);
        EXPECT_EQ(image.width(), static_cast<int>(std::ceil(metrics.horizontalAdvance(text))) + 26);
        EXPECT_GE(image.height(), 18);
        // The glyph sits at the right edge.
        EXPECT_TRUE(inked(image, image.width() - 16, image.height() / 2 - 9 + 2));
    }
}

TEST(MenuBarArtworkTest, DigitsShareOneAdvance) {
    const QFontMetricsF metrics(MenuBarArtwork::countdownFont());
    const double zero = metrics.horizontalAdvance(QStringLiteral("0"));
    for (char digit = '1'; digit <= '9'; ++digit)
        EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QChar(digit)), zero) << digit;
    EXPECT_EQ(MenuBarArtwork::image(QStringLiteral("00:00"), Qt::black).size(),
              MenuBarArtwork::image(QStringLiteral("59:59"), Qt::black).size());
}

TEST(MenuBarArtworkTest, IconHasOneAndTwoTimesPixmaps) {
    const QIcon icon = MenuBarArtwork::icon(QStringLiteral("24:59"), Qt::white);
    const QImage one = MenuBarArtwork::image(QStringLiteral("24:59"), Qt::white, 1);
    const QImage two = MenuBarArtwork::image(QStringLiteral("24:59"), Qt::white, 2);
    EXPECT_EQ(two.width(), one.width() * 2);
    EXPECT_EQ(two.height(), one.height() * 2);
    EXPECT_EQ(icon.availableSizes().size(), 2);
}

} // namespace
} // namespace drevan
