// What a blind user hears from the built DrevanApp as the keyboard alone drives it (ScreenReaderDesktop.h).

#include "ScreenReaderDesktop.h"

#include "Support/HeavyGoals.h"

#include <QRegularExpression>
#include <QSettings>

#include <gtest/gtest.h>

#include <iostream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace drevan {
namespace {

using testing::AccessibleControls;
using testing::key;
using testing::OrcaScreenReader;
using testing::runUntil;
using testing::ScreenReaderTest;
using testing::xdotool;

// The app's accessibility comes up only once its main window already has the keyboard, as on a busy machine
// where the session bus answers the app after its window showed: the control with the keyboard is heard then,
// without a key pressed, and heard once.
class ScreenReaderLateTest : public ScreenReaderTest {
protected:
    ScreenReaderLateTest() { accessibilityLate = true; }
};

TEST_F(ScreenReaderLateTest, TheControlWithTheKeyboardIsHeardOnceAccessibilityIsUp) {
    const std::optional<quint32> window = focusWindow(1040);
    orca.holdBusLauncher(false);
    ASSERT_TRUE(window) << "no main window";
    ASSERT_NO_FATAL_FAILURE(waitUntilRead(*window));
    const QString focused = controls->lastAnnouncedFocus();
    // Once Orca has read the next stop, all it says for this one is in.
    std::size_t mark = 0;
    ASSERT_TRUE(move("Tab", mark));
    ASSERT_TRUE(orca.waitToHear(controls->lastAnnouncedFocus(), mark));
    EXPECT_EQ(timesHeard(focused, 0), 1) << "Orca said " << orca.heard(0);
}

// The header over today's done goals opens and closes its section: Orca says which it is as the focus lands
// there and as Space opens and closes it, where it heard a check box checked or not.
class DoneHeaderTest : public ScreenReaderTest {
protected:
    DoneHeaderTest() { withDoneGoal = true; }
};

TEST_F(DoneHeaderTest, IsHeardCollapsedThenExpandedThenCollapsed) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    const QString header = QStringLiteral("Done \u00b7 1");
    std::size_t mark = 0;
    ASSERT_TRUE(tabTo(header, mark));
    EXPECT_TRUE(
        orca.waitToHear(QRegularExpression(QStringLiteral("Done \u00b7 1\\b.*\\bcollapsed\\b")), mark))
        << "Orca said " << orca.heard(mark);
    for (const char* state : {"expanded", "collapsed"}) {
        mark = orca.utteranceCount();
        key("space");
        EXPECT_TRUE(
            orca.waitToHear(QRegularExpression(QStringLiteral("\\b%1\\b").arg(QLatin1String(state))), mark))
            << "Space never made Orca say " << state << "; it said " << orca.heard(mark);
    }
}

// A stop on the Alerts page of Settings, reached by Tab after choosing the page, and what Orca must say when
// the focus lands there.
struct AlertsStop final {
    const char* name;
    // The stop: an element of this name, or else the only one of this role.
    const char* element;
    uint role;
    // What Orca must say for the Tab that lands there, key echo left out, as a pattern.
    const char* heard;
};

void PrintTo(const AlertsStop& stop, std::ostream* out) {
    *out << stop.name;
}

class AlertsStopTest : public ScreenReaderTest, public ::testing::WithParamInterface<AlertsStop> {};

TEST_P(AlertsStopTest, IsHeardByNameRoleAndValue) {
    const AlertsStop& stop = GetParam();
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    std::size_t mark = 0;
    ASSERT_TRUE(move("ctrl+comma", mark));
    ASSERT_TRUE(tabTo(QStringLiteral("Timer settings"), mark));
    ASSERT_TRUE(move("Right", mark));
    ASSERT_TRUE(tabTo(
        [&] {
            return stop.element ? controls->lastAnnouncedFocus() == QString::fromUtf8(stop.element)
                                : controls->lastAnnouncedFocusRole() == stop.role;
        },
        stop.name, mark));
    EXPECT_TRUE(orca.waitToHear(QRegularExpression(QString::fromUtf8(stop.heard)), mark))
        << "Orca said " << orca.heard(mark) << " where it must say /" << stop.heard << "/";
}

INSTANTIATE_TEST_SUITE_P(
    ScreenReader, AlertsStopTest,
    ::testing::Values(AlertsStop{"PlayPreview", "Play preview", 0, "\\bPlay preview push button\\."},
                      AlertsStop{"SoundPicker", nullptr, AccessibleControls::comboBoxRole,
                                 "\\bSound\\b.*\\bGlass\\b"}),
    [](const ::testing::TestParamInfo<AlertsStop>& info) { return std::string(info.param.name); });

// The first Tab into "Add a goal…" after the main window opens is heard, and heard once.
TEST_F(ScreenReaderTest, TheFirstTabIntoTheAddFieldIsHeardOnce) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    const QString field = QStringLiteral("Add a goal…");
    std::size_t mark = 0;
    ASSERT_TRUE(tabTo(field, mark));
    EXPECT_TRUE(orca.waitToHear(field, mark)) << "Orca said " << orca.heard(mark);
    // Orca reads events in the order they come, so once it has read the next stop, all it says for the field
    // is in.
    const std::size_t announced = controls->announcementCount();
    key("Tab");
    ASSERT_TRUE(runUntil([&] { return controls->announcementCount() > announced; }));
    const QString next = controls->lastAnnouncedFocus();
    ASSERT_TRUE(orca.waitToHear(next, mark)) << "Orca never read " << next.toStdString();
    EXPECT_EQ(timesHeard(field, mark), 1) << "Orca said " << orca.heard(mark);
}

// A Goal or Project chooser of the Focus page or the tray's timer panel opened with Return is heard as its
// list, by what it lists, and the row it opens on, and the window is not read again (Orca heard only the
// search field, or the window, and then a list called "Choices" whichever it was); moved through with Down
// and Up, each highlighted option is heard as the highlight reaches it.
struct ChooserWalk final {
    const char* name;
    bool inPanel;
    const char* opener;
    // What the chooser's list is called, what it lists.
    const char* lists;
    // The row the list opens on, heard as the list opens.
    const char* opensOn;
    // The options Down, Down and Up highlight, the first row being "None".
    const char* options[3];
};

void PrintTo(const ChooserWalk& walk, std::ostream* out) {
    *out << walk.name;
}

class ChooserWalkTest : public ScreenReaderTest, public ::testing::WithParamInterface<ChooserWalk> {
protected:
    ChooserWalkTest() { withTrayHost = GetParam().inPanel; }

    // Opens the chooser with Return on its row, in the panel opened first where it is the panel's, and waits
    // until Orca has said its list and the row it opens on; marks (in `opened`) where Orca's words for
    // Return begin.
    void openChooser(std::size_t& opened) {
        const ChooserWalk& walk = GetParam();
        ASSERT_NO_FATAL_FAILURE(useMainWindow());
        std::size_t mark = 0;
        if (walk.inPanel) {
            ASSERT_TRUE(openPanelAndHearIt(mark));
        }
        ASSERT_TRUE(tabTo(QString::fromUtf8(walk.opener), mark));
        opened = orca.utteranceCount();
        ASSERT_TRUE(move("Return", mark));
        ASSERT_TRUE(orca.waitToHear(
            QRegularExpression(QStringLiteral("\\b%1\\. List with \\d+ items\\. %2\\.")
                                   .arg(QLatin1String(walk.lists),
                                        QRegularExpression::escape(QString::fromUtf8(walk.opensOn)))),
            opened))
            << "Orca said " << orca.heard(opened);
    }
};

TEST_P(ChooserWalkTest, EachHighlightedOptionIsHeard) {
    const ChooserWalk& walk = GetParam();
    std::size_t opened = 0;
    ASSERT_NO_FATAL_FAILURE(openChooser(opened));
    const char* keys[] = {"Down", "Down", "Up"};
    for (int step = 0; step < 3; ++step) {
        const std::size_t mark = orca.utteranceCount();
        key(keys[step]);
        ASSERT_TRUE(orca.waitToHear(QString::fromUtf8(walk.options[step]), mark))
            << keys[step] << " to " << walk.options[step] << ": Orca said " << orca.heard(mark);
    }
    EXPECT_EQ(timesHeard(QStringLiteral("frame"), opened), 0) << "Orca said " << orca.heard(opened);
}

// Typed into, a chooser is heard key by key: the key itself, then what it changed, the option now highlighted
// or the row that Return would create ("Create “Wri”"), once and before the next key; BackSpace, Down and Up
// likewise. Orca said nothing after the first letter, not even the letters: the row it had as its focus was
// made anew under it.
TEST_P(ChooserWalkTest, EachKeyTypedIsHeardWithWhatItChanged) {
    const ChooserWalk& walk = GetParam();
    std::size_t opened = 0;
    ASSERT_NO_FATAL_FAILURE(openChooser(opened));
    struct Press final {
        const char* keys;
        // What Orca says for the key, its echo left out.
        QString heard;
        // Whether Orca echoes the key itself first (it does not for the arrows).
        bool echoed;
    };
    const QString firstOption = QString::fromUtf8(walk.options[0]);
    const Press presses[] = {
        {"W", QStringLiteral("Create \u201cW\u201d"), true},
        {"r", QStringLiteral("Create \u201cWr\u201d"), true},
        {"i", QStringLiteral("Create \u201cWri\u201d"), true},
        {"BackSpace", QStringLiteral("Create \u201cWr\u201d"), true},
        {"BackSpace", QStringLiteral("Create \u201cW\u201d"), true},
        {"BackSpace", QStringLiteral("None"), true},
        {"Down", firstOption, false},
        {"Up", QStringLiteral("None"), false},
        // A letter that the first option holds highlights it.
        {"a", firstOption, true},
    };
    // Each key once Orca has dealt with all it was told until then: what it says for a key is all in before
    // the next, however loaded the machine.
    std::vector<std::size_t> marks;
    for (const Press& press : presses) {
        marks.push_back(orca.utteranceCount());
        key(press.keys);
        ASSERT_TRUE(orca.waitToHear(press.heard, marks.back()))
            << press.keys << " after " << marks.size() - 1 << " keys: Orca said " << orca.heard(marks.back());
        ASSERT_TRUE(orca.waitUntilSettled(marks.back()))
            << press.keys << " after " << marks.size() - 1 << " keys: Orca said " << orca.heard(marks.back());
    }
    // Once Orca has read where Escape puts the focus, all it says for the last key is in.
    std::size_t closed = 0;
    ASSERT_TRUE(move("Escape", closed));
    ASSERT_TRUE(orca.waitToHear(controls->lastAnnouncedFocus(), closed))
        << "Orca said " << orca.heard(closed);
    marks.push_back(closed);
    for (std::size_t i = 0; i < std::size(presses); ++i) {
        const Press& press = presses[i];
        const QStringList said = orca.utterances(marks[i]).mid(0, qsizetype(marks[i + 1] - marks[i]));
        QStringList words = said;
        words.removeIf(OrcaScreenReader::isKeyEcho);
        // Said once, and nothing else: Orca ends what it says with a full stop where the words end in none.
        const QRegularExpression once(
            QStringLiteral("^%1\\.?$").arg(QRegularExpression::escape(press.heard)));
        EXPECT_TRUE(words.size() == 1 && once.match(words.constFirst()).hasMatch())
            << "key " << i + 1 << ", " << press.keys << ": Orca said " << orca.heard(marks[i]);
        if (press.echoed) {
            EXPECT_TRUE(!said.isEmpty() && OrcaScreenReader::isKeyEcho(said.first()))
                << "key " << i + 1 << ", " << press.keys << " was not echoed first: Orca said "
                << orca.heard(marks[i]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    ScreenReader, ChooserWalkTest,
    ::testing::Values(
        ChooserWalk{"Goal",
                    false,
                    "Goal, optional",
                    "Goals",
                    "None",
                    {"Outline chapter", "Read paper", "Outline chapter"}},
        ChooserWalk{
            "Project", false, "Project, optional", "Projects", "None", {"Archive", "Thesis", "Archive"}},
        ChooserWalk{"PanelGoal",
                    true,
                    "Goal, optional",
                    "Goals",
                    "None",
                    {"Outline chapter", "Read paper", "Outline chapter"}},
        ChooserWalk{
            "PanelProject", true, "Project, optional", "Projects", "None", {"Archive", "Thesis", "Archive"}}),
    [](const ::testing::TestParamInfo<ChooserWalk>& info) { return std::string(info.param.name); });

// An error shown under a field is heard when it shows: 0 in "Long break after" on the Timer page.
TEST_F(ScreenReaderTest, AFieldsErrorIsHeardWhenItShows) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    std::size_t mark = 0;
    ASSERT_TRUE(move("ctrl+comma", mark));
    ASSERT_TRUE(
        tabTo([&] { return controls->lastAnnouncedFocus().startsWith(QStringLiteral("Long break after")); },
              "Long break after", mark));
    ASSERT_TRUE(orca.waitToHear(QStringLiteral("Long break after"), mark))
        << "Orca said " << orca.heard(mark);
    const QString error = QStringLiteral("Enter a whole number from 1 to 100.");
    mark = orca.utteranceCount();
    xdotool({QStringLiteral("type"), QStringLiteral("0")});
    ASSERT_TRUE(runUntil([&] { return controls->shows(error); })) << "the error never showed";
    EXPECT_TRUE(orca.waitToHear(error, mark)) << "Orca said " << orca.heard(mark);
}

// The start/stop shortcut's recorder by keyboard alone, as a keyboard user edits a field: Return, Space and
// a letter are refused with the line that says what a shortcut needs, and nothing is stored; Ctrl+Alt+J is
// recorded and heard; Escape keeps the shortcut in use and says which; Backspace clears it, and the empty
// field, which asks for a shortcut, records the next chord (Ctrl+Alt+K was passed over until Return). The
// stored value is read from the user defaults file after each key.
TEST_F(ScreenReaderTest, TheShortcutRecorderSaysWhatEachKeyDid) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    std::size_t mark = 0;
    ASSERT_TRUE(move("ctrl+comma", mark));
    ASSERT_TRUE(tabTo(QStringLiteral("Timer settings"), mark));
    ASSERT_TRUE(move("Right", mark));
    ASSERT_TRUE(move("Right", mark));
    const QString recorder = QStringLiteral("Start / Stop");
    ASSERT_TRUE(tabTo(recorder, mark));
    ASSERT_TRUE(orca.waitToHear(recorder, mark)) << "Orca said " << orca.heard(mark);
    const auto stored = [] {
        const QSettings settings(testing::userSettingsPath(), QSettings::IniFormat);
        const QVariant value = settings.value(QStringLiteral("tarnwick.toggleTimer"));
        return value.isValid() ? value.toString().toStdString() : std::string("(default)");
    };
    struct Press final {
        const char* keys;
        const char* heard;  // what Orca says for it
        const char* stored; // the value stored afterwards
    };
    const char* refusal = "Use Ctrl, Alt or Super with the key.";
    for (const Press& press :
         {Press{"Return", refusal, "(default)"}, Press{"space", refusal, "(default)"},
          Press{"a", refusal, "(default)"}, Press{"ctrl+alt+j", "Ctrl+Alt+J", "Ctrl+Alt+J"},
          Press{"Escape", "Ctrl+Alt+J kept", "Ctrl+Alt+J"}, Press{"BackSpace", "Shortcut cleared", ""},
          Press{"ctrl+alt+k", "Ctrl+Alt+K", "Ctrl+Alt+K"}}) {
        // The line shows once for the three refusals: each is heard again all the same.
        mark = orca.utteranceCount();
        key(press.keys);
        EXPECT_TRUE(orca.waitToHear(QString::fromUtf8(press.heard), mark))
            << press.keys << ": Orca said " << orca.heard(mark) << "; stored " << stored();
        // What is stored is written before it is heard.
        EXPECT_EQ(stored(), press.stored) << press.keys << ": Orca said " << orca.heard(mark);
        EXPECT_EQ(controls->focusedName(), recorder) << press.keys;
    }
}

// Space on a goal's checkbox is heard as the goal done, before the focus moves on to the next row's
// checkbox, which is then read; Orca heard only the next row's checkbox, as if Space had done nothing.
TEST_F(ScreenReaderTest, MarkingAGoalDoneIsHeardAndTheFocusGoesToTheNextRow) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    std::size_t mark = 0;
    ASSERT_TRUE(tabTo(QStringLiteral("Mark Outline chapter done"), mark));
    ASSERT_TRUE(orca.waitToHear(QStringLiteral("Mark Outline chapter done"), mark))
        << "Orca said " << orca.heard(mark);
    ASSERT_TRUE(move("space", mark));
    const QString next = QStringLiteral("Mark Read paper done");
    EXPECT_EQ(controls->lastAnnouncedFocus(), next);
    ASSERT_TRUE(orca.waitToHear(next, mark)) << "Orca said " << orca.heard(mark);
    const QStringList said = orca.utterances(mark);
    const auto at = [&](const QString& text) {
        for (qsizetype i = 0; i < said.size(); ++i)
            if (said[i].contains(text))
                return i;
        return qsizetype(-1);
    };
    const qsizetype done = at(QStringLiteral("Outline chapter done"));
    EXPECT_GE(done, 0) << "Orca said " << orca.heard(mark);
    EXPECT_LT(done, at(next)) << "the goal was heard done only after the next row; Orca said "
                              << orca.heard(mark);
}

// A number field is read whole, as a spin button with its number, and its name once; Up in it is heard with
// the new number; the stepper beside it is no Tab stop, as a spin box's arrows are not. Orca read "Focus
// text. 2 selected." for 25, "Text unselected." for Up, "Focus Focus value 25 spin button." on the Timer
// page, and the estimate's "Increment push button." was a stop of its own once the number could go down.
TEST_F(ScreenReaderTest, ANumberFieldIsReadWholeAndItsStepsAreHeard) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    std::size_t mark = 0;
    ASSERT_TRUE(tabTo(QStringLiteral("Estimated sessions, optional"), mark));
    EXPECT_TRUE(orca.waitToHear(QRegularExpression(QStringLiteral("\\b1\\b.*spin button")), mark))
        << "Orca said " << orca.heard(mark);
    mark = orca.utteranceCount();
    key("Up");
    EXPECT_TRUE(orca.waitToHear(QRegularExpression(QStringLiteral("\\b2\\b")), mark))
        << "Up never made Orca say 2; it said " << orca.heard(mark);
    // The number Tab selected gives way to the new one, selected as a spin box selects it.
    EXPECT_EQ(timesHeard(QStringLiteral("unselected"), mark), 0) << "Orca said " << orca.heard(mark);
    // Tab leaves the number for the next control, the stepper's halves being none (with 2, both can step).
    ASSERT_TRUE(move("Tab", mark));
    for (const char* half : {"Increment", "Decrement"})
        EXPECT_NE(controls->lastAnnouncedFocus(), QString::fromLatin1(half))
            << "Orca said " << orca.heard(mark);

    ASSERT_TRUE(move("ctrl+comma", mark));
    ASSERT_TRUE(tabTo(QStringLiteral("Focus value"), mark));
    EXPECT_TRUE(orca.waitToHear(QRegularExpression(QStringLiteral("^Focus value 25 spin button")), mark))
        << "Orca said " << orca.heard(mark);
    // Once Orca has read the next stop, all it says for the field is in, before the Tab that left it.
    const std::size_t field = mark;
    ASSERT_TRUE(move("Tab", mark));
    ASSERT_TRUE(orca.waitToHear(controls->lastAnnouncedFocus(), mark)) << "Orca said " << orca.heard(mark);
    const QString heard = orca.utterances(field).mid(0, qsizetype(mark - field)).join(QLatin1Char(' '));
    EXPECT_EQ(heard.count(QStringLiteral("Focus")), 1) << heard.toStdString();
    EXPECT_FALSE(heard.contains(QStringLiteral("selected"))) << heard.toStdString();
}

// An emptied number field is read as empty, the way back into it saying its name and no number; Up from
// there is heard with the number it gives, and a number typed is read as that number. Orca read the empty
// estimate as "0".
TEST_F(ScreenReaderTest, AnEmptyNumberFieldIsReadAsEmpty) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    const QString field = QStringLiteral("Estimated sessions, optional");
    const QRegularExpression zero(QStringLiteral("\\b0\\b"));
    std::size_t mark = 0;
    ASSERT_TRUE(tabTo(field, mark));
    ASSERT_TRUE(orca.waitToHear(QRegularExpression(QStringLiteral("\\b1\\b.*spin button")), mark))
        << "Orca said " << orca.heard(mark);
    key("ctrl+a");
    key("BackSpace");
    // Out and back in: the field is read again, as it now is. Back only once Orca has read where Tab went: a
    // screen reader that never took the focus away has no news in its coming back.
    ASSERT_TRUE(move("Tab", mark));
    ASSERT_TRUE(orca.waitToHear(controls->lastAnnouncedFocus(), mark)) << "Orca said " << orca.heard(mark);
    ASSERT_TRUE(move("shift+Tab", mark));
    ASSERT_EQ(controls->lastAnnouncedFocus(), field);
    ASSERT_TRUE(orca.waitToHear(QRegularExpression(QStringLiteral("spin button")), mark))
        << "Orca said " << orca.heard(mark);
    for (const QString& said : orca.utterances(mark))
        EXPECT_FALSE(said.contains(zero)) << "the empty field was read as 0; Orca said " << orca.heard(mark);

    mark = orca.utteranceCount();
    key("Up");
    EXPECT_TRUE(orca.waitToHear(QRegularExpression(QStringLiteral("\\b1\\b")), mark))
        << "Up never made Orca say 1; it said " << orca.heard(mark);

    key("ctrl+a");
    xdotool({QStringLiteral("type"), QStringLiteral("3")});
    ASSERT_TRUE(move("Tab", mark));
    ASSERT_TRUE(orca.waitToHear(controls->lastAnnouncedFocus(), mark)) << "Orca said " << orca.heard(mark);
    ASSERT_TRUE(move("shift+Tab", mark));
    EXPECT_TRUE(orca.waitToHear(QRegularExpression(QStringLiteral("\\b3\\b.*spin button")), mark))
        << "Orca said " << orca.heard(mark);
    mark = orca.utteranceCount();
    key("Up");
    EXPECT_TRUE(orca.waitToHear(QRegularExpression(QStringLiteral("\\b4\\b")), mark))
        << "Up never made Orca say 4; it said " << orca.heard(mark);
}

// A first-run step is read with its text when it shows: the daily goal's after "Get started", the
// notifications' after "Set goal".
struct FirstRunStep final {
    const char* name;
    // The button pressed on the daily goal step, if the step is a later one.
    const char* then;
    const char* heard;
};

void PrintTo(const FirstRunStep& step, std::ostream* out) {
    *out << step.name;
}

class FirstRunStepTest : public ScreenReaderTest, public ::testing::WithParamInterface<FirstRunStep> {
protected:
    FirstRunStepTest() { firstRun = true; }
};

TEST_P(FirstRunStepTest, IsReadWithItsTextWhenItShows) {
    const FirstRunStep& step = GetParam();
    ASSERT_NO_FATAL_FAILURE(useWindow(540));
    ASSERT_EQ(controls->lastAnnouncedFocus().toStdString(), "Get started");
    std::size_t mark = 0;
    ASSERT_TRUE(move("space", mark));
    if (step.then) {
        ASSERT_TRUE(tabTo(QString::fromUtf8(step.then), mark));
        ASSERT_TRUE(move("space", mark));
    }
    const QString heard = QString::fromUtf8(step.heard);
    ASSERT_TRUE(runUntil([&] { return controls->shows(heard); })) << "the step never showed " << step.heard;
    EXPECT_TRUE(orca.waitToHear(heard, mark)) << "Orca said " << orca.heard(mark);
}

INSTANTIATE_TEST_SUITE_P(
    ScreenReader, FirstRunStepTest,
    ::testing::Values(FirstRunStep{"DailyGoal", nullptr, "Set your daily goal"},
                      FirstRunStep{"Notifications", "Set goal", "Know when it's time for a break."}),
    [](const ::testing::TestParamInfo<FirstRunStep>& info) { return std::string(info.param.name); });

// The Sessions page with two sessions to read.
class SessionsReadingTest : public ScreenReaderTest {
protected:
    SessionsReadingTest() { withSessions = true; }
};

// Tab into the Sessions list reads the row the focus lands on, not only the list and its size, and says that
// the menu key changes its goal, which nothing said.
TEST_F(SessionsReadingTest, TabIntoTheListReadsTheFocusedRow) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    std::size_t mark = 0;
    ASSERT_TRUE(tabIntoSessionsList(mark));
    EXPECT_TRUE(orca.waitToHear(
        QRegularExpression(
            QStringLiteral("\\bOutline chapter, Thesis, 25m, Completed\\b.*\\bMenu key changes the goal\\b")),
        mark))
        << "Orca said " << orca.heard(mark);
}

// A row of a session without a project is heard saying so, where the row shows "None": Orca said "No goal,
// None, 15m, Completed".
TEST_F(SessionsReadingTest, ARowWithoutAProjectIsHeardSayingSo) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    std::size_t mark = 0;
    ASSERT_TRUE(tabIntoSessionsList(mark));
    ASSERT_TRUE(orca.waitToHear(QStringLiteral("Menu key changes the goal"), mark))
        << "Orca said " << orca.heard(mark);
    ASSERT_TRUE(move("Down", mark));
    EXPECT_TRUE(orca.waitToHear(
        QRegularExpression(QStringLiteral("\\bNo goal, No project, 15m, Completed\\b")), mark))
        << "Orca said " << orca.heard(mark);
}

// Return on a row opens its details, and what Orca reads of them gives each label with its value.
TEST_F(SessionsReadingTest, DetailsAreReadWithTheirValues) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    std::size_t mark = 0;
    ASSERT_TRUE(tabIntoSessionsList(mark));
    mark = orca.utteranceCount();
    key("Return");
    ASSERT_TRUE(runUntil([&] { return controls->shows(QStringLiteral("Session details")); }))
        << "the details never showed";
    // Orca reads the dialog as it opens, then the whole of it, line by line, on KP_Add pressed twice.
    ASSERT_TRUE(orca.waitToHear(QStringLiteral("Done"), mark)) << "Orca said " << orca.heard(mark);
    xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("100"),
             QStringLiteral("KP_Add"), QStringLiteral("KP_Add")});
    for (const char* pair : {"Goal Outline chapter", "Project Thesis", "Phase Focus", "Status Completed",
                             "Planned 25m", "Elapsed 25:00", "Credited focus 25m"})
        EXPECT_TRUE(orca.waitToHear(
            QRegularExpression(QStringLiteral("\\b%1\\b").arg(QString::fromUtf8(pair))), mark))
            << pair << ": Orca said " << orca.heard(mark);
}

// The menu key on a session row opens its goal menu on the session's goal, checked, which is what Orca says
// as it opens; the window is not read again. Orca said "No goal." (the first item, Return on which cleared
// the goal), and before that "No goal checked." and then "tarnwick frame.".
TEST_F(SessionsReadingTest, ARowsMenuSaysItsGoalAsItOpens) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    std::size_t mark = 0;
    ASSERT_TRUE(tabIntoSessionsList(mark));
    // The row's description is said on its own after the row: a busy Orca says it after the status, so the
    // words for the menu begin only once it is in.
    ASSERT_TRUE(orca.waitToHear(QStringLiteral("Menu key changes the goal"), mark))
        << "Orca said " << orca.heard(mark);
    const std::size_t opened = orca.utteranceCount();
    key("Menu");
    EXPECT_TRUE(orca.waitToHear(QRegularExpression(QStringLiteral("^Outline chapter checked\\.")), opened))
        << "Orca said " << orca.heard(opened);
    // Once Orca has read the next item, all it says for the opening is in.
    mark = orca.utteranceCount();
    key("Down");
    ASSERT_TRUE(orca.waitToHear(QRegularExpression(QStringLiteral(".")), mark))
        << "Orca said nothing for Down";
    EXPECT_EQ(timesHeard(QStringLiteral("frame"), opened), 0) << "Orca said " << orca.heard(opened);
}

// A heavy user's Sessions page: 3,000 goals made and done over some years, the newest session's goal an old
// one ("Write chapter 6 · Done", near the end of its menu), and "Quarterly tax return", made today, the only
// goal that starts with "Q". (Open goals of earlier days would each be a row of the Focus page the window
// opens on.)
class HeavyGoalMenuTest : public SessionsReadingTest {
protected:
    HeavyGoalMenuTest() {
        seed = [](SQLiteStore& store) {
            const std::vector<FocusGoal> goals =
                testing::storeHeavyGoals(store, 3000, systemNow() - 86400, 0);
            store.createGoal("Quarterly tax return", std::nullopt, std::nullopt, systemNow(), false);
            const FocusGoal& old = goals[5];
            using V = SQLiteStore::DatabaseValue;
            store.runSQL("UPDATE sessions SET goal_id=?, goal_title=?, project_id=NULL, project_label=NULL "
                         "WHERE id=?",
                         {V::uuid(old.id), V::text(old.title), V::uuid(testing::numberedUUID(0x5e, 1))});
        };
    }

    // The goal title stored with the newest session.
    static std::string newestSessionGoal() {
        SQLiteStore store(SQLiteAccessMode::readWrite);
        const std::optional<SessionRecord> session = store.session(testing::numberedUUID(0x5e, 1));
        return session ? session->goalTitle.value_or("") : "(no session)";
    }
};

// The Menu key on the row opens its goal menu, one list of 3,000 goals, on the session's goal: the first
// thing Orca says is that goal, checked. Typing "qua" moves to "Quarterly tax return", all that is heard of
// the typing, before Return stores it as the session's goal and gives the keyboard back to the row, heard
// with that goal. The menu was three screen-high columns of 3,000 actions, and typing moved nowhere.
TEST_F(HeavyGoalMenuTest, TheMenuOpensOnTheGoalAndTypingFindsAnother) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    std::size_t mark = 0;
    ASSERT_TRUE(tabIntoSessionsList(mark));
    ASSERT_TRUE(orca.waitToHear(QStringLiteral("Menu key changes the goal"), mark))
        << "Orca said " << orca.heard(mark);
    const std::size_t opened = orca.utteranceCount();
    key("Menu");
    EXPECT_TRUE(orca.waitToHear(QRegularExpression(QStringLiteral("^Write chapter 6 \u00b7 Done checked\\.")),
                                opened))
        << "Orca said " << orca.heard(opened);
    // Typed into once Orca has dealt with all the opening told it.
    ASSERT_TRUE(orca.waitUntilSettled(opened)) << "Orca said " << orca.heard(opened);

    const std::size_t typed = orca.utteranceCount();
    xdotool({QStringLiteral("type"), QStringLiteral("qua")});
    ASSERT_TRUE(orca.waitToHear(QRegularExpression(QStringLiteral("\\bQuarterly tax return\\.")), typed))
        << "Orca said " << orca.heard(typed);
    // Return once Orca has dealt with all the typing told it.
    ASSERT_TRUE(orca.waitUntilSettled(typed)) << "Orca said " << orca.heard(typed);
    const std::size_t chosen = orca.utteranceCount();
    key("Return");
    EXPECT_TRUE(runUntil([] { return newestSessionGoal() == "Quarterly tax return"; }, testing::kHangMs))
        << "the session's goal is " << newestSessionGoal();
    // The keyboard is back on the row, heard with its new goal.
    EXPECT_TRUE(orca.waitToHear(
        QRegularExpression(QStringLiteral("\\bQuarterly tax return, No project, 25m, Completed\\b")), chosen))
        << "Orca said " << orca.heard(chosen);
    // All Orca said for the typing, up to the echo of Return, is the goal found, once: the menu went
    // through no other item on the way.
    QStringList forTyping = orca.utterances(typed);
    forTyping = forTyping.mid(0, forTyping.indexOf(QStringLiteral("return ")));
    forTyping.removeIf(OrcaScreenReader::isKeyEcho);
    EXPECT_EQ(forTyping, QStringList{QStringLiteral("Quarterly tax return.")})
        << "Orca said " << orca.heard(typed);
}

// Return on a row opens its details, and Orca says what they show as they open: all ten values, each after
// its label, in the sheet's order; then Tab goes from "Done" through the ten values in their order, each
// heard after its label, and back to "Done". Orca said "Session details dialog Change the goal from the
// Sessions table. Time and status stay fixed. Done push button.", and Tab went nowhere else; then it said
// five of the ten (goal, status, started, planned, elapsed), the project, phase, end, time zone and credited
// focus only by Tab.
TEST_F(SessionsReadingTest, DetailsOpenSayingAllTheirFactsAndTabReachesEachValue) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    std::size_t mark = 0;
    ASSERT_TRUE(tabIntoSessionsList(mark));
    ASSERT_TRUE(orca.waitToHear(QStringLiteral("Completed"), mark)) << "Orca said " << orca.heard(mark);
    const std::size_t opened = orca.utteranceCount();
    const std::size_t announced = controls->announcementCount();
    key("Return");
    ASSERT_TRUE(runUntil([&] { return controls->shows(QStringLiteral("Session details")); }))
        << "the details never showed";
    ASSERT_TRUE(runUntil([&] { return controls->announcementCount() > announced; }));
    EXPECT_EQ(controls->lastAnnouncedFocus(), QStringLiteral("Done"));
    EXPECT_TRUE(orca.waitToHear(QRegularExpression(QStringLiteral(
                                    "Session details.*\\bGoal Outline chapter\\. Project Thesis\\. "
                                    "Phase Focus\\. Status Completed\\. Started \\S.*\\. Ended \\S.*\\. "
                                    "Time zone \\S+\\. Planned 25m\\. Elapsed 25:00\\. "
                                    "Credited focus 25m\\..*\\bDone\\b")),
                                opened))
        << "Orca said " << orca.heard(opened);
    struct Value {
        const char* label;
        const char* value; // a pattern
    };
    const Value values[] = {
        {"Goal", "Outline chapter"}, {"Project", "Thesis"}, {"Phase", "Focus"},
        {"Status", "Completed"},     {"Started", "\\S.*"},  {"Ended", "\\S.*"},
        {"Time zone", "\\S+"},       {"Planned", "25m"},    {"Elapsed", "25:00"},
        {"Credited focus", "25m"},
    };
    for (const Value& value : values) {
        ASSERT_TRUE(move("Tab", mark)) << value.label;
        EXPECT_TRUE(orca.waitToHear(
            QRegularExpression(QStringLiteral("^%1 %2\\b")
                                   .arg(QString::fromUtf8(value.label), QString::fromUtf8(value.value))),
            mark))
            << value.label << ": Orca said " << orca.heard(mark);
    }
    ASSERT_TRUE(move("Tab", mark));
    EXPECT_EQ(controls->lastAnnouncedFocus(), QStringLiteral("Done"));
    EXPECT_TRUE(orca.waitToHear(QStringLiteral("Done"), mark)) << "Orca said " << orca.heard(mark);
}

// "Focus over time" on the Insights page is reached by Tab after the heatmap, on its first bar, and the arrow
// keys go bar to bar, each heard with its project, day and credited time. Tab went from the heatmap back to
// the sidebar, and no bar could be reached.
TEST_F(SessionsReadingTest, TheChartsBarsAreReachedAndReadByKeys) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    std::size_t mark = 0;
    ASSERT_TRUE(showInsights(mark));
    ASSERT_TRUE(tabTo([&] { return controls->lastAnnouncedFocus().startsWith(QStringLiteral("Thesis, ")); },
                      "the chart's first bar", mark));
    EXPECT_TRUE(orca.waitToHear(QRegularExpression(QStringLiteral("^Thesis, .*\\b25m\\b")), mark))
        << "Orca said " << orca.heard(mark);
    struct Step {
        const char* key;
        const char* heard;
    };
    for (const Step& step :
         {Step{"Up", "^No project, .*\\b15m\\b"}, Step{"Home", "^Thesis, .*\\b25m\\b"},
          Step{"Right", "^No project, .*\\b15m\\b"}, Step{"Left", "^Thesis, .*\\b25m\\b"}}) {
        ASSERT_TRUE(move(step.key, mark)) << step.key;
        EXPECT_TRUE(orca.waitToHear(QRegularExpression(QString::fromUtf8(step.heard)), mark))
            << step.key << ": Orca said " << orca.heard(mark);
    }
}

// The rank sheet opened from the Insights page says what it tells of the rank as it opens, the rank first,
// and Tab reaches the rank itself, read after the sheet's title. Orca said "Your rank dialog 5.7 min/day ·
// Last 7 days Highest reached: Novice 2 of 18 discovered." without the rank, and Tab went from the close
// button to "How ranks work".
TEST_F(SessionsReadingTest, TheRankSheetOpensSayingTheRank) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    std::size_t mark = 0;
    ASSERT_TRUE(showInsights(mark));
    ASSERT_TRUE(tabTo(
        [&] { return controls->lastAnnouncedFocus().startsWith(QStringLiteral("Open rank details, ")); },
        "the rank button", mark));
    const QString rank = controls->lastAnnouncedFocus().mid(QStringLiteral("Open rank details, ").size());
    const std::size_t opened = orca.utteranceCount();
    ASSERT_TRUE(move("space", mark));
    EXPECT_TRUE(orca.waitToHear(
        QRegularExpression(
            // Up to the close button the focus lands on, said last: the Tab below is heard from there.
            QStringLiteral("Your rank.*\\b%1\\. .* min/day, last 7 days\\. Highest reached .*\\b\\d+ of 18 "
                           "discovered\\..*\\bClose rank details\\b")
                .arg(QRegularExpression::escape(rank))),
        opened))
        << "Orca said " << orca.heard(opened);
    ASSERT_TRUE(move("Tab", mark));
    EXPECT_EQ(controls->lastAnnouncedFocus(), rank);
    EXPECT_TRUE(orca.waitToHear(
        QRegularExpression(QStringLiteral("^Your rank %1\\b").arg(QRegularExpression::escape(rank))), mark))
        << "Orca said " << orca.heard(mark);
}

// "How ranks work" opened in the rank sheet is heard expanded, and Tab then reads each of its texts in turn:
// the three rules, the rank calendar, the requirements' heading, the requirements (one stop) and the
// milestones note. Orca said only "expanded", and Tab went from the header to the requirements, the rules
// reached by nothing; then the requirements were heard by their first row alone, never by their heading.
TEST_F(SessionsReadingTest, TheRankRulesOpenedAreEachReachedAndHeard) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    std::size_t mark = 0;
    ASSERT_TRUE(showInsights(mark));
    ASSERT_TRUE(tabTo(
        [&] { return controls->lastAnnouncedFocus().startsWith(QStringLiteral("Open rank details, ")); },
        "the rank button", mark));
    ASSERT_TRUE(move("space", mark));
    ASSERT_EQ(controls->lastAnnouncedFocus(), QStringLiteral("Close rank details"));
    ASSERT_TRUE(orca.waitToHear(QStringLiteral("Close rank details"), mark))
        << "Orca said " << orca.heard(mark);
    ASSERT_TRUE(tabTo(QStringLiteral("How ranks work"), mark));
    ASSERT_TRUE(orca.waitToHear(QStringLiteral("collapsed"), mark)) << "Orca said " << orca.heard(mark);
    mark = orca.utteranceCount();
    key("space");
    ASSERT_TRUE(orca.waitToHear(QStringLiteral("expanded"), mark)) << "Orca said " << orca.heard(mark);
    // Each stop after the header: the element the focus lands on, and what Orca says for it.
    struct Stop {
        const char* focus; // how the element's name starts, where it is a text
        const char* heard; // a pattern
    };
    const Stop stops[] = {
        {"Your rank reflects", "^Your rank reflects completed focus minutes across seven calendar days\\b"},
        {"Promotions happen", "^Promotions happen as soon as a completed session qualifies\\b"},
        {"Discovered ranks", "^Discovered ranks and achievements stay yours\\b"},
        {"Rank calendar", "^Rank calendar\\b.*\\bRank includes all projects\\b"},
        {"Daily average requirements", "^Daily average requirements\\b"},
        // The requirements, one stop, heard as the row the keyboard is on in them.
        {nullptr, "\\bmin/day\\b"},
        {"These are recorded-time milestones", "^These are recorded-time milestones\\b"},
    };
    for (const Stop& stop : stops) {
        ASSERT_TRUE(move("Tab", mark)) << stop.heard;
        const QString focused = controls->lastAnnouncedFocus();
        if (stop.focus) {
            EXPECT_TRUE(focused.startsWith(QString::fromUtf8(stop.focus)))
                << "Tab went to " << focused.toStdString() << " where " << stop.focus << " was next";
        }
        EXPECT_TRUE(orca.waitToHear(QRegularExpression(QString::fromUtf8(stop.heard)), mark))
            << stop.heard << ": Orca said " << orca.heard(mark);
    }
}

// An earned achievement's sheet, opened from the Insights page's Achievements, says the achievement as it
// opens, every line it shows: its title first, what it asks, its detail and when it was discovered, once,
// and then the close button the keyboard is on; Tab from the close button then reads each of its texts in
// turn, after the sheet's title. Orca said what it asks and when it was discovered twice, once as texts of
// the sheet that label nothing; then it left the detail out ("You finished a session. I timed it. Good first
// day for both of us.").
TEST_F(SessionsReadingTest, TheAchievementSheetOpensSayingTheAchievement) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    std::size_t mark = 0;
    ASSERT_TRUE(showInsights(mark));
    ASSERT_TRUE(tabTo(QStringLiteral("Overview"), mark));
    ASSERT_TRUE(move("Right", mark));
    ASSERT_EQ(controls->lastAnnouncedFocus(), QStringLiteral("Achievements"));
    ASSERT_TRUE(tabTo(
        [&] { return controls->lastAnnouncedFocus().startsWith(QStringLiteral("First move, discovered")); },
        "the first achievement", mark));
    const std::size_t opened = orca.utteranceCount();
    ASSERT_TRUE(move("space", mark));
    EXPECT_EQ(controls->lastAnnouncedFocus(), QStringLiteral("Close achievement details"));
    EXPECT_TRUE(
        orca.waitToHear(QRegularExpression(QStringLiteral(
                            "Achievement.*\\bFirst move\\. Complete your first focus session\\. "
                            "You finished a session\\. I timed it\\. Good first day for both of us\\. "
                            "(.*\\. )?Discovered \\S")),
                        opened))
        << "Orca said " << orca.heard(opened);
    // Once Orca has read the close button, all it says for the opening is in.
    ASSERT_TRUE(orca.waitToHear(QStringLiteral("Close achievement details"), opened))
        << "Orca said " << orca.heard(opened);
    for (const char* text :
         {"Complete your first focus session", "Good first day for both of us", "Discovered "})
        EXPECT_EQ(timesHeard(QString::fromUtf8(text), opened), 1)
            << text << ": Orca said " << orca.heard(opened);
    for (const char* text : {"First move", "Complete your first focus session.",
                             "You finished a session. I timed it. Good first day for both of us."}) {
        ASSERT_TRUE(move("Tab", mark)) << text;
        EXPECT_TRUE(orca.waitToHear(
            QRegularExpression(
                QStringLiteral("^Achievement %1").arg(QRegularExpression::escape(QString::fromUtf8(text)))),
            mark))
            << text << ": Orca said " << orca.heard(mark);
    }
}

// A run stopped with Space on "Stop" in the tray's timer panel: the panel, which has the keyboard, hands its
// focus on to "Start focus" and Orca says so; the main window, whose own "Stop" had its focus, hands nothing
// on where a screen reader hears it, and none of its controls takes the keyboard (nor the ring with it). It
// announced its "Edit focus duration, 25:00" and took the app's focus, while the keys stayed in the panel.
class PanelStopTest : public ScreenReaderTest {
protected:
    PanelStopTest() { withTrayHost = true; }
};

TEST_F(PanelStopTest, StopInThePanelIsHeardInThePanelOnly) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    std::size_t mark = 0;
    // The main window's own run: its focus goes on to its "Stop".
    ASSERT_TRUE(tabTo(QStringLiteral("Start focus"), mark));
    ASSERT_TRUE(move("space", mark));
    ASSERT_EQ(controls->lastAnnouncedFocus(), QStringLiteral("Stop"));

    ASSERT_TRUE(openPanelAndHearIt(mark));
    ASSERT_TRUE(tabTo(QStringLiteral("Stop"), mark));
    const std::size_t atReturn = controls->announcementCount();
    ASSERT_TRUE(move("space", mark));
    EXPECT_TRUE(orca.waitToHear(QStringLiteral("Start focus"), mark))
        << "Orca never read the panel's \"Start focus\"; it said " << orca.heard(mark);
    EXPECT_EQ(controls->announcedFocus(atReturn), QStringList{QStringLiteral("Start focus")});
    EXPECT_EQ(timesHeard(QStringLiteral("Edit focus duration"), mark), 0) << "Orca said " << orca.heard(mark);
    // The app's focus, which the ring follows, stays with the keyboard in the panel.
    EXPECT_EQ(controls->focusedName(), QStringLiteral("Start focus")) << "the main window took the focus";
}

// The tray's timer panel opened from the tray item is heard as a window of its own, by a name of its own
// ("tarnwick timer", the main window being "tarnwick"), then the control the keyboard is on in it, and the
// window is not read again after it; its controls are found under the app, as a screen reader browses it.
// Orca heard the control, then the main window ("tarnwick frame"), and the panel was in no window of the app.
TEST_F(PanelStopTest, ThePanelIsHeardAsAWindowThenItsFirstControl) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    std::size_t opened = 0;
    ASSERT_TRUE(openPanelAndHearIt(opened));
    const QString first = controls->lastAnnouncedFocus();
    EXPECT_TRUE(orca.waitToHear(
        QRegularExpression(QStringLiteral("^tarnwick timer frame\\. ") + QRegularExpression::escape(first)),
        opened))
        << "Orca said " << orca.heard(opened);
    // The main window has an "Edit focus duration" of its own; "Open app" is the panel's alone.
    EXPECT_TRUE(controls->underApplication(QStringLiteral("Open app"))) << "the panel is not under the app";
    // Once Orca has read the next stop, all it says for the opening is in.
    std::size_t mark = 0;
    ASSERT_TRUE(move("Tab", mark));
    ASSERT_TRUE(orca.waitToHear(controls->lastAnnouncedFocus(), mark)) << "Orca said " << orca.heard(mark);
    EXPECT_EQ(timesHeard(QStringLiteral("frame"), opened), 1) << "Orca said " << orca.heard(opened);
}

// The tray panel's Goal field, opened with Return and typed into, is read by its name, and its placeholder
// is not read after it and what was typed: Orca read "Add a goal…" as the field's description.
TEST_F(PanelStopTest, ThePanelsGoalFieldIsNotDescribedByItsPlaceholder) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    std::size_t mark = 0;
    ASSERT_TRUE(openPanelAndHearIt(mark));
    const QString field = QStringLiteral("Goal, optional");
    ASSERT_TRUE(tabTo(field, mark));
    ASSERT_TRUE(move("Return", mark));
    ASSERT_TRUE(orca.waitToHear(QStringLiteral("Goals"), mark)) << "Orca said " << orca.heard(mark);
    xdotool({QStringLiteral("type"), QStringLiteral("Re")});
    // Out to the next stop and back: the field is read whole, as it now is.
    ASSERT_TRUE(move("Tab", mark));
    const std::size_t back = orca.utteranceCount();
    ASSERT_TRUE(move("shift+Tab", mark));
    ASSERT_EQ(controls->lastAnnouncedFocus(), field);
    ASSERT_TRUE(orca.waitToHear(field, back)) << "Orca said " << orca.heard(back);
    // Once Orca has read the next stop, all it says for the field is in.
    ASSERT_TRUE(move("Tab", mark));
    ASSERT_TRUE(orca.waitToHear(controls->lastAnnouncedFocus(), mark)) << "Orca said " << orca.heard(mark);
    EXPECT_EQ(timesHeard(QStringLiteral("Add a goal"), back), 0) << "Orca said " << orca.heard(back);
}

// In the first run, 0 in "Sessions per day" is heard as the field's error, and Up there changes the number.
class FirstRunNumberTest : public ScreenReaderTest {
protected:
    FirstRunNumberTest() { firstRun = true; }
};

TEST_F(FirstRunNumberTest, TheErrorIsHeardAndUpChangesTheNumber) {
    ASSERT_NO_FATAL_FAILURE(useWindow(540));
    std::size_t mark = 0;
    ASSERT_TRUE(move("space", mark));
    ASSERT_TRUE(runUntil([&] { return controls->shows(QStringLiteral("Set your daily goal")); }));
    if (controls->lastAnnouncedFocus() != QStringLiteral("Sessions per day")) {
        ASSERT_TRUE(tabTo(QStringLiteral("Sessions per day"), mark));
    }
    orca.waitToHear(QStringLiteral("Sessions per day"), mark);
    mark = orca.utteranceCount();
    key("Up");
    EXPECT_TRUE(orca.waitToHear(QRegularExpression(QStringLiteral("\\b3\\b")), mark))
        << "Up never made Orca say 3; it said " << orca.heard(mark);
    key("ctrl+a");
    const QString error = QStringLiteral("Enter a whole number from 1 to 99.");
    mark = orca.utteranceCount();
    xdotool({QStringLiteral("type"), QStringLiteral("0")});
    ASSERT_TRUE(runUntil([&] { return controls->shows(error); })) << "the error never showed";
    EXPECT_TRUE(orca.waitToHear(error, mark)) << "Orca said " << orca.heard(mark);
    // The number is one stop: Tab leaves it for the buttons.
    ASSERT_TRUE(move("Tab", mark));
    EXPECT_NE(controls->lastAnnouncedFocus(), QStringLiteral("Sessions per day"));
}

// The first run by keyboard alone: Tab to "Skip for now" and Return skip the daily goal, stored off at 2,
// and the notifications step shows, read with its heading and its text, its first button with the focus.
// Return there set the goal, as "Set goal" does, the step's own Return taking the key from the button.
class FirstRunSkipTest : public ScreenReaderTest {
protected:
    FirstRunSkipTest() { firstRun = true; }
};

TEST_F(FirstRunSkipTest, ReturnOnSkipForNowSkipsTheGoalAndTheNotificationsStepIsHeard) {
    ASSERT_NO_FATAL_FAILURE(useWindow(540));
    ASSERT_EQ(controls->lastAnnouncedFocus().toStdString(), "Get started");
    std::size_t mark = 0;
    ASSERT_TRUE(move("Return", mark));
    ASSERT_TRUE(runUntil([&] { return controls->shows(QStringLiteral("Set your daily goal")); }))
        << "Return on Get started never showed the daily goal";
    ASSERT_TRUE(tabTo(QStringLiteral("Skip for now"), mark));
    const std::size_t onSkip = mark;
    ASSERT_TRUE(move("Return", mark));
    const QString heading = QStringLiteral("Know when it's time for a break.");
    ASSERT_TRUE(runUntil([&] { return controls->shows(heading); })) << "the notifications step never showed";
    EXPECT_TRUE(orca.waitToHear(heading, mark)) << "Orca said " << orca.heard(mark);
    EXPECT_TRUE(orca.waitToHear(QStringLiteral("Get a quiet notification"), mark))
        << "Orca said " << orca.heard(mark);
    EXPECT_EQ(controls->lastAnnouncedFocus().toStdString(), "Allow notifications");
    const DailyGoalSettings goal = SQLiteStore(SQLiteAccessMode::readWrite).dailyGoalSettings();
    EXPECT_FALSE(goal.enabled) << "Return on Skip for now set the goal";
    EXPECT_EQ(goal.sessions, 2);
    EXPECT_TRUE(goal.onboardingComplete);
    // What was heard, for the record.
    const QStringList tabbed = orca.utterances(onSkip).mid(0, qsizetype(mark - onSkip));
    std::cout << "Tab to Skip for now: \"" << tabbed.join(QStringLiteral("\" \"")).toStdString()
              << "\"\nReturn: " << orca.heard(mark) << std::endl;
}

// Types `text`, which ends in a lower-case letter, and waits until Orca has echoed its last key: Orca takes
// keys and the app's events in one queue, so what the app told before is then behind it.
::testing::AssertionResult typeAndHearTheLastKey(OrcaScreenReader& orca, const QString& text) {
    const std::size_t mark = orca.utteranceCount();
    xdotool({QStringLiteral("type"), text});
    const QString echo = text.right(1) + QLatin1Char(' ');
    if (!orca.waitToHear([&](const QString& said) { return said == echo; }, mark))
        return ::testing::AssertionFailure()
               << "Orca never echoed " << text.toStdString() << "; it said " << orca.heard(mark);
    return ::testing::AssertionSuccess();
}

// A project added in the Projects sheet, opened from the add row's project picker, is heard by name, and the
// focus stays in the name field for the next one, whether Return or "Add project" added it. Orca said
// nothing of the project, and after "Add project" the focus went on to the Active/Archived switch.
TEST_F(ScreenReaderTest, AProjectAddedInTheProjectsSheetIsHeardAndTheNameFieldKeepsTheFocus) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    std::size_t mark = 0;
    ASSERT_TRUE(tabTo(QStringLiteral("Project (optional)"), mark));
    // The menu opens on "None", then the projects "Archive" and "Thesis", then "New project…".
    ASSERT_TRUE(move("space", mark));
    for (int down = 0; down < 3; ++down)
        ASSERT_TRUE(move("Down", mark));
    ASSERT_TRUE(orca.waitToHear(QStringLiteral("New project"), mark)) << "Orca said " << orca.heard(mark);
    const QString field = QStringLiteral("Project name");
    const std::size_t announced = controls->announcementCount();
    key("Return");
    ASSERT_TRUE(runUntil([&] {
        return controls->announcementCount() > announced && controls->lastAnnouncedFocus() == field;
    })) << "the sheet's name field never took the focus; Orca said "
        << orca.heard(mark);
    // Typed into once Orca has read the sheet as it opened, as a user listening does.
    ASSERT_TRUE(orca.waitToHear(QRegularExpression(QStringLiteral("\\bProjects dialog\\b")), mark))
        << "Orca never read the sheet; it said " << orca.heard(mark);
    struct Addition final {
        const char* name;
        const char* keys; // what adds it, from the name field
    };
    for (const Addition& addition : {Addition{"Garden", nullptr}, Addition{"Orchard", "Add project"}}) {
        // Orca reads the sheet as the first of the many events of its opening come in and takes a while over
        // the rest: the name is added once Orca has caught up with them.
        ASSERT_TRUE(typeAndHearTheLastKey(orca, QString::fromUtf8(addition.name)));
        if (addition.keys) {
            ASSERT_TRUE(tabTo(QString::fromUtf8(addition.keys), mark));
            mark = orca.utteranceCount();
            key("space");
        } else {
            mark = orca.utteranceCount();
            key("Return");
        }
        const QString added = QString::fromUtf8(addition.name) + QStringLiteral(" added");
        EXPECT_TRUE(orca.waitToHear(added, mark)) << addition.name << ": Orca said " << orca.heard(mark);
        EXPECT_TRUE(runUntil([&] { return controls->focusedName() == field; }))
            << addition.name << ": the focus went to " << controls->focusedName().toStdString()
            << "; Orca said " << orca.heard(mark);
    }
}

// A project made from the Project row of the Focus page's timer, by typing a new name and Return, is heard by
// name; Orca said only where the focus went.
TEST_F(ScreenReaderTest, AProjectMadeFromTheProjectRowIsHeard) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    std::size_t mark = 0;
    ASSERT_TRUE(tabTo(QStringLiteral("Project, optional"), mark));
    ASSERT_TRUE(move("Return", mark));
    ASSERT_TRUE(orca.waitToHear(QStringLiteral("Projects"), mark)) << "Orca said " << orca.heard(mark);
    xdotool({QStringLiteral("type"), QStringLiteral("Garden")});
    ASSERT_TRUE(runUntil([&] { return controls->shows(QStringLiteral("Create \u201cGarden\u201d")); }, 60000))
        << "the list never offered to create Garden; Orca said " << orca.heard(mark);
    mark = orca.utteranceCount();
    key("Return");
    EXPECT_TRUE(orca.waitToHear(QStringLiteral("Garden added"), mark)) << "Orca said " << orca.heard(mark);
}

// Marking done a goal that another process removed in the meantime says the error the page shows, and not
// that the goal is done; the focus stays on its row, which stays. Orca said "Outline chapter done".
TEST_F(ScreenReaderTest, MarkingDoneAGoalRemovedElsewhereSaysTheError) {
    ASSERT_NO_FATAL_FAILURE(useMainWindow());
    const QString checkbox = QStringLiteral("Mark Outline chapter done");
    std::size_t mark = 0;
    ASSERT_TRUE(tabTo(checkbox, mark));
    ASSERT_TRUE(orca.waitToHear(checkbox, mark)) << "Orca said " << orca.heard(mark);
    {
        SQLiteStore store(SQLiteAccessMode::readWrite);
        store.execute("DELETE FROM goals WHERE title='Outline chapter'");
    }
    mark = orca.utteranceCount();
    key("space");
    const QString error = QStringLiteral("Goal not found.");
    ASSERT_TRUE(runUntil([&] { return controls->shows(error); })) << "the page never showed the error";
    EXPECT_TRUE(orca.waitToHear(error, mark)) << "Orca said " << orca.heard(mark);
    EXPECT_EQ(controls->focusedName(), checkbox);
    // The checkbox shows the goal as it is stored: not done.
    EXPECT_EQ(controls->inState(checkbox, AccessibleControls::checked), std::optional<bool>(false));
    // Once Orca has read the next stop, all it says for Space is in.
    const std::size_t pressed = mark;
    std::size_t moved = 0;
    ASSERT_TRUE(move("Tab", moved));
    ASSERT_TRUE(orca.waitToHear(controls->lastAnnouncedFocus(), moved)) << "Orca said " << orca.heard(moved);
    const QStringList said = orca.utterances(pressed).mid(0, qsizetype(moved - pressed));
    // The checkbox's own name ("Mark Outline chapter done") is no word of the goal done.
    const QRegularExpression heardDone(QStringLiteral("(?<!Mark )Outline chapter done"));
    for (const QString& utterance : said)
        EXPECT_FALSE(utterance.contains(heardDone)) << "Orca said " << orca.heard(pressed);
    EXPECT_EQ(said.filter(error).size(), 1) << "Orca said " << orca.heard(pressed);
}

} // namespace
} // namespace drevan
