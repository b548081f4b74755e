/*
 * Checks the pure helpers behind the tray's face. A countdown text becomes whole minutes rounded
 * up, or hours rounded up once more than 99 minutes remain. Labels get a zero-filled guide of the
 * same shape. The digits and glyph are sized to fit each face side. A fixed table and an
 * exhaustive sweep check the same rounding rule from two directions.
 */
#include "DrevanApp/Shell/TrayFace.h"

#include <gtest/gtest.h>

namespace drevan {
namespace {

TEST(TrayFaceTest, CountdownFaceIsTheMinutesLeftRoundedUp) {
    struct Row {
        const char* countdown;
        const char* face;
    };
    // Worked rows: "99:01" is 5941 s, over 99 minutes, so ceil(5941/3600) gives "2h"; "120:01" is
    // 7201 s, giving "3h".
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
        {"99:01", "2h"},
        {"99:59", "2h"},
        {"100:00", "2h"},
        {"119:59", "2h"},
        {"120:00", "2h"},
        {"120:01", "3h"},
        {"125:00", "3h"},
        {"1440:00", "24h"},
        // Not a countdown: shown as it is.
        {"soon", "soon"},
        {"", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(trayCountdownFace(QString::fromUtf8(row.countdown)), QString::fromUtf8(row.face))
            << row.countdown;
}

// Every second of a three-hour run: the face names a whole number of units (minutes, or hours from 100
// minutes) that is never less than what is left, and less than one unit more.
TEST(TrayFaceTest, FaceNeverShowsLessThanIsLeft) {
    // Every second of 1 to 10800 is formatted as zero-padded "mm:ss". Minutes widen past two
    // digits from 6000 s, e.g. "100:00".
    for (long long left = 1; left <= 180 * 60; ++left) {
        const QString face = trayCountdownFace(QStringLiteral("%1:%2")
                                                   .arg(left / 60, 2, 10, QLatin1Char('0'))
                                                   .arg(left % 60, 2, 10, QLatin1Char('0')));
        const bool hours = face.endsWith(QLatin1Char('h'));
        bool read = false;
        const long long shown = (hours ? face.chopped(1) : face).toLongLong(&read);
        ASSERT_TRUE(read) << face.toStdString();
        const long long unit = hours ? 3600 : 60;
        // Together with the next check, `shown` must equal ceil(left/unit). For example, 61 s
        // shows "2", since 120 ≥ 61 and 60 < 61.
        ASSERT_GE(shown * unit, left) << left << " s left read " << face.toStdString();
        ASSERT_LT((shown - 1) * unit, left) << left << " s left read " << face.toStdString();
        // Hours appear exactly when more than 5940 s remain; 5940 s itself still reads "99".
        ASSERT_EQ(hours, left > 99 * 60) << left;
    }
}

TEST(TrayFaceTest, LabelGuideKeepsTheShapeWithZeros) {
    EXPECT_EQ(trayLabelGuide(QStringLiteral("24:59")), QStringLiteral("00:00"));
    EXPECT_EQ(trayLabelGuide(QStringLiteral("125:07")), QStringLiteral("000:00"));
}

TEST(TrayFaceTest, DigitsAtLeastTenPixelsFromTheTwentyTwoPixelFace) {
    EXPECT_GE(trayDigitHeight(22), 10);
    // For every listed side, the digits must be shorter than the side, and the glyph must sit
    // inside the square, centred horizontally.
    for (const int side : TrayFaceMetrics::sides) {
        EXPECT_LT(trayDigitHeight(side), side);
        const QRectF glyph = trayGlyphRect(side);
        EXPECT_TRUE(QRectF(0, 0, side, side).contains(glyph)) << side;
        EXPECT_NEAR(glyph.center().x(), side / 2.0, 1e-9);
    }
    // On a 22-pixel face the glyph is inset 2 pixels on each side.
    EXPECT_EQ(trayGlyphRect(22), QRectF(2, 2, 18, 18));
}

} // namespace
} // namespace drevan
