/*
 * Tests CoreDataSource against a real SQLite store kept in a temporary folder. Each fixture test
 * starts a focus run through TimerService with a clock it controls. It then reads through the
 * source at a chosen instant and checks both the returned payload and what the store persisted.
 * Timer and list reads first settle a run that has expired: it is completed within a grace and
 * cancelled past it. Single-session and settings reads leave the run alone. The map tests check
 * the static record-to-payload conversions, and the last test sends a failing read through
 * ToolCalls.
 */
#include "DrevanMCP/CoreDataSource.h"

#include "DrevanCore/Store/SQLiteStore.h"
#include "DrevanCore/Timer/TimerService.h"
#include "DrevanMCP/ToolCalls.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace drevan {
namespace {

constexpr Instant kStart = 1788220800; // 2026-09-01T00:00:00Z
const UUID kGoal = *UUID::parse("aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee");
const UUID kProject = *UUID::parse("bbbbbbbb-bbbb-4ccc-8ddd-eeeeeeeeeeee");

class CoreDataSourceTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so scratch exists before store opens its file there,
    // and store exists before source is built on it.
    CoreDataSourceTest()
        : store(scratch.file("tarnwick.sqlite3"), SQLiteAccessMode::readWrite), source(store) {}

    // Starts a 1500-second focus run at kStart with a clock this test controls.
    void startFocusAtStart() {
        // The clock is only read while startFocus runs, and the temporary TimerService is gone by
        // the end of the statement, so capturing a local by reference is enough here.
        Instant clock = kStart;
        TimerService(store, [&clock] { return clock; }).startFocus(std::string("Thesis"));
    }

    std::vector<SessionRecord> storedSessions() {
        // A limit of 1000 is far above any count these tests create, and oldest-first makes index
        // 0 the first run started.
        SessionQuery query;
        query.limit = 1000;
        query.sort = SessionSort::oldestFirst;
        return store.sessions(query);
    }

    SessionListRequest wholeDay() {
        SessionListRequest request;
        // A day either side of kStart covers every run these tests start.
        request.from = kStart - 86400;
        request.to = kStart + 86400;
        request.limit = 100;
        return request;
    }

    testing::TemporaryFolder scratch;
    SQLiteStore store;
    CoreDataSource source;
};

TEST_F(CoreDataSourceTest, ARunExpiredWithinTheGraceIsCompletedAndTheNextPhaseRuns) {
    startFocusAtStart();
    // Thirty seconds past the planned end is inside the grace, so the focus is recorded as ending
    // at its planned end rather than at the call.
    const Instant call = kStart + 1500 + 30;
    const auto status = source.timerStatus(call);

    const auto sessions = storedSessions();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].status, SessionStatus::completed);
    EXPECT_EQ(sessions[0].endedAt, kStart + 1500);
    EXPECT_EQ(status.state, "running");
    EXPECT_EQ(status.phase, "short_break");
    EXPECT_EQ(status.projectLabel, "Thesis");
    ASSERT_TRUE(status.remainingSeconds && status.plannedEndAt);
    // The remaining time is rounded up to whole seconds, so 299.2 seconds left is reported as 300.
    EXPECT_EQ(*status.remainingSeconds, static_cast<std::int64_t>(std::ceil(*status.plannedEndAt - call)));
}

TEST_F(CoreDataSourceTest, ARunExpiredLongerThanTheGraceIsCancelledAtTheCall) {
    startFocusAtStart();
    // Two minutes past the planned end is beyond the grace, so the run is cancelled at the call
    // instant and nothing follows it.
    const Instant call = kStart + 1500 + 120;
    const auto status = source.timerStatus(call);

    const auto sessions = storedSessions();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].status, SessionStatus::cancelled);
    EXPECT_EQ(sessions[0].endedAt, call);
    EXPECT_EQ(status.state, "idle");
    EXPECT_EQ(status.phase, std::nullopt);
}

TEST_F(CoreDataSourceTest, SessionsListFinishesAnExpiredRunFirst) {
    startFocusAtStart();
    auto request = wholeDay();
    // Listing at ten seconds past the planned end completes the focus before the query runs, so
    // the one stored session is already completed.
    request.readAt = kStart + 1510;
    const auto sessions = source.listSessions(request);
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].status, "completed");
    EXPECT_EQ(sessions[0].phase, "focus");
    EXPECT_EQ(sessions[0].projectLabel, "Thesis");
}

TEST_F(CoreDataSourceTest, SessionsGetAndSettingsNeverFinishARun) {
    startFocusAtStart();
    EXPECT_EQ(source.session(UUID::random()), std::nullopt);
    EXPECT_EQ(source.settings().appearance, "dark");
    EXPECT_TRUE(storedSessions().empty());
    // At kStart+4000 the run is long expired, yet the store still reports it running, which shows
    // neither read above settled it.
    EXPECT_TRUE(store.timerStatus(kStart + 4000).isRunning());
}

TEST_F(CoreDataSourceTest, ListsWithFiltersNewestFirstAndPages) {
    startFocusAtStart();
    Instant clock = kStart + 1500;
    TimerService timer(store, [&clock] { return clock; });
    // The resulting rows are a completed Thesis focus, a cancelled short break and a cancelled
    // Other focus, with start times increasing in that order.
    timer.reconcile(); // focus completed, short break running
    clock += 60;
    timer.stop(); // break cancelled
    clock += 60;
    timer.startFocus(std::string("Other"));
    clock += 100;
    timer.stop(); // focus cancelled

    auto request = wholeDay();
    request.readAt = clock;
    ASSERT_EQ(source.listSessions(request).size(), 3u);
    EXPECT_GT(source.listSessions(request)[0].startedAt, source.listSessions(request)[1].startedAt);

    // Both filters must match, which leaves only the completed focus.
    request.phase = "focus";
    request.status = "completed";
    auto filtered = source.listSessions(request);
    ASSERT_EQ(filtered.size(), 1u);
    EXPECT_EQ(filtered[0].projectLabel, "Thesis");

    request = wholeDay();
    request.readAt = clock;
    request.projectLabel = "thesis"; // labels match exactly
    EXPECT_TRUE(source.listSessions(request).empty());

    request = wholeDay();
    request.readAt = clock;
    // With three sessions newest first, offset 2 skips two and leaves only the oldest, the
    // completed Thesis focus.
    request.limit = 2;
    request.offset = 2;
    ASSERT_EQ(source.listSessions(request).size(), 1u);
    EXPECT_EQ(source.session(source.listSessions(request)[0].id)->status, "completed");
}

TEST(CoreDataSourceMapTest, BreaksNeverCarryAGoalOrProject) {
    SessionRecord record;
    record.id = UUID::random();
    record.timerId = UUID::random();
    record.phase = TimerPhase::shortBreak;
    record.status = SessionStatus::cancelled;
    record.projectLabel = "Thesis";
    record.goalID = kGoal;
    record.goalTitle = "Write";
    record.projectID = kProject;

    // The record starts as a short break, but each case overwrites its phase, so the same goal and
    // project fields are mapped under every phase.
    const struct {
        TimerPhase phase;
        const char* text;
        bool keepsGoal;
    } cases[] = {{TimerPhase::focus, "focus", true},
                 {TimerPhase::shortBreak, "short_break", false},
                 {TimerPhase::longBreak, "long_break", false}};
    for (const auto& c : cases) {
        record.phase = c.phase;
        const auto payload = CoreDataSource::map(record);
        EXPECT_EQ(payload.phase, c.text);
        EXPECT_EQ(payload.status, "cancelled");
        EXPECT_EQ(payload.projectLabel, "Thesis");
        EXPECT_EQ(payload.goalID.has_value(), c.keepsGoal) << c.text;
        EXPECT_EQ(payload.goalTitle.has_value(), c.keepsGoal) << c.text;
        EXPECT_EQ(payload.projectID.has_value(), c.keepsGoal) << c.text;
        EXPECT_EQ(payload.timerID, record.timerId);

        TimerStatus status;
        status.state = TimerRunState::running;
        status.phase = c.phase;
        status.projectLabel = "Thesis";
        status.goalID = kGoal;
        status.goalTitle = "Write";
        status.projectID = kProject;
        status.continuationGoalID = kGoal;
        const auto timer = CoreDataSource::map(status);
        EXPECT_EQ(timer.state, "running");
        EXPECT_EQ(timer.phase, c.text);
        EXPECT_EQ(timer.projectLabel, "Thesis");
        EXPECT_EQ(timer.goalID.has_value(), c.keepsGoal) << c.text;
        EXPECT_EQ(timer.projectID.has_value(), c.keepsGoal) << c.text;
    }

    TimerStatus idle;
    // A default TimerStatus has no phase, so its goal is dropped just as it is for a break.
    idle.goalID = kGoal; // never shown without a phase
    EXPECT_EQ(CoreDataSource::map(idle).goalID, std::nullopt);
    EXPECT_EQ(CoreDataSource::map(idle).state, "idle");
}

TEST(CoreDataSourceMapTest, SettingsCarryTheAppearanceAsItsStoredText) {
    // Only three fields are set; the remaining payload values come from TimerSettings defaults,
    // such as the 1500-second focus and the countdown flag.
    TimerSettings settings;
    settings.appearance = AppearancePreference::light;
    settings.soundName = "Ping";
    settings.volume = 0.25;
    const auto payload = CoreDataSource::map(settings);
    EXPECT_EQ(payload.appearance, "light");
    EXPECT_EQ(payload.soundName, "Ping");
    EXPECT_EQ(payload.volume, 0.25);
    EXPECT_EQ(payload.focusDurationSeconds, 1500);
    EXPECT_TRUE(payload.menuBarCountdown);
}

TEST_F(CoreDataSourceTest, AFailingReadReachesTheClientOnlyAsTheFixedSentence) {
    // With the settings table gone, settings_get fails inside the source.
    store.execute("DROP TABLE settings");
    std::vector<std::string> diagnostics;
    ToolCalls calls(std::make_unique<CoreDataSource>(store),
                    [&](std::string_view line) { diagnostics.emplace_back(line); });
    const auto params = *JSONValue::parse(R"({"name":"settings_get"})");
    const auto reply = calls.callTool(JSONValue(std::int64_t{3}), &params, [] { return kStart; });
    // The client gets only a fixed isError reply under the request id 3, while the actual cause
    // goes to the diagnostics sink.
    EXPECT_EQ(
        *reply.wireText(),
        R"({"id":3,"jsonrpc":"2.0","result":{"content":[{"text":"tarnwick could not read its local data. )"
        R"(Open tarnwick once and try again.","type":"text"}],"isError":true}})");
    ASSERT_EQ(diagnostics.size(), 1u);
    // rfind from position 0 returns 0 only when the line begins with that prefix.
    EXPECT_EQ(diagnostics[0].rfind("tool settings_get failed: ", 0), 0u) << diagnostics[0];
    EXPECT_NE(diagnostics[0].find("settings"), std::string::npos);
}

} // namespace
} // namespace drevan
