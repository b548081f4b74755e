/*
 * Exercises the rank ladder: a seven-day window of focus in one pinned time zone sets the rank,
 * and three closed days below it demote. The rank state lives as a JSON PersistedRank in
 * rank_state, and every session replayed is listed once in rank_processed_sessions. Each progress
 * call replays the midnights and sessions since evaluatedThrough, so repeated or earlier instants
 * change nothing, and a second store on the same file replays nothing twice. Tests read the stored
 * payload between calls to follow current, highest, discovered, belowDays and demotedFrom. A
 * corrupt document must fail evaluation and reward feedback, yet leave goals, projects,
 * preferences and the timer working. The last test pins PersistedRank's decoding and canonical
 * encoding.
 */
#include "DrevanCore/Model/DrevanError.h"
#include "DrevanCore/Progress/PersistedRank.h"
#include "DrevanCore/Progress/ProgressModels.h"
#include "DrevanCore/Store/SQLiteStore.h"
#include "DrevanCore/Timer/TimerService.h"

#include "Support/ProgressTestSupport.h"
#include "Support/StoreFixture.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace drevan {
namespace {

using testing::focusAt;
using testing::insertSession;
using testing::makeSession;
using testing::singleText;
using testing::zoneNamed;

// Monday 2024-01-01 00:00 UTC.
constexpr Instant kDay0 = 1704067200.0;
// Seconds in a calendar day, as day() uses it.
constexpr double kDay = 86400.0;

Instant day(int n, double hours = 0) {
    return kDay0 + n * kDay + hours * 3600.0;
}

class RankEvaluationTest : public testing::InMemoryStoreTest {
protected:
    const TimeZone utc = TimeZone::utc();
    // Next number for makeSession; focus increments it per session.
    std::uint32_t nextSession = 1;

    void focus(Instant start, std::int64_t seconds) {
        insertSession(store, makeSession(nextSession++, focusAt(start, seconds)));
    }
    // The raw rank_state document, or an empty string when no row exists yet.
    std::string payload() { return singleText(store, "SELECT payload FROM rank_state").value_or(""); }
    PersistedRank state() { return PersistedRank::decode(payload()); }
    // The rank index last stored by feedback consumption, or nullopt if none was stored.
    std::optional<std::string> feedbackRank() {
        return singleText(store, "SELECT value FROM feedback_state WHERE id='rank'");
    }
    // Builder (45 minutes a day) after seven days of 2700 seconds each, replayed session by session.
    void holdBuilder() {
        // The first evaluation happens before any session, so it pins UTC and places the store at
        // Newcomer.
        store.progress(utc, day(0, 12));
        for (int d = 1; d <= 7; ++d)
            focus(day(d, 10), 2700);
        // Each day holds 2700 s, so the window D1..D7 sums to 18900 s, 2700 s or 45 minutes a day.
        store.progress(utc, day(7, 12));
    }
};

TEST_F(RankEvaluationTest, GoldenPromotionDemotionAndRegain) {
    holdBuilder();
    PersistedRank s = state();
    // Climbing from Newcomer discovers every rank on the way, indexes 0 to 5.
    EXPECT_EQ(s.current, 5);
    EXPECT_EQ(s.highest, 5);
    EXPECT_EQ(s.discovered, (std::set<std::int64_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(s.belowDays, 0);
    EXPECT_FALSE(s.demotedFrom);
    EXPECT_EQ(s.timeZoneID, "UTC");

    // Celebrating the rise stores "5".
    const auto feedback = store.consumeRewardFeedback(false, utc, day(7, 12));
    ASSERT_TRUE(feedback);
    EXPECT_EQ(feedback->rankName, "Builder");
    EXPECT_EQ(feedback->rankIndex, 5);
    EXPECT_EQ(feedbackRank(), "5");

    // Three closed days below Builder are needed: after the second the rank holds.
    FocusProgress p = store.progress(utc, day(10, 12));
    EXPECT_EQ(p.rankProgress.currentRank.name, "Builder");
    EXPECT_EQ(state().belowDays, 2);

    // The third (the fourth midnight after the last focus day) drops to what its window supports.
    p = store.progress(utc, day(11, 0) + 1);
    // The midnight-11 window D4..D10 holds 10800 s, which places the rank at Apprentice (index 3),
    // not one step down; highest stays Builder.
    EXPECT_EQ(p.rank, "Apprentice");
    EXPECT_EQ(p.rankProgress.highestRank.name, "Builder");
    s = state();
    EXPECT_EQ(s.current, 3);
    EXPECT_EQ(s.belowDays, 0);
    EXPECT_EQ(s.demotedFrom, 5);
    // The demotion itself writes the new index to feedback_state, so no rise is later celebrated
    // over the old 5.
    EXPECT_EQ(feedbackRank(), "3");
    // Demotion loses no discovered ranks; all six stay listed.
    EXPECT_EQ(p.rankProgress.discoveredRankIDs.size(), 6u);

    // The same instant again: nothing to replay, not a byte changes.
    const std::string before = payload();
    store.progress(utc, day(11, 0) + 1);
    EXPECT_EQ(payload(), before);

    // Another caller zone: windows and midnights stay in the pinned zone.
    p = store.progress(zoneNamed("Pacific/Auckland"), day(11, 0) + 2);
    EXPECT_EQ(p.rankProgress.timeZoneID, "UTC");
    EXPECT_EQ(p.rank, "Apprentice");
    EXPECT_EQ(state().timeZoneID, "UTC");

    // Back to Maker: a rank regained, the demotion still on record.
    focus(day(11, 1), 4500); // window D5..D11: 8100 + 4500 = 12600
    p = store.progress(utc, day(11, 3));
    EXPECT_EQ(p.rank, "Maker");
    s = state();
    // Reaching Maker again counts as a regained rank, but not the highest, so demotedFrom stays 5.
    EXPECT_TRUE(s.regainedRank);
    EXPECT_FALSE(s.regainedHighest);
    EXPECT_EQ(s.demotedFrom, 5);
    // A regained rank is celebrated even though it was already discovered.
    const auto regained = store.consumeRewardFeedback(false, utc, day(11, 3));
    ASSERT_TRUE(regained);
    EXPECT_EQ(regained->rankName, "Maker");
    EXPECT_EQ(regained->rankIndex, 4);

    // Back to Builder: the highest rank regained, the demotion cleared.
    focus(day(11, 3), 6300);
    p = store.progress(utc, day(11, 5));
    EXPECT_EQ(p.rank, "Builder");
    s = state();
    EXPECT_TRUE(s.regainedHighest);
    EXPECT_FALSE(s.demotedFrom);
    // Reports false for an id missing from the catalogue, rather than throwing.
    auto earned = [&](const char* id) {
        for (const auto& a : p.achievements)
            if (a.id == id)
                return a.isEarned();
        return false;
    };
    EXPECT_TRUE(earned("second_wind"));
    EXPECT_TRUE(earned("full_circle"));
}

TEST_F(RankEvaluationTest, LongPauseDemotesOneStepPerThreeClosedDays) {
    holdBuilder();
    // After the drop at midnight 11, the midnight-14 evaluation is expected to place Novice.
    FocusProgress p = store.progress(utc, day(14, 0) + 1);
    EXPECT_EQ(p.rank, "Novice");
    p = store.progress(utc, day(17, 0) - 1);
    EXPECT_EQ(p.rank, "Novice");
    // Midnights 15 and 16 count two closed days below Novice; the rank holds until the third.
    EXPECT_EQ(state().belowDays, 2);
    p = store.progress(utc, day(17, 0) + 1);
    EXPECT_EQ(p.rank, "Newcomer");
    // demotedFrom keeps the highest rank left, 5, across the chained demotions.
    EXPECT_EQ(state().demotedFrom, 5);
    // The open window D11..D17 holds no focus at all.
    EXPECT_EQ(p.rankProgress.dailyAverageMinutes, 0);
}

TEST_F(RankEvaluationTest, OneEvaluationAfterAPauseReplaysEveryMidnight) {
    holdBuilder();
    // One call spanning midnights 8 to 17 must end where the step-by-step evaluations ended.
    const FocusProgress p = store.progress(utc, day(17, 0) + 1);
    EXPECT_EQ(p.rank, "Newcomer");
    EXPECT_EQ(state().demotedFrom, 5);
    EXPECT_EQ(p.rankProgress.highestRank.name, "Builder");
}

TEST_F(RankEvaluationTest, FirstEvaluationPlacesAtTheOpenWindowWithoutFeedback) {
    // The sessions total 2100 s, which over seven days of 60-minute units is 2100 / 420 = 5
    // minutes a day.
    focus(day(1, 10), 1000);
    focus(day(3, 10), 1100);
    // A stored feedback rank of 7 must survive: the first placement writes no feedback.
    store.runSQL("INSERT INTO feedback_state(id,value) VALUES('rank','7')", {});
    const FocusProgress p = store.progress(utc, day(3, 12));
    EXPECT_EQ(p.rank, "Novice");
    EXPECT_EQ(state().discovered, (std::set<std::int64_t>{0, 1}));
    EXPECT_DOUBLE_EQ(p.rankProgress.dailyAverageMinutes, 2100.0 / 420.0);
    // Both sessions are recorded as replayed, so later evaluations do not count them again.
    EXPECT_EQ(singleText(store, "SELECT COUNT(*) FROM rank_processed_sessions"), "2");
    EXPECT_EQ(feedbackRank(), "7");
}

TEST_F(RankEvaluationTest, EmptyHistoryPinsTheCallersZone) {
    // With no sessions and no target records, the caller's zone becomes the pinned one.
    const FocusProgress p = store.progress(zoneNamed("Europe/Berlin"), day(0, 12));
    EXPECT_EQ(p.rank, "Newcomer");
    EXPECT_EQ(p.rankProgress.discoveredRankIDs, (std::set<std::string>{"newcomer"}));
    EXPECT_EQ(p.rankProgress.timeZoneID, "Europe/Berlin");
    // evaluatedThrough is day(0, 12) less 978307200 seconds: 1704110400 - 978307200 = 725803200.
    // Keys come in a fixed order, and demotedFrom is left out while empty.
    EXPECT_EQ(payload(), "{\"timeZoneID\":\"Europe/Berlin\",\"evaluatedThrough\":725803200.0,\"current\":0,"
                         "\"highest\":0,\"discovered\":[0],\"belowDays\":0,\"regainedRank\":false,"
                         "\"regainedHighest\":false}");
}

TEST_F(RankEvaluationTest, EarliestWeeklyTargetRecordPinsTheZone) {
    // A weekly target record written in Tokyo outranks the caller's UTC when the zone is first
    // pinned.
    store.runSQL("INSERT INTO weekly_target_records(week_start,time_zone,target_hours) VALUES(?,?,?)",
                 {SQLiteStore::DatabaseValue::real(day(0)), SQLiteStore::DatabaseValue::text("Asia/Tokyo"),
                  SQLiteStore::DatabaseValue::real(2)});
    EXPECT_EQ(store.progress(utc, day(0, 12)).rankProgress.timeZoneID, "Asia/Tokyo");
}

TEST_F(RankEvaluationTest, PinnedZoneCutsTheDays) {
    // Pinned in Tokyo (UTC+9): a session at 20:00 UTC falls on the next Tokyo day.
    store.progress(zoneNamed("Asia/Tokyo"), day(0, 12));
    focus(day(0, 20), 2100);
    const FocusProgress p = store.progress(utc, day(0, 21));
    EXPECT_EQ(p.rank, "Novice");
    // Seven Tokyo midnights later the session has left the closed windows: three below, then a demotion.
    EXPECT_EQ(store.progress(utc, day(8, 15) + 1).rank, "Novice");
    EXPECT_EQ(store.progress(utc, day(10, 15) + 1).rank, "Newcomer");
}

TEST_F(RankEvaluationTest, LateSessionIsReplayedWhereTheLastEvaluationStopped) {
    store.progress(utc, day(0, 12));
    // Advances evaluatedThrough past day 1 before the session exists.
    store.progress(utc, day(2, 12));
    // Stored by another process after the evaluation at day 2 noon, though it ended on day 1.
    focus(day(1, 9), 2100);
    // The session is found through rank_processed_sessions, not by its instant, so ending before
    // evaluatedThrough does not exclude it.
    const FocusProgress p = store.progress(utc, day(2, 13));
    EXPECT_EQ(p.rank, "Novice");
    EXPECT_EQ(singleText(store, "SELECT COUNT(*) FROM rank_processed_sessions"), "1");
}

TEST_F(RankEvaluationTest, AnEarlierInstantEvaluatesAtTheStoredOne) {
    // The store has evaluated through day 2 noon; an earlier instant must not rewind it.
    store.progress(utc, day(2, 12));
    const std::string before = payload();
    store.progress(utc, day(1, 12));
    EXPECT_EQ(payload(), before);
}

TEST_F(RankEvaluationTest, SessionBelowTheRankDoesNotResetTheCount) {
    holdBuilder();
    // The midnight-9 window D2..D8 holds 16200 s, one closed day below Builder.
    store.progress(utc, day(9, 12)); // one closed day below (window D2..D8)
    EXPECT_EQ(state().belowDays, 1);
    // The open window D3..D9 now holds 13500 + 600 = 14100 s, still below, so the count neither
    // resets nor grows.
    focus(day(9, 13), 600); // the open window stays below Builder
    store.progress(utc, day(9, 14));
    EXPECT_EQ(state().belowDays, 1);
    // The open window reaches 18900 s, Builder again, which resets the count.
    focus(day(9, 15), 4800); // brings the open window back to Builder (13500 + 600 + 4800)
    store.progress(utc, day(9, 17));
    EXPECT_EQ(state().belowDays, 0);
}

// Stored text is read up to its first NUL everywhere: an id followed by a NUL and more bytes reads as that
// id, in the history and in the list of replayed sessions alike.
TEST_F(RankEvaluationTest, IdentifiersReadUpToTheirFirstNul) {
    store.progress(utc, day(0, 12));
    const SessionRecord padded = makeSession(nextSession++, focusAt(day(1, 9), 2100));
    insertSession(store, padded);
    // Appends a NUL and one more byte to the stored session id.
    store.runSQL("UPDATE sessions SET id=id||char(0)||'x' WHERE id=?",
                 {SQLiteStore::DatabaseValue::uuid(padded.id)});
    const FocusProgress p = store.progress(utc, day(1, 10));
    // 2100 s credits 2100 / 60 = 35 XP, so the padded row still counts as a session.
    EXPECT_EQ(p.xp, 35);
    EXPECT_EQ(p.rank, "Novice");
    EXPECT_EQ(singleText(store, "SELECT COUNT(*) FROM rank_processed_sessions"), "1");

    // A replayed id stored with trailing bytes still marks its session as replayed: no promotion follows.
    const SessionRecord replayed = makeSession(nextSession++, focusAt(day(1, 11), 2100));
    insertSession(store, replayed);
    // Marks the new session as replayed under its id plus trailing bytes.
    store.runSQL("INSERT INTO rank_processed_sessions(session_id) VALUES(?||char(0)||'x')",
                 {SQLiteStore::DatabaseValue::uuid(replayed.id)});
    EXPECT_EQ(store.progress(utc, day(1, 12)).rank, "Novice");
}

// A named rank_state document that evaluation must reject.
struct BrokenDocument {
    const char* name;
    const char* payload;
};

class BrokenRankState : public RankEvaluationTest, public ::testing::WithParamInterface<BrokenDocument> {};

// A broken stored document must make progress throw a database error with a fixed description,
// without overwriting the document.
TEST_P(BrokenRankState, FailsTheEvaluationAndLeavesOtherOperationsWorking) {
    store.runSQL("INSERT INTO rank_state(singleton_id,payload) VALUES(1,?)",
                 {SQLiteStore::DatabaseValue::text(GetParam().payload)});
    try {
        store.progress(utc, day(1));
        FAIL() << "expected an error";
    } catch (const DrevanError& error) {
        EXPECT_EQ(error.kind(), DrevanError::Kind::database);
        EXPECT_EQ(error.errorDescription(), "Invalid rank state.");
    }
    // Reward feedback depends on rank evaluation, so it fails as well.
    EXPECT_THROW(store.consumeRewardFeedback(false, utc, day(1)), DrevanError);
    EXPECT_EQ(payload(), GetParam().payload);

    // Goals, projects, preferences without a target and settings go on.
    const FocusGoal goal = store.createGoal("Write", std::nullopt, std::nullopt, day(1), false);
    const FocusProject project = store.createProject("Book", ProjectColor::mint, day(1));
    AppPreferences preferences = store.preferences();
    preferences.selectedGoalID = goal.id;
    preferences.standaloneProjectID = project.id;
    // No weekly target is set, so saving needs no pinned zone.
    store.updatePreferences(preferences, day(1), utc);
    EXPECT_EQ(store.preferences().selectedGoalID, goal.id);
    EXPECT_NO_THROW(store.settings());

    // A focus run on that goal starts and is recorded when it ends.
    Instant now = day(1, 9);
    // The timer reads time through the lambda, so advancing now by 1500 s lets reconcile finish
    // the run.
    TimerService timer(store, [&now] { return now; });
    timer.startFocus(std::nullopt, std::nullopt, goal.id);
    now += 1500;
    const TimerTransition finished = timer.reconcile();
    EXPECT_EQ(finished.outcome, TransitionOutcome::completed);
    ASSERT_TRUE(finished.finalizedSession);
    EXPECT_EQ(finished.finalizedSession->goalID, goal.id);
    // Recording the finished session leaves the broken document untouched.
    EXPECT_EQ(payload(), GetParam().payload);
}

// Documents that break a rule of the state: belowDays reaching three, current above highest,
// discovered missing index 0, a zone that does not exist, a missing key, and text that is not
// JSON. Each instance is named after its case.
INSTANTIATE_TEST_SUITE_P(
    Documents, BrokenRankState,
    ::testing::Values(
        BrokenDocument{"BelowDaysThree",
                       "{\"timeZoneID\":\"UTC\",\"evaluatedThrough\":725803200,\"current\":0,"
                       "\"highest\":0,\"discovered\":[0],\"belowDays\":3,\"regainedRank\":false,"
                       "\"regainedHighest\":false}"},
        BrokenDocument{"CurrentAboveHighest",
                       "{\"timeZoneID\":\"UTC\",\"evaluatedThrough\":725803200,\"current\":2,"
                       "\"highest\":1,\"discovered\":[0,1,2],\"belowDays\":0,"
                       "\"regainedRank\":false,\"regainedHighest\":false}"},
        BrokenDocument{"DiscoveredWithoutZero",
                       "{\"timeZoneID\":\"UTC\",\"evaluatedThrough\":725803200,"
                       "\"current\":1,\"highest\":1,\"discovered\":[1],\"belowDays\":0,"
                       "\"regainedRank\":false,\"regainedHighest\":false}"},
        BrokenDocument{"UnknownZone", "{\"timeZoneID\":\"Mars/Olympus\",\"evaluatedThrough\":725803200,"
                                      "\"current\":0,\"highest\":0,\"discovered\":[0],\"belowDays\":0,"
                                      "\"regainedRank\":false,\"regainedHighest\":false}"},
        BrokenDocument{"MissingKey", "{\"timeZoneID\":\"UTC\",\"current\":0,\"highest\":0,\"discovered\":[0],"
                                     "\"belowDays\":0,\"regainedRank\":false,\"regainedHighest\":false}"},
        BrokenDocument{"NotJSON", "rank: newcomer"}),
    [](const ::testing::TestParamInfo<BrokenDocument>& info) { return std::string(info.param.name); });

TEST_F(RankEvaluationTest, UnknownPinnedZoneRefusesToRecordAWeeklyTarget) {
    store.runSQL(
        "INSERT INTO rank_state(singleton_id,payload) VALUES(1,?)",
        {SQLiteStore::DatabaseValue::text(
            "{\"timeZoneID\":\"Mars/Olympus\",\"evaluatedThrough\":725803200,\"current\":0,\"highest\":0,"
            "\"discovered\":[0],\"belowDays\":0,\"regainedRank\":false,\"regainedHighest\":false}")});
    // The save changes rewardSound too, to show that it rolls back with the target.
    AppPreferences preferences = store.preferences();
    preferences.weeklyTargetHours = 5;
    preferences.rewardSound = true;
    try {
        // A weekly target needs the pinned zone to open its week, and the pinned zone here does
        // not exist.
        store.updatePreferences(preferences, day(1), utc);
        FAIL() << "expected an error";
    } catch (const DrevanError& error) {
        EXPECT_EQ(error.errorDescription(), "Invalid progression timezone.");
    }
    // The whole save rolled back.
    EXPECT_FALSE(store.preferences().rewardSound);
    EXPECT_FALSE(store.preferences().weeklyTargetHours);
}

TEST(RankEvaluationSharedFileTest, TwoStoresOnOneFileReplayEachSessionOnce) {
    const testing::TemporaryFolder folder;
    const std::string path = folder.file("tarnwick.sqlite3");
    // Both stores write through one database file.
    SQLiteStore first(path, SQLiteAccessMode::readWrite);
    SQLiteStore second(path, SQLiteAccessMode::readWrite);
    const TimeZone utc = TimeZone::utc();
    // First evaluation pins UTC before the session is added.
    first.progress(utc, day(0, 12));
    insertSession(first, makeSession(1, focusAt(day(1, 9), 2100)));
    EXPECT_EQ(first.progress(utc, day(1, 10)).rank, "Novice");
    const auto payload = [&] { return singleText(second, "SELECT payload FROM rank_state").value_or(""); };
    const std::string before = payload();
    // The other store finds nothing left to replay at the same instant.
    EXPECT_EQ(second.progress(utc, day(1, 10)).rank, "Novice");
    EXPECT_EQ(payload(), before);
    EXPECT_EQ(singleText(second, "SELECT COUNT(*) FROM rank_processed_sessions"), "1");
}

TEST(PersistedRankTest, ReadsKeysInAnyOrderWithNullOrMissingDemotion) {
    // Keys come in a shuffled order, along with an unknown key, a repeated discovered entry and a
    // null demotedFrom.
    const PersistedRank a = PersistedRank::decode(
        "{\"regainedHighest\":true,\"extra\":[1],\"belowDays\":1,\"discovered\":[3,0,1,2,3],\"highest\":3,"
        "\"current\":2,\"evaluatedThrough\":1.5,\"timeZoneID\":\"Europe/Berlin\",\"regainedRank\":false,"
        "\"demotedFrom\":null}");
    EXPECT_TRUE(a.isValid());
    EXPECT_FALSE(a.demotedFrom);
    // Stored evaluatedThrough is offset by 978307200 seconds: 1.5 reads as 978307201.5.
    EXPECT_EQ(a.evaluatedThrough, 978307201.5);
    EXPECT_EQ(a.discovered, (std::set<std::int64_t>{0, 1, 2, 3}));
    // Encoding restores the fixed key order, sorts and deduplicates discovered, drops the unknown
    // key and omits the empty demotedFrom.
    EXPECT_EQ(a.encoded(),
              "{\"timeZoneID\":\"Europe/Berlin\",\"evaluatedThrough\":1.5,\"current\":2,\"highest\":3,"
              "\"discovered\":[0,1,2,3],\"belowDays\":1,\"regainedRank\":false,\"regainedHighest\":true}");
    PersistedRank b = a;
    b.demotedFrom = 3;
    // A set demotedFrom survives a round trip.
    EXPECT_EQ(PersistedRank::decode(b.encoded()), b);
    // When set, demotedFrom is written between belowDays and regainedRank.
    EXPECT_NE(b.encoded().find("\"belowDays\":1,\"demotedFrom\":3,\"regainedRank\""), std::string::npos);
}

} // namespace
} // namespace drevan
