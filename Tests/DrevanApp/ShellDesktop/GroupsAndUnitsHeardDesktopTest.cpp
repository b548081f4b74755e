// A control heard with all it takes to understand it, the keyboard alone driving the built app and Debian's
// Orca reading it (ScreenReaderDesktop.h): a number with the unit its row shows, a choice with the group it
// chooses in, and a number field left for the next control without a word of its own.

#include "ScreenReaderDesktop.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace drevan {
namespace {

using testing::AccessibleControls;
using testing::runUntil;
using testing::ScreenReaderTest;

// A number row of the Timer settings, reached by Tab from the page's tab, and what Orca must say as the focus
// lands on its field.
struct UnitRow final {
    const char* name;
    const char* field;
    const char* heard; // a pattern, from the start of what the Tab made Orca say
};

void PrintTo(const UnitRow& row, std::ostream* out) {
    *out << row.name;
}

class UnitRowTest : public ScreenReaderTest, public ::testing::WithParamInterface<UnitRow> {};

// The field is heard by its name, its number and its role, and then the unit the row shows after it. Orca
// said "Focus value 25 spin button." and "Long break after value 4 spin button." with no unit.
TEST_P(UnitRowTest, IsHeardWithItsUnit) {
    const UnitRow& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    std::size_t mark = 0;
    ASSERT_TRUE(move("ctrl+comma", mark));
    ASSERT_TRUE(tabTo(QString::fromUtf8(row.field), mark));
    EXPECT_TRUE(orca.waitToHear(QRegularExpression(QString::fromUtf8(row.heard)), mark))
        << "Orca said " << orca.heard(mark) << " where it must say /" << row.heard << "/";
}

INSTANTIATE_TEST_SUITE_P(
    ScreenReader, UnitRowTest,
    ::testing::Values(UnitRow{"Minutes", "Focus value", "^Focus value 25 spin button\\.? min\\b"},
                      UnitRow{"FocusSessions", "Long break after value",
                              "^Long break after value 4 spin button\\.? focus sessions\\b"}),
    [](const ::testing::TestParamInfo<UnitRow>& info) { return std::string(info.param.name); });

class GroupStopTest;

// A set of choices, reached by keyboard alone, and the group Orca must name as the focus lands on its chosen
// choice.
struct GroupStop final {
    const char* name;
    // From the Focus page's row of the sidebar, where the window opens, to the stop before the choices.
    std::function<::testing::AssertionResult(GroupStopTest&, std::size_t&)> reach;
    const char* group;
    const char* chosen;
    // An arrow within the group, and the choice it moves to, heard without the group again.
    const char* arrow;
    const char* next;
};

void PrintTo(const GroupStop& stop, std::ostream* out) {
    *out << stop.name;
}

class GroupStopTest : public ScreenReaderTest, public ::testing::WithParamInterface<GroupStop> {
public:
    using ScreenReaderTest::controls;
    using ScreenReaderTest::move;
    using ScreenReaderTest::orca;
    using ScreenReaderTest::tabTo;
};

// The chosen choice is heard after its group's name, as Orca names a group box's title before its radio
// buttons; an arrow within the group is heard as the next choice alone. Orca said "Dark. selected radio
// button" (Appearance), "Blue. selected radio button" (a project's colour) and "All. selected radio button"
// (the achievements filter), the group named nowhere.
TEST_P(GroupStopTest, TheChosenChoiceIsHeardWithItsGroup) {
    const GroupStop& stop = GetParam();
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    std::size_t mark = 0;
    ASSERT_TRUE(stop.reach(*this, mark));
    ASSERT_TRUE(
        tabTo([&] { return controls->lastAnnouncedFocusRole() == AccessibleControls::radioButtonRole; },
              stop.chosen, mark));
    ASSERT_EQ(controls->lastAnnouncedFocus(), QString::fromUtf8(stop.chosen));
    const QString group = QRegularExpression::escape(QString::fromUtf8(stop.group));
    EXPECT_TRUE(orca.waitToHear(
        QRegularExpression(QStringLiteral("\\b%1 panel\\b.*\\b%2\\b.*\\bradio button\\b")
                               .arg(group, QRegularExpression::escape(QString::fromUtf8(stop.chosen)))),
        mark))
        << "Orca said " << orca.heard(mark);

    ASSERT_TRUE(move(stop.arrow, mark));
    ASSERT_EQ(controls->lastAnnouncedFocus(), QString::fromUtf8(stop.next));
    ASSERT_TRUE(orca.waitToHear(QString::fromUtf8(stop.next), mark)) << "Orca said " << orca.heard(mark);
    EXPECT_EQ(timesHeard(QStringLiteral("panel"), mark), 0) << "Orca said " << orca.heard(mark);
}

::testing::AssertionResult toGeneralSettings(GroupStopTest& test, std::size_t& mark) {
    if (auto moved = test.move("ctrl+comma", mark); !moved)
        return moved;
    if (auto reached = test.tabTo(QStringLiteral("Timer settings"), mark); !reached)
        return reached;
    if (auto moved = test.move("Right", mark); !moved)
        return moved;
    return test.move("Right", mark);
}

// The Projects sheet, opened from the add row's project picker; the focus lands in its name field.
::testing::AssertionResult toProjectsSheet(GroupStopTest& test, std::size_t& mark) {
    if (auto reached = test.tabTo(QStringLiteral("Project (optional)"), mark); !reached)
        return reached;
    // The menu opens on "None", then the projects "Archive" and "Thesis", then "New project…".
    if (auto opened = test.move("space", mark); !opened)
        return opened;
    for (int down = 0; down < 3; ++down)
        if (auto moved = test.move("Down", mark); !moved)
            return moved;
    if (auto moved = test.move("Return", mark); !moved)
        return moved;
    if (test.controls->lastAnnouncedFocus() != QStringLiteral("Project name"))
        return ::testing::AssertionFailure()
               << "the sheet opened on " << test.controls->lastAnnouncedFocus().toStdString();
    // Tabbed on from once Orca has read the sheet as it opened, as a user listening does.
    if (!test.orca.waitToHear(QStringLiteral("Project name"), mark))
        return ::testing::AssertionFailure() << "Orca never read the name field";
    return ::testing::AssertionSuccess();
}

// The Insights page's Achievements tab.
::testing::AssertionResult toAchievements(GroupStopTest& test, std::size_t& mark) {
    // The sidebar's arrows choose the page: Insights is two rows down from Focus, where the window opens.
    for (int down = 0; down < 2; ++down)
        if (auto moved = test.move("Down", mark); !moved)
            return moved;
    if (!runUntil([&] { return test.controls->shows(QStringLiteral("Overview")); }, testing::kHangMs))
        return ::testing::AssertionFailure() << "the Insights page never showed";
    if (auto reached = test.tabTo(QStringLiteral("Overview"), mark); !reached)
        return reached;
    return test.move("Right", mark);
}

INSTANTIATE_TEST_SUITE_P(
    ScreenReader, GroupStopTest,
    ::testing::Values(GroupStop{"Appearance", toGeneralSettings, "Appearance", "Dark", "Left", "Light"},
                      GroupStop{"ProjectColor", toProjectsSheet, "Project color", "Blue", "Right", "Mint"},
                      GroupStop{"AchievementsFilter", toAchievements, "Achievement collection filter", "All",
                                "Right", "Discovered"}),
    [](const ::testing::TestParamInfo<GroupStop>& info) { return std::string(info.param.name); });

// A number field, reached by the keyboard, and left by Tab for the next control.
struct NumberLeft final {
    const char* name;
    bool firstRun;
    // From where the window opens to the stop before the field.
    const char* keys;
    const char* field;
    // All Orca says for the field as the keyboard comes to it, as a pattern.
    const char* heard;
};

void PrintTo(const NumberLeft& left, std::ostream* out) {
    *out << left.name;
}

class NumberLeftTest : public ScreenReaderTest, public ::testing::WithParamInterface<NumberLeft> {
protected:
    NumberLeftTest() { firstRun = GetParam().firstRun; }
};

// Tab out of the field is heard as the next control, first and alone. Orca said "Text unselected." first: the
// field unselected its number as the next control took the focus.
TEST_P(NumberLeftTest, TabOutIsHeardAsTheNextControlOnly) {
    const NumberLeft& left = GetParam();
    ASSERT_NO_FATAL_FAILURE(useWindow(left.firstRun ? 540 : 1040));
    std::size_t mark = 0;
    if (left.keys) {
        ASSERT_TRUE(move(left.keys, mark));
    }
    const QString field = QString::fromUtf8(left.field);
    // Come to by the keyboard, which selects the number: a step that opens on the field gives it the focus
    // without, and the field is left and come back to.
    if (controls->lastAnnouncedFocus() == field) {
        ASSERT_TRUE(move("Tab", mark));
        ASSERT_TRUE(move("shift+Tab", mark));
        ASSERT_EQ(controls->lastAnnouncedFocus(), field);
    } else {
        ASSERT_TRUE(tabTo(field, mark));
    }
    // Left once Orca has said all it says for the field, its unit too, said after the rest.
    ASSERT_TRUE(orca.waitToHear(QRegularExpression(QString::fromUtf8(left.heard)), mark))
        << "Orca said " << orca.heard(mark);
    ASSERT_TRUE(move("Tab", mark));
    const QString next = controls->lastAnnouncedFocus();
    ASSERT_NE(next, field);
    ASSERT_TRUE(orca.waitToHear(next, mark))
        << "Orca never read " << next.toStdString() << "; it said " << orca.heard(mark);
    QStringList said = orca.utterances(mark);
    said.removeIf(testing::OrcaScreenReader::isKeyEcho);
    ASSERT_FALSE(said.isEmpty());
    EXPECT_TRUE(said.first().contains(next)) << "Orca said " << orca.heard(mark);
    EXPECT_EQ(timesHeard(QStringLiteral("unselected"), mark), 0) << "Orca said " << orca.heard(mark);
}

INSTANTIATE_TEST_SUITE_P(
    ScreenReader, NumberLeftTest,
    ::testing::Values(
        NumberLeft{"Estimate", false, nullptr, "Estimated sessions, optional", "\\bspin button\\b"},
        NumberLeft{"SettingsRow", false, "ctrl+comma", "Focus value", "\\bspin button\\b.*\\bmin\\b"},
        NumberLeft{"SessionsPerDay", true, "space", "Sessions per day", "\\bspin button\\b"}),
    [](const ::testing::TestParamInfo<NumberLeft>& info) { return std::string(info.param.name); });

} // namespace
} // namespace drevan
