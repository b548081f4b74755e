#include "DrevanApp/FocusPage/FocusHeaderDate.h"
#include "FocusPage/FocusPageTestSupport.h"

#include <gtest/gtest.h>

using namespace drevan;
using namespace drevan::focustest;

TEST(FocusHeaderDateTest, FullWeekdayDayAndMonthInTheLocalesOrder) {
    struct Case {
        QLocale locale;
        const char16_t* expected;
    };
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), u"Saturday, June 14"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), u"Saturday, 14 June"},
        {QLocale(QLocale::German, QLocale::Germany), u"Samstag, 14. Juni"},
        {QLocale(QLocale::French, QLocale::France), u"samedi 14 juin"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(focusHeaderDate(berlinAt(0, 9, 30), berlin(), c.locale), QString::fromUtf16(c.expected))
            << c.locale.name().toStdString();
    }
}

TEST(FocusHeaderDateTest, TheDayIsTheZonesLocalDay) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // 23:30 on Saturday in Berlin is still Saturday there but already 21:30 UTC; 00:30 on Sunday is Saturday
    // in UTC.
    EXPECT_EQ(focusHeaderDate(berlinAt(0, 23, 30), berlin(), english), QStringLiteral("Saturday, June 14"));
    EXPECT_EQ(focusHeaderDate(berlinAt(1, 0, 30), berlin(), english), QStringLiteral("Sunday, June 15"));
    EXPECT_EQ(focusHeaderDate(berlinAt(1, 0, 30), TimeZone::utc(), english),
              QStringLiteral("Saturday, June 14"));
}
