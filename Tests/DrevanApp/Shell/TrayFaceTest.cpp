#include "DrevanApp/Shell/TrayFace.h"

#include <gtest/gtest.h>

namespace drevan {
namespace {

TEST(TrayFaceTest, CountdownFaceIsTheMinutesLeftRoundedUp) {
    struct Row {
        const char* countdown;
        const char* face;
    };
    const Row rows[] = {
        {"25:00", "25"},
        {"24:59", "25"},
        {"09:30", "10"},
        {"09:00", "9"},
        {"01:05", "2"},
        {"00:59", "1"},
        {"00:01", "1"},
        {"00:00", "0"},
        {"99:00", "99"},
        {"99:01", "1h"},
        {"125:00", "2h"},
        {"1440:00", "24h"},
        // Not a countdown: shown as it is.
        {"soon", "soon"},
        {"", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(trayCountdownFace(QString::fromUtf8(row.countdown)), QString::fromUtf8(row.face))
            << row.countdown;
}

TEST(TrayFaceTest, LabelGuideKeepsTheShapeWithZeros) {
    EXPECT_EQ(trayLabelGuide(QStringLiteral("24:59")), QStringLiteral("00:00"));
    EXPECT_EQ(trayLabelGuide(QStringLiteral("125:07")), QStringLiteral("000:00"));
}

TEST(TrayFaceTest, DigitsAtLeastTenPixelsFromTheTwentyTwoPixelFace) {
    EXPECT_GE(trayDigitHeight(22), 10);
    for (const int side : TrayFaceMetrics::sides) {
        EXPECT_LT(trayDigitHeight(side), side);
        const QRectF glyph = trayGlyphRect(side);
        EXPECT_TRUE(QRectF(0, 0, side, side).contains(glyph)) << side;
        EXPECT_NEAR(glyph.center().x(), side / 2.0, 1e-9);
    }
    EXPECT_EQ(trayGlyphRect(22), QRectF(2, 2, 18, 18));
}

} // namespace
} // namespace drevan
