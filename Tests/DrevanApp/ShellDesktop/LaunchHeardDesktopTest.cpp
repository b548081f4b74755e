// The app started with 228 goals still open from earlier days, heard through Debian's Orca
// (ScreenReaderDesktop.h): the main window opens on the Focus page, whose "From earlier" group lists every
// one of them, and Orca says the window and the control that has the keyboard, told nothing of the widgets of
// those rows as the window appeared. Told one by one, their two thousand widgets kept Orca busy for seconds
// before it said the window.

#include "ScreenReaderDesktop.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace drevan {
namespace {

constexpr int kEarlierGoals = 228;

QString earlierGoal(int day) {
    return QStringLiteral("Earlier goal %1").arg(day);
}

class LaunchHeardTest : public testing::ScreenReaderTest {
protected:
    LaunchHeardTest() {
        // One open goal planned on each of the days before today.
        seed = [](SQLiteStore& store) {
            for (int day = 1; day <= kEarlierGoals; ++day)
                store.createGoal(earlierGoal(day).toStdString(), std::nullopt, std::nullopt,
                                 systemNow() - day * 86400.0, false);
        };
    }
};

TEST_F(LaunchHeardTest, TheWindowIsHeardWithItsFocusAndNoRowOfALongListIsToldAsItAppears) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    EXPECT_TRUE(orca.waitToHear(
        QRegularExpression(QStringLiteral("tarnwick frame\\. Focus page tab\\. selected\\.")), 0))
        << "Orca said " << orca.heard(0);
    ASSERT_TRUE(controls->shows(earlierGoal(kEarlierGoals))) << "the rows of the earlier goals never showed";
    int told = 0;
    for (int day = 1; day <= kEarlierGoals; ++day)
        told += controls->appearancesOf(earlierGoal(day));
    EXPECT_EQ(told, 0) << "elements of the earlier goals' rows were told as appearing; Orca said "
                       << orca.heard(0);
}

} // namespace
} // namespace drevan
