#include "DrevanApp/Shell/MenuBarArtwork.h"
#include "DrevanApp/Shell/TrayFace.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QSvgRenderer>

#include <gtest/gtest.h>

#include <algorithm>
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

// Contrast of a face's pixel drawn over `panel` (WCAG relative luminance).
double contrastOn(QRgb premultiplied, QRgb panel) {
    const auto over = [&](int ink, int back) { return ink + back * (255 - qAlpha(premultiplied)) / 255; };
    const QRgb shown =
        qRgb(over(qRed(premultiplied), qRed(panel)), over(qGreen(premultiplied), qGreen(panel)),
             over(qBlue(premultiplied), qBlue(panel)));
    const auto luminance = [](QRgb c) {
        const auto channel = [](int v) {
            const double x = v / 255.0;
            return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
    };
    const double a = luminance(shown);
    const double b = luminance(panel);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

int legiblePixels(const QImage& face, QRgb panel) {
    const QImage image = face.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += contrastOn(image.pixel(x, y), panel) >= 3 ? 1 : 0;
    return count;
}

// The rows and columns that hold ink.
QRect inkBox(const QImage& face) {
    QRect box;
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x)
            if (inked(face, x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

constexpr QRgb kLightPanel = 0xFFF6F5F4;
constexpr QRgb kDarkPanel = 0xFF2B2B2B;

TEST(MenuBarArtworkTest, TrayFacesKeepThreeToOneOnThePanelsTheyAreInkedFor) {
    struct Row {
        TrayInk ink;
        QRgb panel;
    };
    const Row rows[] = {
        {{ColorScheme::light, false}, kLightPanel},
        {{ColorScheme::dark, false}, kDarkPanel},
        // Where nothing says which panel, the outline carries the shape on the other one.
        {{ColorScheme::light, true}, kLightPanel},
        {{ColorScheme::light, true}, kDarkPanel},
    };
    for (const Row& row : rows)
        for (const auto& minutes : {std::optional<QString>{}, std::optional(QStringLiteral("25")),
                                    std::optional(QStringLiteral("1")), std::optional(QStringLiteral("24h"))})
            for (const int side : {22, 32}) {
                const QImage face = MenuBarArtwork::trayFace(minutes, row.ink, side);
                EXPECT_GE(legiblePixels(face, row.panel), 20)
                    << minutes.value_or(QStringLiteral("glyph")).toStdString() << " " << side << " on "
                    << std::hex << row.panel << " outlined " << row.ink.outlined;
            }
    // The ink of one shade alone would not do on the other panel: that is what the outline is for.
    EXPECT_LT(
        legiblePixels(MenuBarArtwork::trayFace(std::nullopt, {ColorScheme::light, false}, 22), kDarkPanel),
        5);
}

TEST(MenuBarArtworkTest, CountdownDigitsFillTheSquareFace) {
    for (const char* minutes : {"25", "9", "1", "99", "24h"}) {
        const QImage face =
            MenuBarArtwork::trayFace(QString::fromLatin1(minutes), {ColorScheme::dark, false}, 22);
        ASSERT_EQ(face.size(), QSize(22, 22));
        const QRect box = inkBox(face);
        EXPECT_GE(box.height(), 10) << minutes;
        EXPECT_LE(box.height(), 14) << minutes;
        // Nothing cut at the edges: the figures keep a column clear on either side.
        EXPECT_GE(box.left(), 1) << minutes;
        EXPECT_LE(box.right(), 20) << minutes;
    }
    // No glyph beside the figures: their ink is one band across the middle.
    const QRect box = inkBox(MenuBarArtwork::trayFace(QStringLiteral("25"), {ColorScheme::dark, false}, 22));
    EXPECT_GE(box.top(), 4);
    EXPECT_LE(box.bottom(), 17);
}

TEST(MenuBarArtworkTest, TrayFacesComeInEveryHostSize) {
    const QList<QImage> faces = MenuBarArtwork::trayFaces(std::nullopt, {ColorScheme::light, false});
    ASSERT_EQ(faces.size(), qsizetype(TrayFaceMetrics::sides.size()));
    for (qsizetype i = 0; i < faces.size(); ++i) {
        const int side = TrayFaceMetrics::sides[std::size_t(i)];
        EXPECT_EQ(faces[i].size(), QSize(side, side));
        // The glyph: brackets in two opposite corners, the middle clear.
        EXPECT_TRUE(inked(faces[i], side * 5 / 22, side * 5 / 22)) << side;
        EXPECT_TRUE(inked(faces[i], side - 1 - side * 5 / 22, side - 1 - side * 5 / 22)) << side;
        EXPECT_FALSE(inked(faces[i], side / 2, side / 2)) << side;
    }
}

TEST(MenuBarArtworkTest, SymbolicGlyphIsTheMarkInAGreyThatReadsOnBothPanels) {
    QSvgRenderer svg(traySymbolicGlyphSvg());
    ASSERT_TRUE(svg.isValid());
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    svg.render(&painter);
    painter.end();
    for (const QPoint p : {QPoint(2, 2), QPoint(2, 8), QPoint(8, 2), QPoint(13, 13), QPoint(7, 13)})
        EXPECT_TRUE(inked(image, p.x(), p.y())) << p.x() << "," << p.y();
    for (const QPoint p : {QPoint(13, 2), QPoint(2, 13), QPoint(8, 8)})
        EXPECT_FALSE(inked(image, p.x(), p.y())) << p.x() << "," << p.y();
    // Shown untinted, as some hosts do, it still keeps 3:1 on a light and on a dark panel.
    const QRgb grey = image.pixel(2, 5);
    EXPECT_GE(contrastOn(grey, kLightPanel), 3);
    EXPECT_GE(contrastOn(grey, kDarkPanel), 3);
}

} // namespace
} // namespace drevan
