// The date filter of the Sessions and Insights pages, heard by Debian's Orca with the keyboard alone driving
// the built app (ScreenReaderDesktop.h): one kind of control on both pages, heard by its name, what it is and
// the range it shows; its menu opening on the range chosen, heard as checked.

#include "ScreenReaderDesktop.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace drevan {
namespace {

using testing::AccessibleControls;
using testing::runUntil;
using testing::ScreenReaderTest;

struct DateFilterPage final {
    const char* name;
    // From the sidebar's Focus row, where the window opens, to the page.
    const char* keys;
    // A control only the page shows, once it has shown.
    const char* shows;
};

void PrintTo(const DateFilterPage& page, std::ostream* out) {
    *out << page.name;
}

// With sessions, so that the Sessions page shows its list and its export.
class DateFilterTest : public ScreenReaderTest, public ::testing::WithParamInterface<DateFilterPage> {
protected:
    DateFilterTest() { withSessions = true; }
};

// Tab lands on the filter, heard as "Date", a button, and the range it shows, "This week"; Space opens its
// menu on that range, heard checked, and Down is heard on the next range, not checked. On Insights, Orca
// said "Date combo box. This week.", then on opening its list "This week." with no word of which range was
// the chosen one, where on Sessions it said "Date push button. This week." and "This week checked.".
TEST_P(DateFilterTest, IsHeardAsAButtonWhoseMenuChecksTheRangeShown) {
    const DateFilterPage& page = GetParam();
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    std::size_t mark = 0;
    for (const QString& keys : QString::fromUtf8(page.keys).split(QLatin1Char(' ')))
        ASSERT_TRUE(move(qPrintable(keys), mark));
    ASSERT_TRUE(runUntil([&] { return controls->shows(QString::fromUtf8(page.shows)); }, testing::kHangMs))
        << "the " << page.name << " page never showed";
    ASSERT_TRUE(tabTo(QStringLiteral("Date"), mark));
    EXPECT_EQ(controls->lastAnnouncedFocusRole(), AccessibleControls::pushButtonRole);
    EXPECT_TRUE(
        orca.waitToHear(QRegularExpression(QStringLiteral("^Date push button\\. This week\\.")), mark))
        << "Orca said " << orca.heard(mark);
    EXPECT_EQ(timesHeard(QStringLiteral("combo box"), mark), 0) << "Orca said " << orca.heard(mark);

    ASSERT_TRUE(move("space", mark));
    EXPECT_TRUE(orca.waitToHear(QRegularExpression(QStringLiteral("^This week checked\\.")), mark))
        << "Orca said " << orca.heard(mark);
    ASSERT_TRUE(move("Down", mark));
    ASSERT_TRUE(orca.waitToHear(QStringLiteral("This month"), mark)) << "Orca said " << orca.heard(mark);
    EXPECT_EQ(timesHeard(QStringLiteral("checked"), mark) - timesHeard(QStringLiteral("not checked"), mark),
              0)
        << "Orca said " << orca.heard(mark);
}

INSTANTIATE_TEST_SUITE_P(ScreenReader, DateFilterTest,
                         ::testing::Values(DateFilterPage{"Sessions", "Down", "Export"},
                                           DateFilterPage{"Insights", "Down Down", "Overview"}),
                         [](const ::testing::TestParamInfo<DateFilterPage>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace drevan
