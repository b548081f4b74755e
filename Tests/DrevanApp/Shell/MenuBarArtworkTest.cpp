#include "DrevanApp/Shell/MenuBarArtwork.h"
#include "DrevanApp/Shell/TrayFace.h"
#include "DrevanApp/Theme/Contrast.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QSvgRenderer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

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
    return contrastRatio(shown, panel);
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
        {{ColorScheme::light}, kLightPanel},
        {{ColorScheme::dark}, kDarkPanel},
        // Where the guess is wrong, the halo carries the shape on the other one.
        {{ColorScheme::light}, kDarkPanel},
    };
    for (const Row& row : rows)
        for (const auto& minutes : {std::optional<QString>{}, std::optional(QStringLiteral("25")),
                                    std::optional(QStringLiteral("1")), std::optional(QStringLiteral("24h"))})
            for (const int side : {22, 32}) {
                const QImage face = MenuBarArtwork::trayFace(minutes, row.ink, side);
                EXPECT_GE(legiblePixels(face, row.panel), 20)
                    << minutes.value_or(QStringLiteral("glyph")).toStdString() << " " << side << " on "
                    << std::hex << row.panel;
            }
}

// The stock panels a tray item sits on: light (#F6F5F4, #EDECEB), dark (#2B2B2B, #353535, GNOME's black bar)
// and waybar's mid blue, on which neither a light nor a dark ink alone keeps 3:1 with every other.
constexpr QRgb kStockPanels[] = {0xFFF6F5F4, 0xFFEDECEB, 0xFF2B2B2B, 0xFF353535, 0xFF000000, 0xFF2980B9};

// What the desktop may say about its panel, light or dark (light also where it says nothing); the panel
// may be any of the above.
const TrayInk kSignals[] = {{ColorScheme::light}, {ColorScheme::dark}};

// The face drawn over `panel`, as a host that shows it untinted does.
QImage onPanel(const QImage& face, QRgb panel) {
    QImage shown(face.size(), QImage::Format_RGB32);
    shown.fill(panel);
    QPainter painter(&shown);
    painter.drawImage(0, 0, face);
    return shown;
}

// How well the face's shape stands out on `panel`: every fully inked pixel is compared with what lies
// within `reach` pixels of it (the panel, or a halo drawn around the ink) and keeps its strongest contrast;
// the figure is the weakest of these. A pixel with nothing but its own shade around it cannot be told apart.
double figureContrast(const QImage& face, QRgb panel, int reach) {
    const QImage shown = onPanel(face, panel);
    const QImage alpha = face.convertToFormat(QImage::Format_ARGB32);
    double weakest = std::numeric_limits<double>::infinity();
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x) {
            if (qAlpha(alpha.pixel(x, y)) < 255)
                continue;
            double strongest = 1;
            for (int dy = -reach; dy <= reach; ++dy)
                for (int dx = -reach; dx <= reach; ++dx) {
                    const QPoint q(x + dx, y + dy);
                    const QRgb around = shown.rect().contains(q) ? shown.pixel(q) : panel;
                    strongest = std::max(strongest, contrastRatio(shown.pixel(x, y), around));
                }
            weakest = std::min(weakest, strongest);
        }
    return weakest;
}

// The rows of the face that hold a pixel keeping 3:1 with `panel`: how tall the figures read on it.
int readableRows(const QImage& face, QRgb panel) {
    const QImage shown = onPanel(face, panel);
    int rows = 0;
    for (int y = 0; y < shown.height(); ++y) {
        bool reads = false;
        for (int x = 0; x < shown.width() && !reads; ++x)
            reads = contrastRatio(shown.pixel(x, y), panel) >= 3;
        rows += reads ? 1 : 0;
    }
    return rows;
}

// Whatever the desktop says about its panel, and on whichever stock panel the host draws the faces as they
// are, the glyph and the countdown keep 3:1 with what lies around their ink.
TEST(MenuBarArtworkTest, TrayFacesReadOnEveryStockPanelWhateverTheDesktopSays) {
    for (const TrayInk& ink : kSignals)
        for (const auto& minutes :
             {std::optional<QString>{}, std::optional(QStringLiteral("25")),
              std::optional(QStringLiteral("1")), std::optional(QStringLiteral("88")),
              std::optional(QStringLiteral("3h")), std::optional(QStringLiteral("24h"))})
            for (const int side : {16, 22, 24})
                for (const QRgb panel : kStockPanels) {
                    const QImage face = MenuBarArtwork::trayFace(minutes, ink, side);
                    const double figure = figureContrast(face, panel, 2);
                    EXPECT_GE(figure, 3) << minutes.value_or(QStringLiteral("glyph")).toStdString() << " at "
                                         << side << " on " << std::hex << panel << " for a "
                                         << (ink.panel == ColorScheme::dark ? "dark" : "light") << " panel";
                }
}

// The countdown's figures read at least 8 px tall on a 16 px face and 10 px on a 22 px one, on every panel.
TEST(MenuBarArtworkTest, CountdownDigitsReadTallOnEveryPanel) {
    struct Row {
        int side;
        int rows;
    };
    for (const Row row : {Row{16, 8}, Row{22, 10}})
        for (const char* minutes : {"25", "1", "7", "88", "3h"})
            for (const TrayInk& ink : kSignals)
                for (const QRgb panel : kStockPanels)
                    EXPECT_GE(
                        readableRows(MenuBarArtwork::trayFace(QString::fromLatin1(minutes), ink, row.side),
                                     panel),
                        row.rows)
                        << minutes << " at " << row.side << " on " << std::hex << panel;
}

TEST(MenuBarArtworkTest, CountdownDigitsFillTheSquareFace) {
    for (const char* minutes : {"25", "9", "1", "99", "24h"}) {
        const QImage face = MenuBarArtwork::trayFace(QString::fromLatin1(minutes), {ColorScheme::dark}, 22);
        ASSERT_EQ(face.size(), QSize(22, 22));
        const QRect box = inkBox(face);
        // 13 px figures in a halo of a pixel and a half.
        EXPECT_GE(box.height(), 13) << minutes;
        EXPECT_LE(box.height(), 17) << minutes;
        // Nothing cut at the edges: the figures keep a column clear on either side.
        EXPECT_GE(box.left(), 1) << minutes;
        EXPECT_LE(box.right(), 20) << minutes;
    }
    // No glyph beside the figures: their ink is one band across the middle.
    const QRect box = inkBox(MenuBarArtwork::trayFace(QStringLiteral("25"), {ColorScheme::dark}, 22));
    EXPECT_GE(box.top(), 3);
    EXPECT_LE(box.bottom(), 19);
}

TEST(MenuBarArtworkTest, TrayFacesComeInEveryHostSize) {
    const QList<QImage> faces = MenuBarArtwork::trayFaces(std::nullopt, {ColorScheme::light});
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

TEST(MenuBarArtworkTest, SymbolicGlyphIsTheMarkAndReadsUntintedOnEveryStockPanel) {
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
    // Shown untinted, as waybar and other hosts do, it keeps 3:1 around its ink on every stock panel.
    for (const QRgb panel : kStockPanels)
        EXPECT_GE(figureContrast(image, panel, 2), 3) << std::hex << panel;
}

} // namespace
} // namespace drevan
