// Where Orca's lines have read the focus: a control read whole, and the focus a test hears once it has given
// a window the keyboard, on the lines Orca said around it.

#include "SpokenFocus.h"

#include <gtest/gtest.h>

#include <ostream>

namespace drevan::testing {
namespace {

// Orca's lines from the start, a control's name and what follows it, and the line that completes its reading
// from the `from`th on, if any.
struct ReadingCase final {
    const char* name;
    QStringList said;
    std::size_t from;
    QString control;
    QStringList then;
    std::optional<std::size_t> whole;
};

void PrintTo(const ReadingCase& readingCase, std::ostream* out) {
    *out << readingCase.name;
}

class HeardWholeTest : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(HeardWholeTest, FindsTheLineThatCompletesTheReading) {
    const ReadingCase& c = GetParam();
    EXPECT_EQ(heardWhole(c.said, c.control, c.then, c.from), c.whole);
}

INSTANTIATE_TEST_SUITE_P(
    Readings, HeardWholeTest,
    ::testing::Values(
        ReadingCase{
            "NameValueAndDescriptionOverTwoLines",
            {QStringLiteral("tab "), QStringLiteral("Focus value spin button 25."), QStringLiteral("min")},
            0,
            QStringLiteral("Focus value"),
            {QStringLiteral("25"), QStringLiteral("min")},
            2},
        // A value the name holds is no saying of the value.
        ReadingCase{"ValueInsideTheNameIsNotItsValue",
                    {QStringLiteral("Daily goal 2 sessions spin button."), QStringLiteral("2")},
                    0,
                    QStringLiteral("Daily goal 2 sessions"),
                    {QStringLiteral("2")},
                    1},
        // The key's echo names nothing, even where it spells the name.
        ReadingCase{
            "EchoIsNoReading", {QStringLiteral("Stop ")}, 0, QStringLiteral("Stop"), {}, std::nullopt},
        // A value said before the name is no part of the control's reading.
        ReadingCase{"ValueBeforeTheNameIsNotItsValue",
                    {QStringLiteral("25 selected"), QStringLiteral("Focus value spin button.")},
                    0,
                    QStringLiteral("Focus value"),
                    {QStringLiteral("25")},
                    std::nullopt},
        // What was said before the line to read from belongs to an earlier key.
        ReadingCase{"ReadingBeforeTheMarkIsNotHeard",
                    {QStringLiteral("Start focus push button."), QStringLiteral("tarnwick frame")},
                    1,
                    QStringLiteral("Start focus"),
                    {},
                    std::nullopt}));

// Orca's lines from the start, the window the test gave the keyboard and what the app has announced since,
// the focus the app last announced, and where that focus is heard: from which line, and the line that
// completes its reading, if any.
struct GivenCase final {
    const char* name;
    QStringList said;
    KeyboardGiven given;
    std::size_t announced;
    QString focus;
    std::optional<std::size_t> from;
    std::optional<std::size_t> whole;
};

void PrintTo(const GivenCase& givenCase, std::ostream* out) {
    *out << givenCase.name;
}

class FocusHeardTest : public ::testing::TestWithParam<GivenCase> {};

TEST_P(FocusHeardTest, HearsTheFocusWhereTheWindowHoldsIt) {
    const GivenCase& c = GetParam();
    const std::optional<std::size_t> from = focusHeardFrom(c.given, c.announced);
    EXPECT_EQ(from, c.from);
    EXPECT_EQ(from ? heardWhole(c.said, c.focus, {}, *from) : std::nullopt, c.whole);
}

const QString kGetStarted = QStringLiteral("Get started");
const QString kStartFocus = QStringLiteral("Start focus");

INSTANTIATE_TEST_SUITE_P(
    KeyboardGiven, FocusHeardTest,
    ::testing::Values(
        // On a busy machine the first-run window took the keyboard by itself, and Orca read its focus, before
        // the test came to give it the keyboard: nothing more is said, and that reading is where it is.
        GivenCase{"AlreadyReadBeforeTheWindowWasGivenTheKeyboardItHad",
                  {QStringLiteral("Screen reader on."), QStringLiteral("Get started push button.")},
                  {0, 2, 1, true},
                  1,
                  kGetStarted,
                  0,
                  1},
        // Announced before, read only after the test gave the keyboard.
        GivenCase{"AnnouncedBeforeAndReadAfter",
                  {QStringLiteral("Screen reader on."), QStringLiteral("Get started push button.")},
                  {0, 1, 1, true},
                  1,
                  kGetStarted,
                  0,
                  1},
        // The window took the keyboard by itself but the app had not yet told of it: its announcement is
        // still to come, and is heard from the test's act on.
        GivenCase{"TookTheKeyboardButNotYetAnnounced",
                  {QStringLiteral("Screen reader on.")},
                  {0, 1, 0, true},
                  0,
                  kGetStarted,
                  std::nullopt,
                  std::nullopt},
        GivenCase{"AnnouncedAsTheKeyboardIsGiven",
                  {QStringLiteral("Screen reader on."), QStringLiteral("Get started push button.")},
                  {0, 1, 0, false},
                  1,
                  kGetStarted,
                  1,
                  1},
        // The main window given the keyboard back from another program's: its focus, read before the
        // keyboard went away, is heard only as the app announces it again.
        GivenCase{"TakenBackWaitsForTheFocusAnnouncedAgain",
                  {QStringLiteral("Start focus push button."), QStringLiteral("Focusing.")},
                  {0, 2, 1, false},
                  1,
                  kStartFocus,
                  std::nullopt,
                  std::nullopt},
        GivenCase{"TakenBackHeardFromTheActOn",
                  {QStringLiteral("Start focus push button."), QStringLiteral("Focusing."),
                   QStringLiteral("tarnwick frame"), QStringLiteral("Start focus push button.")},
                  {0, 2, 1, false},
                  2,
                  kStartFocus,
                  2,
                  3}));

} // namespace
} // namespace drevan::testing
