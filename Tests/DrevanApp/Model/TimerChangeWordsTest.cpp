#include "DrevanApp/Model/TimerChangeWords.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace drevan {
namespace {

using Cause = TimerChange::Cause;
constexpr auto focus = PresentedTimerPhase::focus;
constexpr auto shortBreak = PresentedTimerPhase::shortBreak;
constexpr auto longBreak = PresentedTimerPhase::longBreak;

struct WordsCase final {
    const char* name;
    TimerChange change;
    const char* words;
};

void PrintTo(const WordsCase& c, std::ostream* out) {
    *out << c.name;
}

class TimerChangeWordsTest : public ::testing::TestWithParam<WordsCase> {};

TEST_P(TimerChangeWordsTest, AreTheWordsTheAppShowsForTheChange) {
    EXPECT_EQ(timerChangeWords(GetParam().change).toStdString(), GetParam().words);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, TimerChangeWordsTest,
    ::testing::Values(
        WordsCase{"Started", {.cause = Cause::started, .running = focus}, "Focusing"},
        WordsCase{"Stopped", {.cause = Cause::stopped, .running = std::nullopt}, "Stopped"},
        WordsCase{"SkippedIntoFocus", {.cause = Cause::skipped, .running = focus}, "Focusing"},
        WordsCase{"SkippedWithNothingToGoOn", {.cause = Cause::skipped, .running = std::nullopt}, "Ready"},
        WordsCase{"FocusIntoABreak",
                  {.cause = Cause::completed, .running = shortBreak, .finished = focus},
                  "Session complete. Take a break."},
        WordsCase{"FocusIntoALongBreak",
                  {.cause = Cause::completed, .running = longBreak, .finished = focus},
                  "Session complete. Take a break."},
        WordsCase{
            "FocusMeetingTheDailyGoalIntoABreak",
            {.cause = Cause::completed, .running = shortBreak, .finished = focus, .dailyGoalReached = true},
            "Congrats on completing your daily goal! Enjoy your break."},
        WordsCase{
            "FocusMeetingTheDailyGoalWithNothingAfter",
            {.cause = Cause::completed, .running = std::nullopt, .finished = focus, .dailyGoalReached = true},
            "Congrats on completing your daily goal! Your next session can wait."},
        WordsCase{"BreakIntoFocus",
                  {.cause = Cause::completed, .running = focus, .finished = shortBreak},
                  "Break over. Focus session started."},
        // The daily goal counts for a focus run only.
        WordsCase{"LongBreakStoppingAfterIt",
                  {.cause = Cause::completed,
                   .running = std::nullopt,
                   .finished = longBreak,
                   .dailyGoalReached = true},
                  "Break over. Start again when you're ready."},
        WordsCase{"FoundAFocusRun", {.cause = Cause::found, .running = focus}, "Focusing"},
        WordsCase{"FoundABreak", {.cause = Cause::found, .running = longBreak}, "Break"},
        WordsCase{"FoundTheTimerIdle", {.cause = Cause::found, .running = std::nullopt}, "Ready"}),
    [](const ::testing::TestParamInfo<WordsCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace drevan
