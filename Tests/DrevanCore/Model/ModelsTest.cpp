/*
 * Tests the model layer's plain rules: the raw text each enum stores and reads back, and which
 * sessions earn focus credit. It also checks how SessionQuery, TimerSettings and AppPreferences
 * validation pick the first failing check and its exact message. Further tests cover
 * field-by-field record equality, the goal session count label and the planning day key. failureOf
 * turns a thrown DrevanError into a value, so each case table can compare the error itself.
 */
#include "DrevanCore/Model/Models.h"
#include "DrevanCore/Model/DrevanError.h"
#include "DrevanCore/Model/FocusModels.h"
#include "DrevanCore/Model/TimerSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

using namespace drevan;

namespace {

// Calls make once and returns the DrevanError it throws, or nullopt if it returns normally.
// Exceptions of any other type pass through to the test. The result of make is discarded, so any
// builder works here.
template <typename Make> std::optional<DrevanError> failureOf(Make&& make) {
    try {
        (void)make();
    } catch (const DrevanError& e) {
        return e;
    }
    return std::nullopt;
}

// NaN compares false against any bound, so the cases that use it check that range checks still
// reject it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

} // namespace

TEST(ModelsTest, StoredValuesReadBackExactly) {
    // Raw values are snake_case text. fromRawValue matches exactly, with no case folding or
    // trimming, and returns an empty optional on any miss.
    EXPECT_EQ(rawValue(TimerPhase::shortBreak), "short_break");
    EXPECT_EQ(fromRawValue<TimerPhase>("short_break"), TimerPhase::shortBreak);
    EXPECT_EQ(fromRawValue<TimerPhase>("long_break"), TimerPhase::longBreak);
    for (const char* bad : {"Short_Break", "SHORT_BREAK", " short_break", "short_break ", "", "shortBreak"})
        EXPECT_FALSE(fromRawValue<TimerPhase>(bad)) << bad;

    EXPECT_EQ(fromRawValue<TimerRunState>("running"), TimerRunState::running);
    EXPECT_EQ(fromRawValue<SessionStatus>("cancelled"), SessionStatus::cancelled);
    // Only the double-l spelling is stored, so the single-l spelling does not read.
    EXPECT_FALSE(fromRawValue<SessionStatus>("canceled"));
    EXPECT_EQ(rawValue(TransitionOutcome::started), "started");
    EXPECT_EQ(fromRawValue<TransitionOutcome>("skipped"), TransitionOutcome::skipped);
    EXPECT_EQ(rawValue(SessionSort::newestFirst), "newest_first");
    EXPECT_EQ(fromRawValue<SessionSort>("oldest_first"), SessionSort::oldestFirst);

    // The all-values arrays fix both which cases exist and their order, so this test breaks if an
    // enum case is added, removed or reordered.
    EXPECT_EQ(kAllTimerPhases,
              (std::array{TimerPhase::focus, TimerPhase::shortBreak, TimerPhase::longBreak}));
    EXPECT_EQ(kAllSessionStatuses, (std::array{SessionStatus::completed, SessionStatus::cancelled}));

    // Each appearance raw value reads back to the same text, while capitalised or empty text is
    // refused.
    for (const char* text : {"system", "light", "dark"})
        EXPECT_EQ(rawValue(fromRawValue<AppearancePreference>(text).value()), text);
    EXPECT_FALSE(fromRawValue<AppearancePreference>("Dark"));
    EXPECT_FALSE(fromRawValue<AppearancePreference>(""));
    EXPECT_EQ(
        kAllAppearancePreferences,
        (std::array{AppearancePreference::system, AppearancePreference::light, AppearancePreference::dark}));

    EXPECT_EQ(kAllProjectColors, (std::array{ProjectColor::blue, ProjectColor::mint, ProjectColor::lavender,
                                             ProjectColor::amber, ProjectColor::rose, ProjectColor::slate}));
    // Each colour must read back from its own raw text.
    for (auto color : kAllProjectColors)
        EXPECT_EQ(fromRawValue<ProjectColor>(rawValue(color)), color);
    for (const char* bad : {"Blue", " blue", ""})
        EXPECT_FALSE(fromRawValue<ProjectColor>(bad)) << bad;
}

TEST(ModelsTest, OnlyCompletedFocusIsCredited) {
    struct Case {
        TimerPhase phase;
        SessionStatus status;
        std::int64_t credited;
    };
    // Only completed focus earns credit, and it earns the planned 1500 seconds, not the 1400
    // actually recorded. Cancelled focus and either kind of break earn 0.
    const Case cases[] = {
        {TimerPhase::focus, SessionStatus::completed, 1500},
        {TimerPhase::focus, SessionStatus::cancelled, 0},
        {TimerPhase::shortBreak, SessionStatus::completed, 0},
        {TimerPhase::longBreak, SessionStatus::completed, 0},
    };
    for (const auto& c : cases) {
        SessionRecord s{.phase = c.phase,
                        .plannedDurationSeconds = 1500,
                        .actualDurationSeconds = 1400,
                        .status = c.status};
        EXPECT_EQ(s.creditedSeconds(), c.credited);
    }
}

TEST(ModelsTest, SessionQueryValidation) {
    const std::string limitMessage = "Limit must be between 1 and 1000.";
    struct Case {
        std::int64_t limit;
        std::int64_t offset;
        std::optional<Instant> from;
        std::optional<Instant> to;
        std::optional<std::string> message; // absent: valid
    };
    // The cases cover both bounds of limit (1, and the maximum passed to validated) as well as the
    // int64 minimum. They check the order of the checks: limit first, then offset, then the date
    // range. They also show that equal from and to are allowed, and that a one-sided range of any
    // size is accepted.
    const Case cases[] = {
        {0, 0, {}, {}, limitMessage},
        {-5, 0, {}, {}, limitMessage},
        {1001, 0, {}, {}, limitMessage},
        {std::numeric_limits<std::int64_t>::min(), 0, {}, {}, limitMessage},
        {1, 0, {}, {}, {}},
        {1000, 0, {}, {}, {}},
        {0, -1, {}, {}, limitMessage}, // the limit is checked first
        {10, -1, {}, {}, "Offset cannot be negative."},
        {10, 0, 100.0, 100.0, {}},
        {10, 0, 101.0, 100.0, "The start date must not be after the end date."},
        {10, -1, 101.0, 100.0, "Offset cannot be negative."},
        {10, 0, 1e12, {}, {}},
        {10, 0, {}, -1e12, {}},
    };
    for (const auto& c : cases) {
        const SessionQuery query{c.from,  c.to,    TimerPhase::focus, SessionStatus::completed,
                                 "Label", c.limit, c.offset,          SessionSort::newestFirst};
        // Passing 1000 makes it the largest allowed limit. A valid query comes back unchanged.
        const auto failure = failureOf([&] { return query.validated(1000); });
        if (c.message) {
            ASSERT_TRUE(failure) << c.limit << " " << c.offset;
            EXPECT_EQ(*failure, DrevanError::invalidQuery(*c.message));
        } else {
            EXPECT_FALSE(failure) << failure->errorDescription();
            EXPECT_EQ(query.validated(1000), query);
        }
    }
    // The message quotes the maximum passed in: with 7, a limit of 8 reports "between 1 and 7".
    EXPECT_EQ(failureOf([] { return SessionQuery{.limit = 8}.validated(7); })->errorDescription(),
              "Limit must be between 1 and 7.");
}

TEST(ModelsTest, RecordEqualityComparesEveryField) {
    // Equality covers every field, so setting only continuationGoalID makes two otherwise equal
    // statuses differ.
    const TimerStatus idle{.state = TimerRunState::idle, .cycleFocusCount = 2, .version = 7};
    TimerStatus other = idle;
    EXPECT_EQ(idle, other);
    other.continuationGoalID = UUID::parse("16fd2706-8baf-433b-82eb-8c7fada847da");
    EXPECT_NE(idle, other);
    EXPECT_FALSE(idle.isRunning());
    EXPECT_TRUE((TimerStatus{.state = TimerRunState::running}).isRunning());

    // A label's id is its name. The two doubles still take part in equality, so a 0.5 change in
    // the third field makes the labels unequal.
    const ProjectLabel label{"Deep work", 10.0, 20.0};
    EXPECT_EQ(label.id(), "Deep work");
    EXPECT_NE(label, (ProjectLabel{"Deep work", 10.0, 20.5}));

    const FocusGoal goal{.id = UUID::random(),
                         .title = "Write",
                         .plannedLocalDate = "2024-03-11",
                         .createdAt = 1,
                         .updatedAt = 2};
    FocusGoal touched = goal;
    touched.updatedAt = 3;
    EXPECT_NE(goal, touched);
    // isDone and isArchived report whether doneAt and archivedAt hold a value.
    EXPECT_FALSE(goal.isDone());
    EXPECT_FALSE(goal.isArchived());
    touched.doneAt = 4;
    touched.archivedAt = 5;
    EXPECT_TRUE(touched.isDone());
    EXPECT_TRUE(touched.isArchived());

    const FocusProject project{.id = UUID::random(), .name = "Thesis", .color = ProjectColor::mint};
    EXPECT_FALSE(project.isArchived());
    // An archivedAt of 0.0 still counts as archived, so it is presence that is tested, not the
    // size of the value.
    EXPECT_TRUE((FocusProject{.archivedAt = 0.0}).isArchived());
}

TEST(ModelsTest, TimerSettingsDefaults) {
    // The default durations are 25, 5 and 15 minutes, with a long break after every fourth focus.
    // The defaults pass validation unchanged.
    const TimerSettings defaults = TimerSettings::defaults();
    EXPECT_EQ(defaults.focusDurationSeconds, 1500);
    EXPECT_EQ(defaults.shortBreakDurationSeconds, 300);
    EXPECT_EQ(defaults.longBreakDurationSeconds, 900);
    EXPECT_EQ(defaults.longBreakCadence, 4);
    EXPECT_FALSE(defaults.stopAfterBreak);
    EXPECT_TRUE(defaults.menuBarCountdown);
    EXPECT_FALSE(defaults.launchAtLogin);
    EXPECT_EQ(defaults.appearance, AppearancePreference::dark);
    EXPECT_TRUE(defaults.soundEnabled);
    EXPECT_EQ(defaults.soundName, std::nullopt);
    EXPECT_EQ(defaults.volume, 0.8);
    EXPECT_EQ(defaults.validated(), defaults);

    TimerSettings named = defaults;
    named.soundName = "";
    EXPECT_NE(named, defaults); // an empty name is not an absent one
    // An empty sound name passes validation as it is; it is not cleared to absent.
    EXPECT_EQ(named.validated(), named);
}

TEST(ModelsTest, TimerSettingsValidation) {
    const std::string durations = "Durations must be between 1 second and 24 hours.";
    const std::string cadence = "Long-break cadence must be between 1 and 100.";
    const std::string volume = "Volume must be between 0 and 1.";
    struct Case {
        const char* name;
        void (*change)(TimerSettings&);
        std::optional<std::string> message;
    };
    // Each case changes the defaults through a captureless lambda. Durations must lie in 1..86400
    // seconds inclusive, cadence in 1..100, and volume in 0..1, with -0.0 counting as 0. Checks
    // run durations first, then cadence, then volume, so the first failing check names the error.
    const Case cases[] = {
        {"focus 0", [](TimerSettings& s) { s.focusDurationSeconds = 0; }, durations},
        {"focus -1", [](TimerSettings& s) { s.focusDurationSeconds = -1; }, durations},
        {"focus 86401", [](TimerSettings& s) { s.focusDurationSeconds = 86401; }, durations},
        {"focus 1", [](TimerSettings& s) { s.focusDurationSeconds = 1; }, {}},
        {"focus 86400", [](TimerSettings& s) { s.focusDurationSeconds = 86400; }, {}},
        {"short 0", [](TimerSettings& s) { s.shortBreakDurationSeconds = 0; }, durations},
        {"short 86401", [](TimerSettings& s) { s.shortBreakDurationSeconds = 86401; }, durations},
        {"short 86400", [](TimerSettings& s) { s.shortBreakDurationSeconds = 86400; }, {}},
        {"long 0", [](TimerSettings& s) { s.longBreakDurationSeconds = 0; }, durations},
        {"long 86401", [](TimerSettings& s) { s.longBreakDurationSeconds = 86401; }, durations},
        {"long 1", [](TimerSettings& s) { s.longBreakDurationSeconds = 1; }, {}},
        {"first failing check wins",
         [](TimerSettings& s) {
             // There are three failures at once, and the duration message wins because durations
             // are checked first.
             s.shortBreakDurationSeconds = 0;
             s.longBreakCadence = 0;
             s.volume = 2;
         },
         durations},
        {"cadence 0", [](TimerSettings& s) { s.longBreakCadence = 0; }, cadence},
        {"cadence 101", [](TimerSettings& s) { s.longBreakCadence = 101; }, cadence},
        {"cadence 1", [](TimerSettings& s) { s.longBreakCadence = 1; }, {}},
        {"cadence 100", [](TimerSettings& s) { s.longBreakCadence = 100; }, {}},
        {"cadence before volume",
         [](TimerSettings& s) {
             // Cadence 101 is reported ahead of the NaN volume, which confirms that cadence is
             // checked before volume.
             s.longBreakCadence = 101;
             s.volume = kNaN;
         },
         cadence},
        {"volume 0", [](TimerSettings& s) { s.volume = 0; }, {}},
        {"volume 1", [](TimerSettings& s) { s.volume = 1; }, {}},
        {"volume -0", [](TimerSettings& s) { s.volume = -0.0; }, {}},
        {"volume above 1", [](TimerSettings& s) { s.volume = std::nextafter(1.0, 2.0); }, volume},
        {"volume -0.1", [](TimerSettings& s) { s.volume = -0.1; }, volume},
        {"volume NaN", [](TimerSettings& s) { s.volume = kNaN; }, volume},
        {"volume infinity", [](TimerSettings& s) { s.volume = kInfinity; }, volume},
        {"volume -infinity", [](TimerSettings& s) { s.volume = -kInfinity; }, volume},
        {"any sound name", [](TimerSettings& s) { s.soundName = "\xF0\x9F\x94\x94 anything"; }, {}},
        {"booleans and appearance",
         [](TimerSettings& s) {
             // Booleans, appearance and sound name are not range-checked, so these changes all
             // validate.
             s.stopAfterBreak = true;
             s.menuBarCountdown = false;
             s.launchAtLogin = true;
             s.soundEnabled = false;
             s.appearance = AppearancePreference::system;
         },
         {}},
    };
    for (const auto& c : cases) {
        TimerSettings settings = TimerSettings::defaults();
        // Every case starts from fresh defaults, so only the one change under test can fail.
        c.change(settings);
        const auto failure = failureOf([&] { return settings.validated(); });
        if (c.message) {
            ASSERT_TRUE(failure) << c.name;
            EXPECT_EQ(*failure, DrevanError::invalidSettings(*c.message)) << c.name;
        } else {
            EXPECT_FALSE(failure) << c.name;
            // A valid settings value is returned unchanged.
            EXPECT_EQ(settings.validated(), settings) << c.name;
        }
    }
}

TEST(ModelsTest, WeeklyTargetValidation) {
    // The dash is an EN DASH, U+2013.
    const std::string message = "Weekly target must be 0.5\xE2\x80\x93"
                                "168 hours in half-hour steps.";
    // An absent value means no target. Set values must be multiples of 0.5 from 0.5 to 168
    // inclusive, so 0.25 and 1.2 fail on the step, while 168.5 and 1e308 fail on the range.
    for (std::optional<double> valid :
         {std::optional<double>{}, std::optional<double>{0.5}, std::optional<double>{1.0},
          std::optional<double>{37.5}, std::optional<double>{168.0}}) {
        const AppPreferences preferences{
            .rewardMoments = true, .rewardSound = false, .weeklyTargetHours = valid};
        EXPECT_EQ(preferences.validated(), preferences);
    }
    // NaN and both infinities produce the same single message as every other invalid value.
    for (double invalid : {0.0, 0.25, 1.2, 168.5, -1.0, -0.5, kInfinity, -kInfinity, kNaN, 1e308}) {
        const AppPreferences preferences{
            .rewardMoments = true, .rewardSound = false, .weeklyTargetHours = invalid};
        const auto failure = failureOf([&] { return preferences.validated(); });
        ASSERT_TRUE(failure) << invalid;
        EXPECT_EQ(*failure, DrevanError::invalidSettings(message)) << invalid;
    }
}

TEST(ModelsTest, SessionCountLabelAlwaysUsesThePlural) {
    FocusGoal goal;
    EXPECT_EQ(goal.sessionCountLabel(0), "0 sessions");
    EXPECT_EQ(goal.sessionCountLabel(1), "1 sessions");
    EXPECT_EQ(goal.sessionCountLabel(3), "3 sessions");
    goal.estimatedSessions = 4;
    // With an estimate, the label reads "done / estimate sessions". Going over the estimate is
    // shown as it is, for example 5 / 3.
    EXPECT_EQ(goal.sessionCountLabel(2), "2 / 4 sessions");
    goal.estimatedSessions = 3;
    EXPECT_EQ(goal.sessionCountLabel(5), "5 / 3 sessions");
    goal.estimatedSessions = 1;
    EXPECT_EQ(goal.sessionCountLabel(1), "1 / 1 sessions");
}

TEST(ModelsTest, PlanningDayKeyUsesOnlyTheZonePassed) {
    const Instant at = 1710113400; // 2024-03-10T23:30:00Z
    EXPECT_EQ(PlanningDay::key(at, TimeZone::utc()), "2024-03-10");
    // 23:30 UTC on 10 March is 00:30 on 11 March in Paris, which is UTC+1 in winter, so the key
    // follows only the zone argument.
    EXPECT_EQ(PlanningDay::key(at, TimeZone::named("Europe/Paris").value()), "2024-03-11");
    // -30641760000 is the instant CalendarTest gives for 0999-01-01T00:00:00Z. One hour later
    // still falls on that day, and the year is padded to four digits.
    EXPECT_EQ(PlanningDay::key(-30641760000 + 3600, TimeZone::utc()), "0999-01-01");
}
