/*
 * Tests the daily goal that SQLiteStore keeps, on an in-memory store: saving settings and logging
 * their changes, walking days between observations, crediting completed focus sessions to the day
 * they end in, one-time announcements, day bounds across daylight-saving changes, streaks,
 * previousDayKey, and rollback when a step fails. Most tests write settings and sessions and then
 * read dailyGoalProgress. That read itself brings days up to the given instant, so reading can
 * create records and credits.
 */
#include "DrevanCore/Store/SQLiteStore.h"
#include "Support/GoalTestSupport.h"
#include "Support/StoreFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace drevan {
namespace {

using namespace testing::goals;

class DailyGoalStoreTest : public testing::InMemoryStoreTest {
protected:
    TimeZone utcZone = TimeZone::utc();

    // Runs reconciliation inside a write transaction. The trigger names the session just
    // completed, whose credit may leave an announcement.
    void reconcile(Instant at, const TimeZone& zone, std::optional<UUID> trigger = std::nullopt) {
        store.writeTransaction([&] { store.reconcileDailyGoals(at, zone, trigger); });
    }
    // Reads progress at the given instant, which may create days, and returns the record with the
    // given key. A missing key fails the test and returns a default record.
    DailyGoalDay day(Instant at, const std::string& key, const TimeZone& zone) {
        for (const DailyGoalDay& day : store.dailyGoalProgress(at, zone).days)
            if (day.id == key)
                return day;
        ADD_FAILURE() << "no day " << key;
        return {};
    }
    std::vector<std::string> keys(Instant at, const TimeZone& zone) {
        std::vector<std::string> result;
        for (const DailyGoalDay& day : store.dailyGoalProgress(at, zone).days)
            result.push_back(day.id);
        return result;
    }
    // Counts the rows in the settings change log.
    std::int64_t changes() { return scalar(store, "SELECT COUNT(*) FROM daily_goal_changes"); }
    // Days that are met but whose announcement has been neither consumed nor suppressed.
    std::int64_t pendingAnnouncements() {
        return scalar(store, "SELECT COUNT(*) FROM daily_goal_days WHERE achieved_at IS NOT NULL AND "
                             "feedback_consumed=0");
    }
};

// With the goal off and no observation yet, nothing is created and observed_at stays NULL.
TEST_F(DailyGoalStoreTest, WhileOffAndNeverObservedReconcilingWritesNothing) {
    completedFocus(store, 1, utc(2024, 3, 10, 9));
    reconcile(utc(2024, 3, 10, 12), utcZone);
    EXPECT_EQ(scalar(store, "SELECT COUNT(*) FROM daily_goal_days"), 0);
    EXPECT_EQ(scalar(store, "SELECT observed_at IS NULL FROM daily_goal_settings"), 1);
}

TEST_F(DailyGoalStoreTest, TurningTheGoalOnLogsOneChangeAndCreditsTodaysEarlierSessions) {
    completedFocus(store, 1, utc(2024, 3, 9, 20)); // yesterday: never gets a record
    completedFocus(store, 2, utc(2024, 3, 10, 9));
    // Enabling at 12:00 observes the whole day from its start, so the 09:00 session is credited
    // but the one at 20:00 on the 9th is not.
    store.setDailyGoal(true, 3, std::nullopt, utc(2024, 3, 10, 12), utcZone);

    EXPECT_EQ(changes(), 1);
    EXPECT_EQ(
        scalar(store,
               "SELECT changed_at=? AND time_zone='UTC' AND enabled=1 AND sessions=3 FROM daily_goal_changes",
               {Value::real(utc(2024, 3, 10, 12))}),
        1);
    const DailyGoalProgress progress = store.dailyGoalProgress(utc(2024, 3, 10, 12), utcZone);
    // The third setting stays false when the save passes nullopt for it.
    EXPECT_EQ(progress.settings, (DailyGoalSettings{true, 3, false}));
    ASSERT_EQ(progress.days.size(), 1u);
    ASSERT_TRUE(progress.today);
    // Target 3 with one credit: active but unmet, so there is no achieved time.
    EXPECT_EQ(*progress.today, (DailyGoalDay{"2024-03-10", "UTC", utc(2024, 3, 10), utc(2024, 3, 11), 3, true,
                                             1, std::nullopt}));
}

TEST_F(DailyGoalStoreTest, SavingTheSameSettingsLogsNothingAndKeepsTheOnboardingFlag) {
    store.setDailyGoal(false, 2, true, utc(2024, 3, 10, 8),
                       utcZone); // first save: logged, no observation yet
    EXPECT_EQ(changes(), 1);
    // Enabling changes the settings and so logs a change. Repeating the same save at 10:00 does
    // not, and nullopt keeps the true given in the first save.
    store.setDailyGoal(true, 2, std::nullopt, utc(2024, 3, 10, 9), utcZone);
    store.setDailyGoal(true, 2, std::nullopt, utc(2024, 3, 10, 10), utcZone);
    EXPECT_EQ(changes(), 2);
    EXPECT_EQ(store.dailyGoalSettings(), (DailyGoalSettings{true, 2, true}));
    store.setDailyGoal(true, 4, std::nullopt, utc(2024, 3, 10, 11), utcZone);
    EXPECT_EQ(changes(), 3);
}

TEST_F(DailyGoalStoreTest, TargetsOutsideOneToNinetyNineAreRefusedBeforeAnythingIsWritten) {
    // 0, 100 and -1 lie outside 1 to 99. Each is refused with the same message, and neither the
    // log nor the settings change.
    for (std::int64_t target : {0, 100, -1}) {
        try {
            store.setDailyGoal(true, target, true, utc(2024, 3, 10, 8), utcZone);
            ADD_FAILURE() << target;
        } catch (const DrevanError& error) {
            EXPECT_EQ(error, DrevanError::invalidSettings("Enter a whole number from 1 to 99."));
        }
    }
    EXPECT_EQ(changes(), 0);
    EXPECT_EQ(store.dailyGoalSettings(), DailyGoalSettings());
}

TEST_F(DailyGoalStoreTest, ATargetRaisedAfterTodayWasMetStartsWithTomorrowsRecord) {
    store.setDailyGoal(true, 2, std::nullopt, utc(2024, 3, 10, 8), utcZone);
    completedFocus(store, 1, utc(2024, 3, 10, 9));
    completedFocus(store, 2, utc(2024, 3, 10, 10));
    // Raising the target after the 10:00 credit met today leaves today at target 2 and achieved;
    // the new target starts with tomorrow's record.
    store.setDailyGoal(true, 3, std::nullopt, utc(2024, 3, 10, 12), utcZone);

    const DailyGoalProgress progress = store.dailyGoalProgress(utc(2024, 3, 10, 12), utcZone);
    ASSERT_TRUE(progress.today);
    EXPECT_EQ(progress.today->target, 2);
    EXPECT_EQ(progress.today->achievedAt, utc(2024, 3, 10, 10));
    EXPECT_TRUE(progress.targetStartsTomorrow());
    EXPECT_EQ(day(utc(2024, 3, 11, 8), "2024-03-11", utcZone).target, 3);
}

TEST_F(DailyGoalStoreTest, LoweringTheTargetMeetsTodayAtItsCreditWithoutAnnouncement) {
    store.setDailyGoal(true, 2, std::nullopt, utc(2024, 3, 10, 8), utcZone);
    completedFocus(store, 1, utc(2024, 3, 10, 9));
    reconcile(utc(2024, 3, 10, 9), utcZone, sessionID(1));
    // Target 2 with one credit: not met yet.
    EXPECT_FALSE(day(utc(2024, 3, 10, 10), "2024-03-10", utcZone).isMet());

    // Lowering the target to 1 marks today met at 09:00, the end of its first credit. A target
    // change is not a completion, so no announcement is left and consuming fails.
    store.setDailyGoal(true, 1, std::nullopt, utc(2024, 3, 10, 11), utcZone);
    const DailyGoalDay today = day(utc(2024, 3, 10, 11), "2024-03-10", utcZone);
    EXPECT_EQ(today.target, 1);
    EXPECT_EQ(today.achievedAt, utc(2024, 3, 10, 9));
    EXPECT_EQ(pendingAnnouncements(), 0);
    EXPECT_FALSE(store.consumeDailyGoalNotification(sessionID(1)));
}

TEST_F(DailyGoalStoreTest, TheSessionThatReachesTheTargetLeavesOneAnnouncementConsumedOnce) {
    store.setDailyGoal(true, 2, std::nullopt, utc(2024, 3, 10, 8), utcZone);
    // Sessions end at 09:00, 10:00 and 11:00 with target 2, so the second credit meets the day at
    // 10:00.
    for (std::uint32_t n = 1; n <= 3; ++n) {
        completedFocus(store, n, utc(2024, 3, 10, 8 + static_cast<int>(n)));
        reconcile(utc(2024, 3, 10, 8 + static_cast<int>(n)), utcZone, sessionID(n));
    }
    EXPECT_EQ(day(utc(2024, 3, 10, 12), "2024-03-10", utcZone).achievedAt, utc(2024, 3, 10, 10));
    EXPECT_EQ(pendingAnnouncements(), 1);
    EXPECT_FALSE(store.consumeDailyGoalNotification(sessionID(1)));
    EXPECT_FALSE(store.consumeDailyGoalNotification(sessionID(3))); // completed after the goal was met
    // Only the session that met the day can consume the announcement, and only once.
    EXPECT_TRUE(store.consumeDailyGoalNotification(sessionID(2)));
    EXPECT_FALSE(store.consumeDailyGoalNotification(sessionID(2)));
}

TEST_F(DailyGoalStoreTest, CreditsEndingTogetherAreOrderedByID) {
    store.setDailyGoal(true, 1, std::nullopt, utc(2024, 3, 10, 8), utcZone);
    // Both sessions end at 09:00. Inserting 7 first checks that insertion order does not decide
    // which one counts first.
    completedFocus(store, 7, utc(2024, 3, 10, 9));
    completedFocus(store, 4, utc(2024, 3, 10, 9));
    reconcile(utc(2024, 3, 10, 9), utcZone, sessionID(7));
    EXPECT_EQ(pendingAnnouncements(), 0); // the smaller id decided, not the trigger
    EXPECT_EQ(texts(store, "SELECT IFNULL(trigger_session_id,'none') FROM daily_goal_days"),
              std::vector<std::string>{"none"});
}

TEST_F(DailyGoalStoreTest, ASessionEndingExactlyAtTheDaysEndCountsForTheNextDay) {
    store.setDailyGoal(true, 1, std::nullopt, utc(2024, 3, 10, 8), utcZone);
    // The session ends exactly at midnight opening the 11th. Days are half-open, so it belongs to
    // the 11th and not the 10th.
    completedFocus(store, 1, utc(2024, 3, 11));
    const DailyGoalProgress progress = store.dailyGoalProgress(utc(2024, 3, 11, 6), utcZone);
    // Two days: the 10th, from enabling, and the 11th, which holds the progress instant.
    ASSERT_EQ(progress.days.size(), 2u);
    EXPECT_EQ(progress.days[0].completedSessions, 0);
    EXPECT_FALSE(progress.days[0].isMet());
    EXPECT_EQ(progress.days[1].completedSessions, 1);
    EXPECT_EQ(progress.days[1].achievedAt, utc(2024, 3, 11));
}

TEST_F(DailyGoalStoreTest, ASessionCountsForTheDayItEndsInHoweverLongItRan) {
    store.setDailyGoal(true, 2, std::nullopt, utc(2024, 3, 8, 8), utcZone);
    // The longest focus run the settings allow, a whole day, started the day before.
    insertSession(store, sessionRow(sessionID(1), utc(2024, 3, 9, 12), utc(2024, 3, 10, 12)));
    // This run spans midnight and ends at 00:15 on the 10th, so it also counts there.
    insertSession(store, sessionRow(sessionID(2), utc(2024, 3, 9, 23, 50), utc(2024, 3, 10, 0, 15)));
    const DailyGoalDay day10 = day(utc(2024, 3, 10, 13), "2024-03-10", utcZone);
    EXPECT_EQ(day10.completedSessions, 2);
    // Target 2 is reached by the later of the two credits, the run that ends at 12:00.
    EXPECT_EQ(day10.achievedAt, utc(2024, 3, 10, 12));
    EXPECT_EQ(day(utc(2024, 3, 10, 13), "2024-03-09", utcZone).completedSessions, 0);
}

TEST_F(DailyGoalStoreTest, ASessionEndingAfterTheCutOffIsCreditedByALaterReconciliation) {
    store.setDailyGoal(true, 1, std::nullopt, utc(2024, 3, 10, 8), utcZone);
    completedFocus(store, 1, utc(2024, 3, 10, 9));
    // A read at 08:30 does not credit a session ending at 09:00; a read at 09:00 does, so a
    // session ending exactly at the read instant counts.
    EXPECT_EQ(day(utc(2024, 3, 10, 8, 30), "2024-03-10", utcZone).completedSessions, 0);
    EXPECT_EQ(day(utc(2024, 3, 10, 9), "2024-03-10", utcZone).completedSessions, 1);
}

TEST_F(DailyGoalStoreTest, ThreeMissedDaysAreMaterialisedAndMetWithoutAnnouncements) {
    store.setDailyGoal(true, 2, std::nullopt, utc(2024, 3, 10, 8), utcZone);
    std::uint32_t n = 0;
    // The 11th and 13th get two completed sessions each. The 12th gets one, plus a cancelled focus
    // and a short break below that do not count.
    for (unsigned d : {11u, 12u, 13u}) {
        completedFocus(store, ++n, utc(2024, 3, d, 9));
        if (d != 12)
            completedFocus(store, ++n, utc(2024, 3, d, 10));
    }
    insertSession(store, sessionRow(sessionID(++n), utc(2024, 3, 12, 11), utc(2024, 3, 12, 11, 25), "focus",
                                    "cancelled"));
    insertSession(store,
                  sessionRow(sessionID(++n), utc(2024, 3, 12, 12), utc(2024, 3, 12, 12, 5), "short_break"));

    // Reading on the 14th walks the three missed days and today in one pass.
    const DailyGoalProgress progress = store.dailyGoalProgress(utc(2024, 3, 14, 8), utcZone);
    std::vector<std::pair<std::string, std::int64_t>> seen;
    for (const DailyGoalDay& day : progress.days)
        seen.emplace_back(day.id, day.completedSessions);
    EXPECT_EQ(
        seen,
        (std::vector<std::pair<std::string, std::int64_t>>{
            {"2024-03-10", 0}, {"2024-03-11", 2}, {"2024-03-12", 1}, {"2024-03-13", 2}, {"2024-03-14", 0}}));
    EXPECT_EQ(progress.days[1].achievedAt, utc(2024, 3, 11, 10));
    EXPECT_FALSE(progress.days[2].isMet());
    EXPECT_EQ(progress.days[3].achievedAt, utc(2024, 3, 13, 10));
    // Days met during a catch-up walk leave neither an announcement nor a trigger session.
    EXPECT_EQ(pendingAnnouncements(), 0);
    EXPECT_EQ(scalar(store, "SELECT COUNT(*) FROM daily_goal_days WHERE trigger_session_id IS NOT NULL"), 0);
}

TEST_F(DailyGoalStoreTest, TheDayBeforeTheLastObservedOneCollectsSessionsStoredLate) {
    store.setDailyGoal(true, 1, std::nullopt, utc(2024, 3, 10, 20), utcZone);
    // Observes the 11th at 00:30, before the session ending at 23:50 on the 10th is stored.
    reconcile(utc(2024, 3, 11, 0, 30), utcZone);
    // A run that ended before midnight, finished by the timer after it.
    completedFocus(store, 1, utc(2024, 3, 10, 23, 50));
    // The next reconciliation goes back to the day before the last observed one, so the late
    // session is credited to the 10th and its announcement can be consumed.
    reconcile(utc(2024, 3, 11, 1), utcZone, sessionID(1));
    const DailyGoalDay yesterday = day(utc(2024, 3, 11, 1), "2024-03-10", utcZone);
    EXPECT_EQ(yesterday.completedSessions, 1);
    EXPECT_EQ(yesterday.achievedAt, utc(2024, 3, 10, 23, 50));
    EXPECT_TRUE(store.consumeDailyGoalNotification(sessionID(1)));
}

TEST_F(DailyGoalStoreTest, AChangeOfZoneGivesTodayTheNewZonesBounds) {
    const TimeZone tokyo = zone("Asia/Tokyo");
    store.setDailyGoal(true, 2, std::nullopt, utc(2024, 3, 10, 12), utcZone);
    // 20:00 UTC on the 11th is 05:00 on the 12th in Tokyo.
    reconcile(utc(2024, 3, 11, 20), tokyo);

    // Days already created keep UTC. Only the 12th, the new today, takes Tokyo bounds: midnight at
    // +9 is 15:00 UTC on the 11th.
    EXPECT_EQ(keys(utc(2024, 3, 11, 20), tokyo),
              (std::vector<std::string>{"2024-03-10", "2024-03-11", "2024-03-12"}));
    const DailyGoalDay today = day(utc(2024, 3, 11, 20), "2024-03-12", tokyo);
    EXPECT_EQ(today.timeZoneID, "Asia/Tokyo");
    EXPECT_EQ(today.start, utc(2024, 3, 11, 15));
    EXPECT_EQ(today.end, utc(2024, 3, 12, 15));
    EXPECT_EQ(day(utc(2024, 3, 11, 20), "2024-03-11", tokyo).timeZoneID, "UTC");
    // The settings take on the new zone.
    EXPECT_EQ(texts(store, "SELECT time_zone FROM daily_goal_settings"),
              std::vector<std::string>{"Asia/Tokyo"});
}

TEST_F(DailyGoalStoreTest, SettingTheClockBackDoesNotMoveTheObservationBack) {
    store.setDailyGoal(true, 2, std::nullopt, utc(2024, 3, 10, 12), utcZone);
    // Reconciling at an instant before the last observation leaves observed_at at 12:00 on the
    // 10th and adds no earlier day.
    reconcile(utc(2024, 3, 9, 12), utcZone);
    EXPECT_EQ(
        scalar(store, "SELECT observed_at=? FROM daily_goal_settings", {Value::real(utc(2024, 3, 10, 12))}),
        1);
    EXPECT_EQ(keys(utc(2024, 3, 9, 12), utcZone), std::vector<std::string>{"2024-03-10"});
}

TEST_F(DailyGoalStoreTest, WhileOffDaysKeepBeingMaterialisedAsInactiveWithoutCredits) {
    // The goal is enabled and then disabled on the same day, the 10th.
    store.setDailyGoal(true, 1, std::nullopt, utc(2024, 3, 10, 8), utcZone);
    store.setDailyGoal(false, 1, std::nullopt, utc(2024, 3, 10, 9), utcZone);
    completedFocus(store, 1, utc(2024, 3, 11, 9));
    const DailyGoalProgress progress = store.dailyGoalProgress(utc(2024, 3, 11, 12), utcZone);
    ASSERT_EQ(progress.days.size(), 2u);
    EXPECT_FALSE(progress.days[0].active); // today's unmet record follows the switch
    EXPECT_FALSE(progress.days[1].active);
    EXPECT_EQ(progress.days[1].completedSessions, 0);
    // With the goal off, the current streak is 0.
    EXPECT_EQ(progress.currentStreak, 0);
}

// One day-bounds case: the zone, when the goal is enabled, when progress is read, the day key to
// check, and that day's expected bounds.
struct DayBoundsCase {
    const char* zone;
    Instant observedAt;
    Instant progressAt;
    const char* key;
    Instant start;
    Instant end;
};

class DailyGoalDayBoundsTest : public DailyGoalStoreTest,
                               public ::testing::WithParamInterface<DayBoundsCase> {};

// Enabling the goal in the zone at observedAt and reading at progressAt makes the walk create the
// key in that zone.
TEST_P(DailyGoalDayBoundsTest, WalkedDaysFollowTheZonesCalendar) {
    const DayBoundsCase& c = GetParam();
    const TimeZone walkZone = zone(c.zone);
    store.setDailyGoal(true, 2, std::nullopt, c.observedAt, walkZone);
    const DailyGoalDay walked = day(c.progressAt, c.key, walkZone);
    EXPECT_EQ(walked.timeZoneID, c.zone);
    EXPECT_EQ(walked.start, c.start);
    EXPECT_EQ(walked.end, c.end);
}

// Berlin is at +1 in winter and +2 in summer, so 31 March runs from 23:00 UTC on the 30th to 22:00
// UTC on the 31st.
INSTANTIATE_TEST_SUITE_P(
    DaylightSaving, DailyGoalDayBoundsTest,
    ::testing::Values(
        // Berlin springs forward: a day of 23 hours.
        DayBoundsCase{"Europe/Berlin", utc(2024, 3, 30, 10), utc(2024, 4, 1, 10), "2024-03-31",
                      utc(2024, 3, 30, 23), utc(2024, 3, 31, 22)},
        // Berlin falls back: a day of 25 hours.
        DayBoundsCase{"Europe/Berlin", utc(2024, 10, 26, 10), utc(2024, 10, 28, 10), "2024-10-27",
                      utc(2024, 10, 26, 22), utc(2024, 10, 27, 23)},
        // Santiago skips from 24:00 to 01:00: the day starts at 01:00 and lasts 23 hours.
        DayBoundsCase{"America/Santiago", utc(2024, 9, 7, 16), utc(2024, 9, 9, 16), "2024-09-08",
                      utc(2024, 9, 8, 4), utc(2024, 9, 9, 3)},
        // ... and the day after it starts at its own midnight again.
        DayBoundsCase{"America/Santiago", utc(2024, 9, 7, 16), utc(2024, 9, 9, 16), "2024-09-09",
                      utc(2024, 9, 9, 3), utc(2024, 9, 10, 3)}));

// Days are written straight into the table, so only the streak counting is under test.
struct StreakCase {
    const char* name;
    std::vector<std::pair<const char*, int>> days; // key, 1 met, 0 unmet, -1 inactive
    bool enabled;
    std::int64_t current;
    std::int64_t longest;
};

class DailyGoalStreakTest : public DailyGoalStoreTest, public ::testing::WithParamInterface<StreakCase> {};

TEST_P(DailyGoalStreakTest, StreaksCountConsecutiveMetDays) {
    const StreakCase& c = GetParam();
    const Instant now = utc(2024, 3, 9, 12);
    // observed_at is set to now, 12:00 on the 9th, which is today for every case.
    store.runSQL("UPDATE daily_goal_settings SET enabled=?,observed_at=?,time_zone='UTC'",
                 {Value::boolean(c.enabled), Value::real(now)});
    for (const auto& [key, state] : c.days) {
        // Each day gets placeholder bounds of 0 and 0 and target 1. It is active unless its state
        // is -1, achieved at 1 only when met, and its announcement is already consumed.
        store.runSQL(
            "INSERT INTO daily_goal_days(day_key,time_zone,starts_at,ends_at,target,active,achieved_at,"
            "feedback_consumed) VALUES(?,'UTC',0,0,1,?,?,1)",
            {Value::text(key), Value::boolean(state >= 0), state == 1 ? Value::real(1) : Value::null()});
    }
    // A streak counts consecutive calendar days that are active and met, up to today. An unmet
    // today is skipped rather than treated as a break.
    const DailyGoalProgress progress = store.dailyGoalProgress(now, utcZone);
    EXPECT_EQ(progress.currentStreak, c.current) << c.name;
    EXPECT_EQ(progress.longestStreak, c.longest) << c.name;
}

// In the leap-day case the current streak is 0 because nothing after 1 March is met, yet the
// longest is 3 because 28 and 29 February and 1 March are consecutive. Days after today count
// toward neither streak.
INSTANTIATE_TEST_SUITE_P(
    Days, DailyGoalStreakTest,
    ::testing::Values(
        StreakCase{"unmet today neither counts nor breaks",
                   {{"2024-03-01", 1},
                    {"2024-03-02", 1},
                    {"2024-03-03", 1},
                    {"2024-03-04", 1},
                    {"2024-03-05", 1},
                    {"2024-03-06", 0},
                    {"2024-03-07", 1},
                    {"2024-03-08", 1}},
                   true,
                   2,
                   5},
        StreakCase{"met today counts",
                   {{"2024-03-06", 0}, {"2024-03-07", 1}, {"2024-03-08", 1}, {"2024-03-09", 1}},
                   true,
                   3,
                   3},
        StreakCase{"off: no current streak, longest kept",
                   {{"2024-03-07", 1}, {"2024-03-08", 1}, {"2024-03-09", 1}},
                   false,
                   0,
                   3},
        StreakCase{"a gap ends a run", {{"2024-03-05", 1}, {"2024-03-07", 1}, {"2024-03-08", 1}}, true, 2, 2},
        StreakCase{"an inactive day ends a run",
                   {{"2024-03-06", 1}, {"2024-03-07", -1}, {"2024-03-08", 1}},
                   true,
                   1,
                   1},
        StreakCase{"days after today do not count",
                   {{"2024-03-08", 1}, {"2024-03-10", 1}, {"2024-03-11", 1}, {"2024-03-12", 1}},
                   true,
                   1,
                   1},
        StreakCase{"across a month and a leap day",
                   {{"2024-02-28", 1}, {"2024-02-29", 1}, {"2024-03-01", 1}},
                   true,
                   0,
                   3}));

TEST(DailyGoalPreviousDayKeyTest, CountsCalendarDaysInUTC) {
    // Out-of-range months and days are not refused: 2024-13-01 gives 2024-12-31, 2024-02-30 gives
    // 2024-02-29, and the doubled hyphen reads like 2024-03-01. A key without a day, non-date
    // text, empty text and an oversized year give nullopt, and years below 1000 keep four digits.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"2024-03-01", "2024-02-29"},
        {"2025-01-01", "2024-12-31"},
        {"2023-03-01", "2023-02-28"},
        {"0999-01-01", "0998-12-31"},
        {"2024-13-01", "2024-12-31"},
        {"2024-02-30", "2024-02-29"},
        {"2024--03-01", "2024-02-29"},
        {"2024-03", std::nullopt},
        {"garbage", std::nullopt},
        {"", std::nullopt},
        {"99999999999999999999-01-01", std::nullopt}};
    for (const auto& [key, expected] : cases)
        EXPECT_EQ(SQLiteStore::previousDayKey(key), expected) << key;
}

TEST_F(DailyGoalStoreTest, AReconciliationThatFailsHalfwayLeavesEveryDayAsItWas) {
    store.setDailyGoal(true, 1, std::nullopt, utc(2024, 3, 10, 8), utcZone);
    completedFocus(store, 1, utc(2024, 3, 11, 9));
    completedFocus(store, 2, utc(2024, 3, 12, 9));
    // The temporary trigger aborts only the credit for the 12th, after the 11th has already been
    // walked.
    store.execute("CREATE TEMP TRIGGER refuse_credit BEFORE INSERT ON daily_goal_credits "
                  "WHEN NEW.day_key='2024-03-12' BEGIN SELECT RAISE(ABORT,'credit refused'); END");

    try {
        store.dailyGoalProgress(utc(2024, 3, 12, 12), utcZone);
        ADD_FAILURE() << "expected the trigger's error";
    } catch (const DrevanError& error) {
        EXPECT_EQ(error, DrevanError::database("credit refused"));
    }
    // After the failure only the 10th remains, with no credits and observed_at unchanged, so the
    // walk of the 11th was rolled back as well.
    EXPECT_EQ(texts(store, "SELECT day_key FROM daily_goal_days"), std::vector<std::string>{"2024-03-10"});
    EXPECT_EQ(scalar(store, "SELECT COUNT(*) FROM daily_goal_credits"), 0);
    EXPECT_EQ(
        scalar(store, "SELECT observed_at=? FROM daily_goal_settings", {Value::real(utc(2024, 3, 10, 8))}),
        1);

    store.execute("DROP TRIGGER refuse_credit");
    // Once the trigger is dropped, the same read walks 10 to 12 March.
    EXPECT_EQ(keys(utc(2024, 3, 12, 12), utcZone).size(), 3u);
}

TEST_F(DailyGoalStoreTest, ASaveThatFailsHalfwayChangesNothing) {
    // This session ends before the goal is enabled but on the same day, so the first save creates
    // today's record.
    completedFocus(store, 1, utc(2024, 3, 10, 7));
    store.setDailyGoal(true, 1, std::nullopt, utc(2024, 3, 10, 8), utcZone);
    // The trigger refuses logging. The failed save must then leave the settings, days and log as
    // they were after the first save.
    store.execute("CREATE TEMP TRIGGER refuse_change BEFORE INSERT ON daily_goal_changes "
                  "BEGIN SELECT RAISE(ABORT,'change refused'); END");

    EXPECT_THROW(store.setDailyGoal(true, 3, true, utc(2024, 3, 11, 8), utcZone), DrevanError);
    EXPECT_EQ(store.dailyGoalSettings(), (DailyGoalSettings{true, 1, false}));
    EXPECT_EQ(scalar(store, "SELECT COUNT(*) FROM daily_goal_days"), 1);
    EXPECT_EQ(scalar(store, "SELECT COUNT(*) FROM daily_goal_changes"), 1);
}

TEST_F(DailyGoalStoreTest, ConsumingFailsCleanlyAndSuppressingSilencesEveryMetDay) {
    store.setDailyGoal(true, 1, std::nullopt, utc(2024, 3, 10, 8), utcZone);
    completedFocus(store, 1, utc(2024, 3, 10, 9));
    reconcile(utc(2024, 3, 10, 9), utcZone, sessionID(1));
    // Refusing any update to a day makes consuming fail, and the announcement must stay pending.
    store.execute("CREATE TEMP TRIGGER refuse_consume BEFORE UPDATE ON daily_goal_days "
                  "BEGIN SELECT RAISE(ABORT,'consume refused'); END");
    EXPECT_THROW(store.consumeDailyGoalNotification(sessionID(1)), DrevanError);
    EXPECT_EQ(pendingAnnouncements(), 1);
    store.execute("DROP TRIGGER refuse_consume");

    // Suppressing clears every pending announcement, after which the session can no longer consume
    // its own.
    store.suppressDailyGoalNotifications();
    EXPECT_EQ(pendingAnnouncements(), 0);
    EXPECT_FALSE(store.consumeDailyGoalNotification(sessionID(1)));
}

} // namespace
} // namespace drevan
