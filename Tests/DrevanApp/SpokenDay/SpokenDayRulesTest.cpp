// The rules a spoken day's transcript is held to, each on a few lines of a walk: with the lines Orca says
// today where the app is at fault, and with the reading that would put it right.

#include "SpokenDayRules.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace drevan::testing {
namespace {

// A few lines of a transcript and the rules they break, if any.
struct RuleCase final {
    const char* name;
    const char* transcript;
    QStringList broken;
};

void PrintTo(const RuleCase& ruleCase, std::ostream* out) {
    *out << ruleCase.name;
}

class SpokenDayRuleTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(SpokenDayRuleTest, FindsExactlyTheFaultsOfTheLines) {
    const RuleCase& ruleCase = GetParam();
    QString error;
    const SpokenTranscript transcript =
        SpokenTranscript::fromText(QString::fromUtf8(ruleCase.transcript), &error);
    ASSERT_TRUE(error.isEmpty()) << "unread line: " << error.toStdString();
    ASSERT_FALSE(transcript.entries().empty());
    QStringList broken;
    QStringList described;
    for (const SpokenFinding& finding : checkSpokenDay(transcript)) {
        broken << finding.rule;
        described << describe(finding);
    }
    EXPECT_EQ(broken, ruleCase.broken) << described.join(QLatin1Char('\n')).toStdString();
}

using namespace SpokenDayRules;

// A change of state is told before the next key, in the words given for it.
INSTANTIATE_TEST_SUITE_P(
    ChangeTold, SpokenDayRuleTest,
    ::testing::Values(
        // Space on "Start focus": the focus moves to "Stop", which is all Orca says.
        RuleCase{"StartHeardOnlyAsTheNextButton",
                 "10.000 key space\n"
                 "10.020 echo space\n"
                 "10.300 step A focus run starts | told by \"Focusing\"\n"
                 "10.450 said Stop push button.\n",
                 {changeTold}},
        RuleCase{"StartTold",
                 "10.000 key space\n"
                 "10.300 step A focus run starts | told by \"Focusing\"\n"
                 "10.400 said Focusing.\n"
                 "10.450 said Stop push button.\n",
                 {}},
        // A run that completes into a break with another program's window in front: nothing at all.
        RuleCase{"BreakInSilence",
                 "20.000 key super+alt+f\n"
                 "61.000 change The run completes into a short break | told by \"break\"\n"
                 "70.000 key Tab\n",
                 {changeTold}},
        RuleCase{"BreakTold",
                 "61.000 change The run completes into a short break | told by \"break\"\n"
                 "61.900 said notification Break.\n",
                 {}},
        // What Orca says once the next key is pressed tells what that key did.
        RuleCase{"ToldOnlyAfterTheNextKey",
                 "10.000 key space\n"
                 "10.300 step A focus run starts | told by \"Focusing\"\n"
                 "10.450 said Stop push button.\n"
                 "10.800 key Tab\n"
                 "11.000 said Focusing.\n",
                 {changeTold}},
        // However long the screen reader takes over it, a telling before the next key is in time.
        RuleCase{"BreakToldSlowly",
                 "61.000 change The run completes into a short break | told by \"break\"\n"
                 "64.700 said notification Break.\n"
                 "65.000 key Tab\n",
                 {}},
        // The app's own change is told before the next key after it, not only after that key.
        RuleCase{"BreakToldOnlyAfterTheNextKey",
                 "61.000 change The run completes into a short break | told by \"break\"\n"
                 "61.500 key Tab\n"
                 "61.600 said Edit focus duration, 01:00 push button.\n"
                 "62.000 said notification Break.\n",
                 {changeTold}},
        // A number's text selected as Up steps it tells the number; the number said as its value does too.
        RuleCase{"StepToldByItsTextSelected",
                 "5.000 key Up\n"
                 "5.001 step Up: 3 sessions a day | told by \"3\"\n"
                 "5.100 said 3\n"
                 "5.100 said selected\n",
                 {}},
        // What was said before an app's own change is not its telling.
        RuleCase{"BreakToldBeforeItHappened",
                 "60.500 said notification Break.\n"
                 "61.000 change The run completes into a short break | told by \"break\"\n",
                 {changeTold}},
        // Space on a sidebar page: "selected", not which page.
        RuleCase{"PageChosenHeardOnlyAsSelected",
                 "30.000 key space\n"
                 "30.010 echo space\n"
                 "30.200 step The Sessions page shows | told by \"Sessions\"\n"
                 "30.900 said selected\n",
                 {changeTold}},
        RuleCase{"PageChosenTold",
                 "30.000 key Down\n"
                 "30.200 step The Sessions page shows | told by \"Sessions\"\n"
                 "30.300 said Sessions page tab selected.\n",
                 {}},
        // A word inside a longer one tells nothing ("Stopped" is no "Stop").
        RuleCase{"WordsMatchWhole",
                 "40.000 key super+alt+f\n"
                 "40.100 step The global shortcut stops the break | told by \"stopped\" or \"ready\"\n"
                 "40.300 said Stop push button.\n",
                 {changeTold}},
        // Without words of its own, anything said tells a change, but a key's echo does not.
        RuleCase{"EchoAloneTellsNothing",
                 "50.000 key Return\n"
                 "50.010 echo return\n"
                 "50.200 step The main window opens\n",
                 {changeTold}},
        // The recorder after Escape and Backspace: Ctrl+Alt+K ignored, nothing said.
        RuleCase{"ShortcutIgnored",
                 "80.000 key BackSpace\n"
                 "80.200 said notification Shortcut cleared.\n"
                 "80.210 step The shortcut is cleared | told by \"cleared\"\n"
                 "81.000 key ctrl+alt+k\n"
                 "81.010 echo left control\n"
                 "81.020 step Ctrl+Alt+K is recorded | told by \"Ctrl+Alt+K\"\n",
                 {changeTold}}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

// A dialog says the values it shows as it opens, before the next key.
INSTANTIATE_TEST_SUITE_P(
    DialogValues, SpokenDayRuleTest,
    ::testing::Values(
        RuleCase{
            "SessionDetailsReadsNone",
            "12.000 key Return\n"
            "12.001 dialog \"Session details\" shows \"Outline chapter\", \"Completed\", "
            "\"12/16/2026, 1:38 AM\", \"1m\", \"01:00\"\n"
            "12.400 said Session details dialog Change the goal from the Sessions table. Time and status "
            "stay fixed.\n"
            "12.500 said Done push button.\n"
            "12.510 stop push button \"Done\"\n"
            "14.000 key Escape\n",
            {dialogValues}},
        RuleCase{
            "SessionDetailsReadWhole",
            "12.000 key Return\n"
            "12.001 dialog \"Session details\" shows \"Outline chapter\", \"Completed\", "
            "\"12/16/2026, 1:38 AM\", \"1m\", \"01:00\"\n"
            "12.400 said Session details dialog Goal Outline chapter, Status Completed, Started 12/16/2026, "
            "1:38 AM, Planned 1m, Elapsed 01:00.\n"
            "12.500 said Goal Outline chapter.\n"
            "12.510 stop label \"Goal\" value \"Outline chapter\"\n"
            "14.000 key Escape\n",
            {}},
        // Orca leaves out the colon that ends a label; a time's colon it says.
        RuleCase{"RankSheetReadWithoutItsLabelsColon",
                 "20.000 key space\n"
                 "20.001 dialog \"Your rank\" shows \"Newcomer\", \"Highest reached: Newcomer\"\n"
                 "20.400 said Your rank dialog Newcomer. Highest reached Newcomer.\n"
                 "20.500 said Close rank details push button.\n"
                 "20.510 stop push button \"Close rank details\"\n",
                 {}},
        RuleCase{"TimeSaidWithoutItsColon",
                 "12.000 key Return\n"
                 "12.001 dialog \"Session details\" shows \"1:38 AM\"\n"
                 "12.400 said Session details dialog Started 138 AM.\n"
                 "12.500 said Done push button.\n"
                 "12.510 stop push button \"Done\"\n",
                 {dialogValues}},
        // Values said only once the user pressed on belong to that key, not to the opening.
        RuleCase{"ValuesOnlyAfterTheNextKey",
                 "12.000 key Return\n"
                 "12.001 dialog \"Session details\" shows \"Outline chapter\", \"Completed\"\n"
                 "12.500 said Done push button.\n"
                 "12.510 stop push button \"Done\"\n"
                 "14.000 key KP_Add\n"
                 "14.300 said Goal Outline chapter Status Completed\n",
                 {dialogValues}},
        // The details of a session hold ten values, each after its label; Orca said five of them.
        RuleCase{
            "SessionDetailsSayFiveOfTen",
            "12.000 key Return\n"
            "12.001 dialog \"Session details\" shows \"Goal Outline chapter\", \"Project Thesis\", "
            "\"Phase Focus\", \"Status Completed\", \"Started 12/16/2026, 1:38 AM\", "
            "\"Ended 12/16/2026, 1:39 AM\", \"Time zone UTC\", \"Planned 1m\", \"Elapsed 01:00\", "
            "\"Credited focus 1m\"\n"
            "12.400 said Session details dialog Goal Outline chapter. Status Completed. Started 12/16/2026, "
            "1:38 AM. Planned 1m. Elapsed 01:00.\n"
            "12.500 said Done push button.\n"
            "12.510 stop push button \"Done\"\n",
            {dialogValues}},
        RuleCase{
            "SessionDetailsSayAllTen",
            "12.000 key Return\n"
            "12.001 dialog \"Session details\" shows \"Goal Outline chapter\", \"Project Thesis\", "
            "\"Phase Focus\", \"Status Completed\", \"Started 12/16/2026, 1:38 AM\", "
            "\"Ended 12/16/2026, 1:39 AM\", \"Time zone UTC\", \"Planned 1m\", \"Elapsed 01:00\", "
            "\"Credited focus 1m\"\n"
            "12.400 said Session details dialog Goal Outline chapter. Project Thesis. Phase Focus. Status "
            "Completed. Started 12/16/2026, 1:38 AM. Ended 12/16/2026, 1:39 AM. Time zone UTC. Planned 1m. "
            "Elapsed 01:00. Credited focus 1m.\n"
            "12.500 said Done push button.\n"
            "12.510 stop push button \"Done\"\n",
            {}},
        // The rank said only as the highest reached: that saying is the highest's, not the rank's too.
        RuleCase{"RankSaidOnlyAsTheHighestReached",
                 "20.000 key space\n"
                 "20.001 dialog \"Your rank\" shows \"Novice\", \"Highest reached: Novice\"\n"
                 "20.400 said Your rank dialog 5.7 min/day · Last 7 days Highest reached: Novice 2 of 18 "
                 "discovered.\n"
                 "20.500 said Close rank details push button.\n"
                 "20.510 stop push button \"Close rank details\"\n",
                 {dialogValues}},
        // A value the dialog shows twice is said twice.
        RuleCase{"ValueShownTwiceSaidOnce",
                 "12.000 key Return\n"
                 "12.001 dialog \"Session details\" shows \"1m\", \"01:00\", \"1m\"\n"
                 "12.400 said Session details dialog Planned 1m. Elapsed 01:00.\n"
                 "12.500 said Done push button.\n"
                 "12.510 stop push button \"Done\"\n",
                 {dialogValues}}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

// A stop is read with its name first, once, and its value where it holds one.
INSTANTIATE_TEST_SUITE_P(
    StopReading, SpokenDayRuleTest,
    ::testing::Values(RuleCase{"SettingsNumberNameTwice",
                               "5.000 key Tab\n"
                               "5.100 said Focus Focus value 25 spin button.\n"
                               "5.110 stop spin button \"Focus value\" value \"25\"\n",
                               {stopReading}},
                      RuleCase{"SettingsNumberReadOnce",
                               "5.000 key Tab\n"
                               "5.100 said Focus 25 spin button.\n"
                               "5.110 stop spin button \"Focus\" value \"25\"\n",
                               {}},
                      RuleCase{"EstimateWithoutItsValue",
                               "6.000 key Tab\n"
                               "6.100 said Estimated sessions text.\n"
                               "6.150 said selected.\n"
                               "6.160 stop text \"Estimated sessions\" value \"3\"\n",
                               {stopReading}},
                      RuleCase{"EstimateWithItsValue",
                               "6.000 key Tab\n"
                               "6.100 said Estimated sessions 3 spin button.\n"
                               "6.160 stop spin button \"Estimated sessions\" value \"3\"\n",
                               {}},
                      // The duration editor as it opens: its number, part of it, and no name.
                      RuleCase{"EditorWithoutItsName",
                               "7.000 key space\n"
                               "7.200 said 25 selected 25\n"
                               "7.210 stop text \"Default focus minutes\" value \"25\"\n",
                               {stopReading}},
                      RuleCase{"Nameless",
                               "8.000 key Tab\n"
                               "8.100 said push button.\n"
                               "8.110 stop push button \"\"\n",
                               {stopReading}},
                      // An empty field holds no value to say.
                      RuleCase{"EmptyFieldByItsName",
                               "9.000 key Tab\n"
                               "9.100 said Add a goal… text.\n"
                               "9.110 stop text \"Add a goal…\"\n",
                               {}},
                      // What was said for the Tab before is not this stop's reading.
                      RuleCase{"ReadingOfTheStopBefore",
                               "9.000 key Tab\n"
                               "9.100 said Sessions per day 3 spin button.\n"
                               "9.110 stop spin button \"Sessions per day\" value \"3\"\n"
                               "10.000 key Tab\n"
                               "10.110 stop push button \"Skip for now\"\n",
                               {stopReading}},
                      // The tab before's "selected", said once Tab was pressed, comes first.
                      RuleCase{"NameAfterTheTabBeforesState",
                               "3.000 key Tab\n"
                               "3.100 said Focus page tab.\n"
                               "3.110 stop page tab \"Focus\" in \"sidebar\"\n"
                               "4.000 key Tab\n"
                               "4.050 said selected.\n"
                               "4.100 said More goal options push button.\n"
                               "4.110 stop push button \"More goal options\"\n",
                               {stopReading}},
                      // The row's description comes before the menu's first item.
                      RuleCase{"NameAfterTheRowBeforesDescription",
                               "86.297 key Menu\n"
                               "86.339 stop menu item \"Outline chapter · Thesis\"\n"
                               "86.400 said Menu key changes the goal.\n"
                               "86.495 said Outline chapter · Thesis checked.\n",
                               {stopReading}},
                      // A text of a sheet is read after the sheet's title, in one line.
                      RuleCase{"NameAfterItsSheetsTitleInOneLine",
                               "88.300 key Tab\n"
                               "88.414 stop label \"Newcomer\" within \"Your rank\"\n"
                               "88.500 said Your rank Newcomer label.\n",
                               {}},
                      RuleCase{"NameAfterAnotherTextInOneLine",
                               "88.300 key Tab\n"
                               "88.414 stop label \"Newcomer\" within \"Your rank\"\n"
                               "88.500 said Highest reached Newcomer label.\n",
                               {stopReading}},
                      // Mark done tells the goal done, then where the focus went.
                      RuleCase{"NameAfterTheNoticeOfItsKey",
                               "37.872 key space\n"
                               "37.929 stop push button \"Stop\" within \"tarnwick timer\"\n"
                               "38.115 said notification Outline chapter done.\n"
                               "38.182 said Stop push button.\n",
                               {}},
                      // What holds the row is said as the focus enters it: the list, and its size.
                      RuleCase{"NameAfterWhatHoldsIt",
                               "81.146 key Tab\n"
                               "81.180 stop list item \"11:00 AM, Outline chapter, Completed\" within "
                               "\"Sessions\", \"tarnwick\"\n"
                               "81.469 said Sessions.\n"
                               "81.469 said List with 4 items.\n"
                               "81.469 said 11:00 AM, Outline chapter, Completed.\n"
                               "81.469 said Menu key changes the goal.\n",
                               {}},
                      // The field left loses its text's selection, and the field taken selects its text,
                      // before the sheet holding it is read.
                      RuleCase{"NameAfterWordsOnASelection",
                               "28.839 key Return\n"
                               "28.896 stop text \"Goal\" value \"Outline chapter\" within \"Edit goal\", "
                               "\"tarnwick\"\n"
                               "29.100 said Text unselected.\n"
                               "29.251 said Outline chapter\n"
                               "29.251 said selected\n"
                               "29.471 said Edit goal dialog Changes apply to future sessions.\n"
                               "29.763 said Goal text.\n"
                               "29.764 said Outline chapter selected.\n",
                               {}},
                      // What holds a field may be said in words that begin with its name: the field is read
                      // once all the same.
                      RuleCase{"HoldersLineBeginningWithTheName",
                               "1.000 key Return\n"
                               "1.100 stop spin box \"Sessions per day\" value \"2\" within \"Set your daily "
                               "goal\", \"tarnwick\"\n"
                               "1.400 said Set your daily goal panel.\n"
                               "1.400 said sessions per day 50 minutes at 25 minutes each\n"
                               "1.400 said Sessions per day 2 spin button.\n",
                               {}}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

// What is said for a key is said once.
INSTANTIATE_TEST_SUITE_P(
    SaidOnce, SpokenDayRuleTest,
    ::testing::Values(RuleCase{"ChangeToldTwice",
                               "51.009 key super+alt+f\n"
                               "51.062 step The global shortcut starts a focus run | told by \"Focusing\"\n"
                               "51.594 said Stop push button.\n"
                               "51.643 said notification Focusing.\n"
                               "51.900 said notification Focusing.\n",
                               {saidOnce}},
                      // A stop read again for the same key.
                      RuleCase{"StopReadTwice",
                               "9.000 key Tab\n"
                               "9.100 said Add a goal… text.\n"
                               "9.110 stop text \"Add a goal…\"\n"
                               "9.300 said Add a goal… text.\n",
                               {saidOnce}},
                      // What the walk does besides its keys (a window given the keyboard, a click) is heard
                      // afresh: the panel opening reads the ring the main window read.
                      RuleCase{"SameWordsAfterAnAct",
                               "68.344 key super+alt+f\n"
                               "68.710 said notification Stopped.\n"
                               "68.809 act The keyboard goes to the main window\n"
                               "69.259 said Edit focus duration, 01:00 push button.\n"
                               "69.278 act The tray item is clicked: the timer panel opens\n"
                               "69.512 said tarnwick timer frame.\n"
                               "69.730 said Edit focus duration, 01:00 push button.\n",
                               {}},
                      // The same words for another key are news again.
                      RuleCase{"SameWordsForTheNextKey",
                               "3.000 key Tab\n"
                               "3.100 said Settings page tab.\n"
                               "3.101 said selected.\n"
                               "4.000 key Tab\n"
                               "4.100 said Timer settings page tab.\n"
                               "4.101 said selected.\n",
                               {}},
                      // A number's text selected, then the number: its selection is no second saying.
                      RuleCase{"NumberAndItsSelection",
                               "5.364 key Up\n"
                               "5.499 said 3\n"
                               "5.499 said selected\n"
                               "5.556 said 3\n",
                               {}}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

// A tab list is one stop.
INSTANTIATE_TEST_SUITE_P(
    TabList, SpokenDayRuleTest,
    ::testing::Values(RuleCase{"SidebarTabByTab",
                               "3.000 key Tab\n"
                               "3.100 said Focus page tab.\n"
                               "3.110 stop page tab \"Focus\" in \"sidebar\"\n"
                               "4.000 key Tab\n"
                               "4.100 said Sessions page tab.\n"
                               "4.110 stop page tab \"Sessions\" in \"sidebar\"\n",
                               {oneStopTabList}},
                      RuleCase{"SidebarThenPage",
                               "3.000 key Tab\n"
                               "3.100 said Focus page tab selected.\n"
                               "3.110 stop page tab \"Focus\" in \"sidebar\"\n"
                               "4.000 key Tab\n"
                               "4.100 said More goal options push button.\n"
                               "4.110 stop push button \"More goal options\"\n",
                               {}},
                      // From the sidebar's last tab to the settings' first: two lists, one stop each.
                      RuleCase{"FromOneListToAnother",
                               "3.000 key Tab\n"
                               "3.100 said Settings page tab.\n"
                               "3.110 stop page tab \"Settings\" in \"sidebar\"\n"
                               "4.000 key Tab\n"
                               "4.100 said Timer settings page tab.\n"
                               "4.110 stop page tab \"Timer settings\" in \"settings\"\n",
                               {}},
                      // Arrows go along a list; they are not Tab.
                      RuleCase{"ArrowsAlongTheList",
                               "3.000 key Tab\n"
                               "3.100 said Focus page tab.\n"
                               "3.110 stop page tab \"Focus\" in \"sidebar\"\n"
                               "4.000 key Down\n"
                               "4.100 said Sessions page tab.\n"
                               "4.110 stop page tab \"Sessions\" in \"sidebar\"\n",
                               {}},
                      RuleCase{"ShiftTabBackAlongTheList",
                               "3.000 key Tab\n"
                               "3.100 said Alerts settings page tab.\n"
                               "3.110 stop page tab \"Alerts settings\" in \"settings\"\n"
                               "4.000 key shift+Tab\n"
                               "4.100 said Timer settings page tab.\n"
                               "4.110 stop page tab \"Timer settings\" in \"settings\"\n",
                               {oneStopTabList}}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

// A menu opens on its checked item.
INSTANTIATE_TEST_SUITE_P(
    MenuOnChoice, SpokenDayRuleTest,
    ::testing::Values(
        RuleCase{
            "GoalMenuOnNoGoal",
            "20.000 key Menu\n"
            "20.001 menu \"Goal menu\" checked \"Outline chapter\" among \"No goal\", \"Outline chapter\", "
            "\"Read paper\"\n"
            "20.300 said No goal.\n",
            {menuOnChoice}},
        RuleCase{
            "GoalMenuOnTheRunsGoal",
            "20.000 key Menu\n"
            "20.001 menu \"Goal menu\" checked \"Outline chapter\" among \"No goal\", \"Outline chapter\", "
            "\"Read paper\"\n"
            "20.300 said Outline chapter checked.\n",
            {}},
        // A chooser says its list first, then the row it opens on.
        RuleCase{
            "ChooserOnNone",
            "21.000 key Return\n"
            "21.001 menu \"Goal, optional\" checked \"None\" among \"None\", \"Outline chapter\", \"Read "
            "paper\"\n"
            "21.300 said Goals.\n"
            "21.300 said List with 3 items.\n"
            "21.300 said None.\n",
            {}},
        RuleCase{
            "SaysNoItem",
            "22.000 key Menu\n"
            "22.001 menu \"Goal menu\" checked \"Outline chapter\" among \"No goal\", \"Outline chapter\"\n"
            "22.300 said tarnwick frame.\n",
            {menuOnChoice}}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

// A key inside an open chooser is answered, by its echo at least, before the next key.
INSTANTIATE_TEST_SUITE_P(
    MenuKeyHeard, SpokenDayRuleTest,
    ::testing::Values(
        // The chooser's row made anew under Orca at the first letter: nothing more, not even the letters.
        RuleCase{"LettersUnheard",
                 "30.000 key Return\n"
                 "30.001 menu \"Project, optional\" checked \"None\" among \"None\", \"Thesis\"\n"
                 "30.300 said Projects.\n"
                 "30.300 said List with 2 items.\n"
                 "30.300 said None.\n"
                 "31.000 menukey T\n"
                 "31.050 echo t\n"
                 "31.200 said Thesis.\n"
                 "32.000 menukey h\n"
                 "33.000 key Return\n",
                 {menuKeyHeard}},
        RuleCase{"EachLetterEchoedAtLeast",
                 "31.000 menukey T\n"
                 "31.050 echo t\n"
                 "31.200 said Thesis.\n"
                 "32.000 menukey h\n"
                 "32.050 echo h\n"
                 "33.000 key Return\n",
                 {}},
        // The letter's echo heard only once the next key was pressed answers that key, not the letter.
        RuleCase{"EchoOnlyAfterTheNextKey",
                 "32.000 menukey h\n"
                 "33.000 menukey BackSpace\n"
                 "33.050 echo h\n"
                 "33.100 echo backspace\n"
                 "33.200 said Thesis.\n",
                 {menuKeyHeard}}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

// A notice is said when it is told, and not again.
INSTANTIATE_TEST_SUITE_P(
    NoticeOnce, SpokenDayRuleTest,
    ::testing::Values(
        // The panel's notice shown where it was only told: its opening again says it again.
        RuleCase{"PanelReopenedSaysTheNoticeAgain",
                 "40.000 key space\n"
                 "40.010 step Mark done: Outline chapter is done | told by \"Outline chapter done\"\n"
                 "40.300 said notification Outline chapter done.\n"
                 "40.400 said Stop push button.\n"
                 "41.000 key Escape\n"
                 "42.000 act The tray item is clicked: the timer panel opens\n"
                 "42.300 said tarnwick timer frame.\n"
                 "42.400 said notification Outline chapter done.\n"
                 "42.500 said Stop push button.\n",
                 {noticeOnce}},
        RuleCase{"PanelReopenedInSilence",
                 "40.000 key space\n"
                 "40.010 step Mark done: Outline chapter is done | told by \"Outline chapter done\"\n"
                 "40.300 said notification Outline chapter done.\n"
                 "40.400 said Stop push button.\n"
                 "41.000 key Escape\n"
                 "42.000 act The tray item is clicked: the timer panel opens\n"
                 "42.300 said tarnwick timer frame.\n"
                 "42.500 said Stop push button.\n",
                 {}},
        // A page shown again says an old notice of its own, told long before.
        RuleCase{"PageShownAgainSaysItsNotice",
                 "10.000 key Return\n"
                 "10.010 step Return: the project Thesis is added | told by \"Thesis added\"\n"
                 "10.300 said notification Thesis added.\n"
                 "11.000 key Down\n"
                 "11.100 said Sessions page tab.\n"
                 "12.000 key Up\n"
                 "12.100 said Focus page tab.\n"
                 "12.200 said notification Thesis added.\n",
                 {noticeOnce}},
        // The same words told again by a new change are a new notice.
        RuleCase{"ToldAgainByANewChange",
                 "51.000 key super+alt+f\n"
                 "51.010 step The global shortcut starts a focus run | told by \"Focusing\"\n"
                 "51.300 said notification Focusing.\n"
                 "52.000 key super+alt+f\n"
                 "52.010 step The global shortcut stops the run | told by \"stopped\"\n"
                 "52.300 said notification Stopped.\n"
                 "53.000 key super+alt+f\n"
                 "53.010 step The global shortcut starts a focus run | told by \"Focusing\"\n"
                 "53.300 said notification Focusing.\n",
                 {}},
        // Twice for the same key is said twice, once.
        RuleCase{"TwiceForOneKeyIsOneFault",
                 "51.000 key super+alt+f\n"
                 "51.010 step The global shortcut starts a focus run | told by \"Focusing\"\n"
                 "51.300 said notification Focusing.\n"
                 "51.400 said notification Focusing.\n",
                 {saidOnce}}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

// A banner the app shows is said in its own words before the next key.
INSTANTIATE_TEST_SUITE_P(
    BannerSaid, SpokenDayRuleTest,
    ::testing::Values(
        // The discovery shown, and only the run's end said.
        RuleCase{"DiscoveryUnsaid",
                 "60.000 act The run's planned end is moved to now\n"
                 "60.500 change The run completes into a short break | told by \"break\"\n"
                 "60.600 banner First move · discovered\n"
                 "60.900 said notification Session complete. Take a break.\n"
                 "62.000 key shift+Tab\n"
                 "62.200 said Dismiss discovery push button.\n",
                 {bannerSaid}},
        RuleCase{"DiscoverySaidWithTheRunsEnd",
                 "60.000 act The run's planned end is moved to now\n"
                 "60.500 change The run completes into a short break | told by \"break\"\n"
                 "60.600 banner First move · discovered\n"
                 "60.900 said notification Session complete. Take a break. First move · discovered.\n"
                 "62.000 key shift+Tab\n"
                 "62.200 said Dismiss discovery push button.\n",
                 {}},
        RuleCase{"DiscoverySaidOnlyAfterTheNextKey",
                 "60.000 act The run's planned end is moved to now\n"
                 "60.500 change The run completes into a short break | told by \"break\"\n"
                 "60.600 banner First move · discovered\n"
                 "60.900 said notification Session complete. Take a break.\n"
                 "62.000 key shift+Tab\n"
                 "62.100 said notification First move · discovered.\n"
                 "62.200 said Dismiss discovery push button.\n",
                 {bannerSaid}}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

// A failure names the rule, the step and what Orca said there.
TEST(SpokenDayFindingTest, NamesTheRuleTheStepAndTheLines) {
    const SpokenTranscript transcript =
        SpokenTranscript::fromText(QStringLiteral("10.000 key space\n"
                                                  "10.300 step A focus run starts | told by \"Focusing\"\n"
                                                  "10.450 said Stop push button.\n"));
    const std::vector<SpokenFinding> findings = checkSpokenDay(transcript);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(
        describe(findings.front()).toStdString(),
        "[change told] 10.300  step    A focus run starts | told by \"Focusing\" (after key \"space\"): "
        "nothing before the next key says \"Focusing\". Orca said \"Stop push button.\".");
}

// A dialog's fault counts the values it said of all it shows.
TEST(SpokenDayFindingTest, CountsTheDialogsValuesSaid) {
    const SpokenTranscript transcript = SpokenTranscript::fromText(
        QStringLiteral("20.000 key space\n"
                       "20.001 dialog \"Your rank\" shows \"Novice\", \"Highest reached: Novice\", \"2 of 18 "
                       "discovered\"\n"
                       "20.400 said Your rank dialog Highest reached Novice. 2 of 18 discovered.\n"));
    const std::vector<SpokenFinding> findings = checkSpokenDay(transcript);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings.front().fault.toStdString(),
              "opened without saying \"Novice\" (said 2 of its 3 values)");
}

// The same fault met on every round is one finding, counted.
TEST(SpokenDayFindingTest, CountsAFaultMetAgainOnItsFirstPlace) {
    const SpokenTranscript transcript =
        SpokenTranscript::fromText(QStringLiteral("1.000 key Tab\n"
                                                  "1.100 said Focus page tab.\n"
                                                  "1.110 stop page tab \"Focus\" in \"sidebar\"\n"
                                                  "2.000 key Tab\n"
                                                  "2.100 said Sessions page tab.\n"
                                                  "2.110 stop page tab \"Sessions\" in \"sidebar\"\n"
                                                  "3.000 key shift+Tab\n"
                                                  "3.100 said Focus page tab.\n"
                                                  "3.110 stop page tab \"Focus\" in \"sidebar\"\n"
                                                  "4.000 key Tab\n"
                                                  "4.100 said Sessions page tab.\n"
                                                  "4.110 stop page tab \"Sessions\" in \"sidebar\"\n"));
    const std::vector<SpokenFinding> findings = checkSpokenDay(transcript);
    QStringList described;
    for (const SpokenFinding& finding : findings)
        described << describe(finding);
    // Focus to Sessions twice, Sessions back to Focus once.
    ASSERT_EQ(findings.size(), 2u) << described.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(findings[0].fault.toStdString(),
              "Tab went from the tab \"Focus\" to the tab \"Sessions\" of the same list");
    EXPECT_EQ(findings[0].times, 2);
    EXPECT_TRUE(describe(findings[0]).contains(QStringLiteral("(2 times, the first here)")));
    EXPECT_EQ(findings[1].times, 1);
}

// Two changes that miss the same words are two findings.
TEST(SpokenDayFindingTest, KeepsTheSameFaultOfTwoChangesApart) {
    const SpokenTranscript transcript = SpokenTranscript::fromText(
        QStringLiteral("1.000 key super+alt+f\n"
                       "1.100 step The global shortcut starts a focus run | told by \"Focusing\"\n"
                       "5.000 key space\n"
                       "5.100 step Start focus starts a focus run | told by \"Focusing\"\n"
                       "5.300 said Stop push button.\n"));
    const std::vector<SpokenFinding> findings = checkSpokenDay(transcript);
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[0].subject, QStringLiteral("The global shortcut starts a focus run"));
    EXPECT_EQ(findings[1].subject, QStringLiteral("Start focus starts a focus run"));
}

// A day without a fault passes every rule at once.
TEST(SpokenDayFindingTest, AFaultlessDayPasses) {
    const SpokenTranscript transcript = SpokenTranscript::fromText(
        QStringLiteral("0.000 key Tab\n"
                       "0.100 said Sessions page tab selected.\n"
                       "0.110 stop page tab \"Sessions\" in \"sidebar\"\n"
                       "1.000 key Return\n"
                       "1.001 dialog \"Session details\" shows \"Completed\"\n"
                       "1.002 step The details open | told by \"Session details\"\n"
                       "1.300 said Session details dialog. Status Completed.\n"
                       "2.000 key Menu\n"
                       "2.001 menu \"Goal menu\" checked \"No goal\" among \"No goal\", \"Read paper\"\n"
                       "2.300 said No goal checked.\n"));
    EXPECT_TRUE(checkSpokenDay(transcript).empty());
}

// How long each kind of step took to be heard, from its key (from when it happened, for the app's own
// change), as a figure: what was never said is left out, and an even count's median is between its two
// middle figures.
TEST(SpokenDayLatencyTest, MeasuresEachKindFromItsKey) {
    const SpokenTranscript transcript = SpokenTranscript::fromText(
        QStringLiteral("1.000 key Tab\n"
                       "1.200 said Focus page tab.\n"
                       "1.210 stop page tab \"Focus\"\n"
                       "2.000 key Return\n"
                       "2.001 dialog \"Session details\" shows \"Completed\", \"1m\"\n"
                       "2.500 said Session details dialog Status Completed.\n"
                       "2.900 said Planned 1m.\n"
                       "3.000 key Menu\n"
                       "3.001 menu \"Goal menu\" checked \"No goal\" among \"No goal\", \"Read paper\"\n"
                       "3.300 said No goal checked.\n"
                       "4.000 key space\n"
                       "4.100 step A focus run starts | told by \"Focusing\"\n"
                       "4.700 said notification Focusing.\n"
                       "5.000 key Tab\n"
                       "5.050 stop push button \"Start focus\"\n"
                       "6.000 change The run completes into a short break | told by \"break\"\n"
                       "6.400 said notification Break.\n"
                       "7.000 act The run's planned end is moved to now\n"
                       "7.001 banner First move · discovered\n"
                       "7.800 said notification Session complete. First move · discovered.\n"
                       "8.000 menukey T\n"
                       "8.050 echo t\n"
                       "8.250 said Thesis.\n"));
    EXPECT_EQ(describe(spokenLatencies(transcript)).toStdString(),
              "stop read: 1, median 0.200 s, longest 0.200 s\n"
              "change told: 2, median 0.550 s, longest 0.700 s\n"
              "dialog: 1, median 0.900 s, longest 0.900 s\n"
              "menu: 1, median 0.300 s, longest 0.300 s\n"
              "banner: 1, median 0.800 s, longest 0.800 s\n"
              "key in a menu: 1, median 0.250 s, longest 0.250 s");
}

} // namespace
} // namespace drevan::testing
