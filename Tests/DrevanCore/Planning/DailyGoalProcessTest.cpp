// The daily goal across processes: real helper processes in different zones act on one database file, as
// the application and the MCP servers do.
#include "DrevanCore/Model/Calendar.h"
#include "DrevanCore/Store/SQLiteStore.h"
#include "Support/GoalTestSupport.h"
#include "Support/ProbeGroup.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace drevan {
namespace {

using namespace testing::goals;
using testing::TemporaryFolder;

// Each test gets its own temporary folder, and the helper processes share one database path inside
// it.
class DailyGoalProcessTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
    std::string path = folder.file("tarnwick.sqlite3");

    // Starts every probe, waits until each has opened the store, then lets them all act at once.
    std::vector<std::string> runTogether(const std::vector<std::vector<std::string>>& commands) {
        return testing::runProbesTogether(TARNWICK_DAILYGOAL_PROBE, commands);
    }
};

// Setup leaves one announcement pending for session 1. Then four processes try to consume it at
// once, and exactly one may succeed.
TEST_F(DailyGoalProcessTest, APendingAnnouncementIsDeliveredToExactlyOneProcess) {
    {
        // The store is scoped so that it is closed before the helper processes open the file.
        SQLiteStore store(path, SQLiteAccessMode::readWrite);
        store.setDailyGoal(true, 1, true, utc(2024, 3, 10, 8), TimeZone::utc());
        completedFocus(store, 1, utc(2024, 3, 10, 9));
        store.writeTransaction(
            [&] { store.reconcileDailyGoals(utc(2024, 3, 10, 9), TimeZone::utc(), sessionID(1)); });
    }
    const std::vector<std::string> consume{"consume", path, sessionID(1).lowercased()};
    const auto results = runTogether({consume, consume, consume, consume});
    EXPECT_EQ(std::count(results.begin(), results.end(), "true"), 1);
    EXPECT_EQ(std::count(results.begin(), results.end(), "false"), 3);
}

// The first process to create a day's record fixes its zone and bounds. A later reader in another
// zone gets the stored record, not bounds worked out for its own zone.
TEST_F(DailyGoalProcessTest, TheFirstProcessToMaterialiseADayFixesItsZoneAndBounds) {
    const Instant at = utc(2024, 3, 12, 10);
    {
        SQLiteStore store(path, SQLiteAccessMode::readWrite);
        store.setDailyGoal(true, 2, true, utc(2024, 3, 10, 12), TimeZone::utc());
    }
    // Tokyo is at +9, so 10:00 UTC on 12 March is 19:00 there and the day key is 2024-03-12.
    EXPECT_EQ(runTogether({{"progress", path, std::to_string(at), "Asia/Tokyo"}}),
              std::vector<std::string>{"2024-03-12"});

    SQLiteStore store(path, SQLiteAccessMode::readWrite);
    const DailyGoalProgress progress = store.dailyGoalProgress(at, zone("America/Los_Angeles"));
    ASSERT_TRUE(progress.today);
    EXPECT_EQ(progress.today->id, "2024-03-12");
    EXPECT_EQ(progress.today->timeZoneID, "Asia/Tokyo");
    // Midnight on 12 March in Tokyo is 15:00 UTC on the 11th, and the 24-hour day ends at 15:00
    // UTC on the 12th.
    EXPECT_EQ(progress.today->start, utc(2024, 3, 11, 15));
    EXPECT_EQ(progress.today->end, utc(2024, 3, 12, 15));
}

TEST_F(DailyGoalProcessTest, ProcessesInDifferentZonesConvergeOnOneRecordPerDay) {
    const Instant at = utc(2024, 3, 12, 10);
    {
        SQLiteStore store(path, SQLiteAccessMode::readWrite);
        store.setDailyGoal(true, 2, true, utc(2024, 3, 10, 12), TimeZone::utc());
        std::uint32_t n = 0;
        // Completed focus sessions every three hours, from 13:00 UTC on the 10th up to just before
        // the progress instant.
        for (Instant end = utc(2024, 3, 10, 13); end < at; end += 3 * 3600)
            completedFocus(store, ++n, end);
    }
    std::vector<std::vector<std::string>> commands;
    for (const char* zoneID : {"Asia/Tokyo", "America/Los_Angeles", "Europe/Berlin", "Pacific/Auckland"})
        commands.push_back({"progress", path, std::to_string(at), zoneID});
    // rfind at position 0 matches only at the start, so this checks that no probe answered with an
    // error.
    for (const std::string& result : runTogether(commands))
        EXPECT_EQ(result.rfind("error", 0), std::string::npos) << result;

    // Every stored day has the bounds of its key in the zone that materialised it, and every credit lies
    // inside its day.
    SQLiteStore store(path, SQLiteAccessMode::readWrite);
    const auto days = store.readRows<DailyGoalDay>(
        "SELECT day_key,time_zone,starts_at,ends_at FROM daily_goal_days", {}, [](const RowReader& row) {
            return DailyGoalDay{row.text(0), row.text(1), row.real(2), row.real(3), 1, true, 0, std::nullopt};
        });
    // Observation began on the 10th, so walking to the 12th yields at least three days, whichever
    // process did the walk.
    EXPECT_GE(days.size(), 3u);
    for (const DailyGoalDay& day : days) {
        const DayBounds bounds = dayBounds(*parseDayKey(day.id), zone(day.timeZoneID));
        EXPECT_EQ(day.start, bounds.start) << day.id << " " << day.timeZoneID;
        EXPECT_EQ(day.end, bounds.end) << day.id << " " << day.timeZoneID;
    }
    // No credit's session may end outside its day's half-open range [starts_at, ends_at).
    EXPECT_EQ(
        scalar(store,
               "SELECT COUNT(*) FROM daily_goal_credits c JOIN daily_goal_days d USING(day_key) "
               "JOIN sessions s ON s.id=c.session_id WHERE s.ended_at<d.starts_at OR s.ended_at>=d.ends_at"),
        0);
    EXPECT_GT(scalar(store, "SELECT COUNT(*) FROM daily_goal_credits"), 0);
}

} // namespace
} // namespace drevan
