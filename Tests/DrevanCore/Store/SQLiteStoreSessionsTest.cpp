/*
 * Exercises SQLiteStore's settings row, session rows, filtered listings, exports, project labels,
 * history clearing, and its incremental history reads. insertSession plants sessions through raw
 * SQL and the tests read them back through the store. Orderings are checked against hand-written
 * statements run through readRows, so the store's listing must agree with the engine's own ORDER
 * BY, including ties and oddly typed values. The last three tests open several connections on one
 * temporary file. They check that the mark from an earlier read, plus the partial reads that
 * follow it, always rebuild exactly what allSessions returns.
 */
#include "DrevanCore/Model/SessionExporter.h"
#include "DrevanCore/Store/SQLiteStore.h"

#include "Support/ErrorCapture.h"
#include "Support/SQLiteStoreTestAccess.h"
#include "Support/StoreFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <random>
#include <vector>

namespace drevan {
namespace {

using Value = SQLiteStore::DatabaseValue;
using testing::captureError;
using Access = SQLiteStoreTestAccess;

// Builds a UUID whose last two bytes hold n big-endian and whose byte 6 carries 0x40. Ids for
// distinct n below 65536 differ only in those bytes. Their lower-case text therefore sorts in n
// order, which the ordering tests rely on.
UUID uuidNumber(int n) {
    UUID::Bytes bytes{};
    bytes[15] = static_cast<std::uint8_t>(n);
    bytes[14] = static_cast<std::uint8_t>(n >> 8);
    bytes[6] = 0x40;
    return UUID(bytes);
}

// Inserts a session that ends 1500 seconds after its start and is created one second after that,
// under a fresh random timer id. Planned and actual lengths are fixed at 1500 and 1400. An empty
// goalID leaves goal id and title NULL; otherwise the title is always "Title". The id and phase go
// in as given text, so callers can plant malformed values.
void insertSession(SQLiteStore& store, const std::string& id, const std::string& phase, Instant start,
                   const std::string& status = "completed",
                   const std::optional<std::string>& label = std::nullopt, const std::string& goalID = "") {
    store.runSQL(
        "INSERT INTO sessions(id, timer_id, phase, started_at, ended_at, planned_duration_seconds, "
        "actual_duration_seconds, status, project_label, created_at, goal_id, goal_title, project_id) "
        "VALUES (?, ?, ?, ?, ?, 1500, 1400, ?, ?, ?, ?, ?, ?)",
        {Value::text(id), Value::uuid(UUID::random()), Value::text(phase), Value::real(start),
         Value::real(start + 1500), Value::text(status), Value::optionalText(label),
         Value::real(start + 1501), goalID.empty() ? Value::null() : Value::text(goalID),
         goalID.empty() ? Value::null() : Value::text("Title"), Value::null()});
}

SessionQuery query(std::int64_t limit, std::int64_t offset, SessionSort sort) {
    SessionQuery q;
    q.limit = limit;
    q.offset = offset;
    q.sort = sort;
    return q;
}

// Reduces sessions to lower-cased id text, so orders compare as plain string lists.
std::vector<std::string> ids(const std::vector<SessionRecord>& sessions) {
    std::vector<std::string> result;
    for (const auto& s : sessions)
        result.push_back(s.id.lowercased());
    return result;
}

class SQLiteStoreSessionsTest : public testing::InMemoryStoreTest {};

// ---- Settings ----

TEST_F(SQLiteStoreSessionsTest, NewDatabaseHoldsTheDefaultSettings) {
    EXPECT_EQ(store.settings(), TimerSettings::defaults());
}

TEST_F(SQLiteStoreSessionsTest, SettingsRoundTripEveryField) {
    TimerSettings settings;
    settings.focusDurationSeconds = 3000;
    settings.shortBreakDurationSeconds = 1;
    settings.longBreakDurationSeconds = 86400;
    settings.longBreakCadence = 100;
    settings.stopAfterBreak = true;
    settings.menuBarCountdown = false;
    settings.launchAtLogin = true;
    settings.appearance = AppearancePreference::system;
    settings.soundEnabled = false;
    settings.soundName = "Ping";
    settings.volume = 0.35;
    store.updateSettings(settings);
    EXPECT_EQ(store.settings(), settings);
    // Clearing the optional sound name must store NULL rather than keep "Ping".
    settings.soundName.reset();
    store.updateSettings(settings);
    EXPECT_EQ(store.settings().soundName, std::nullopt);
}

TEST_F(SQLiteStoreSessionsTest, InvalidSettingsAreRefusedAndNothingIsWritten) {
    TimerSettings settings;
    // A volume outside 0 to 1 is refused before any write, so the stored settings stay the
    // defaults.
    settings.volume = 1.5;
    const auto error = captureError([&] { store.updateSettings(settings); });
    EXPECT_EQ(error.kind(), DrevanError::Kind::invalidSettings);
    EXPECT_EQ(error.errorDescription(), "Volume must be between 0 and 1.");
    EXPECT_EQ(store.settings(), TimerSettings::defaults());
}

TEST_F(SQLiteStoreSessionsTest, StoredAppearanceOutsideTheThreeFailsTheRead) {
    store.execute("PRAGMA ignore_check_constraints = ON; UPDATE settings SET appearance = 'Dark'");
    EXPECT_EQ(captureError([&] { store.settings(); }).errorDescription(),
              "Stored appearance preference is invalid.");
}

// Without its row the settings read and the settings update both say so, rather than reporting the
// engine's "no more rows" or a silent success.
TEST_F(SQLiteStoreSessionsTest, MissingSettingsRowIsReportedByReadAndUpdate) {
    store.execute("DELETE FROM settings");
    const auto readError = captureError([&] { store.settings(); });
    EXPECT_EQ(readError.kind(), DrevanError::Kind::database);
    EXPECT_EQ(readError.errorDescription(), "Stored timer settings are missing.");
    const auto writeError = captureError([&] { store.updateSettings(TimerSettings::defaults()); });
    EXPECT_EQ(writeError.kind(), DrevanError::Kind::database);
    EXPECT_EQ(writeError.errorDescription(), "Stored timer settings are missing.");
}

// ---- Sessions ----

TEST_F(SQLiteStoreSessionsTest, SessionRoundTripsEveryColumn) {
    const UUID id = uuidNumber(1);
    const UUID goal = uuidNumber(2);
    // The positional insert fixes the column order checked below. The timer id goes in upper-case
    // and still decodes equal, and the project id goes in as plain lower-case text.
    store.runSQL(
        "INSERT INTO sessions VALUES (?, ?, 'short_break', 10.25, 310.5, 300, 299, 'cancelled', 'Read', "
        "311.75, ?, 'Chapter', ?)",
        {Value::uuid(id), Value::text(uuidNumber(3).uppercased()), Value::uuid(goal),
         Value::text(uuidNumber(4).lowercased())});
    const auto session = store.session(id);
    ASSERT_TRUE(session);
    EXPECT_EQ(session->id, id);
    EXPECT_EQ(session->timerId, uuidNumber(3));
    EXPECT_EQ(session->phase, TimerPhase::shortBreak);
    EXPECT_EQ(session->startedAt, 10.25);
    EXPECT_EQ(session->endedAt, 310.5);
    EXPECT_EQ(session->plannedDurationSeconds, 300);
    EXPECT_EQ(session->actualDurationSeconds, 299);
    EXPECT_EQ(session->status, SessionStatus::cancelled);
    EXPECT_EQ(session->projectLabel, "Read");
    EXPECT_EQ(session->createdAt, 311.75);
    EXPECT_EQ(session->goalID, goal);
    EXPECT_EQ(session->goalTitle, "Chapter");
    EXPECT_EQ(session->projectID, uuidNumber(4));
    EXPECT_FALSE(store.session(uuidNumber(9)));
}

TEST_F(SQLiteStoreSessionsTest, MalformedOptionalIdsReadAsAbsentButBadRequiredDataFails) {
    // A malformed optional goal id reads as absent while its title still reads.
    insertSession(store, uuidNumber(1).lowercased(), "focus", 100, "completed", std::nullopt, "not-a-uuid");
    const auto sessions = store.allSessions();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_FALSE(sessions[0].goalID);
    EXPECT_EQ(sessions[0].goalTitle, "Title");

    const std::string message = "Stored session contains invalid enum or identifier data.";
    // With check constraints off, a capitalised phase, or later a session id that is not a UUID,
    // makes both the full history and the paged listing fail with the same message.
    store.execute("PRAGMA ignore_check_constraints = ON");
    insertSession(store, uuidNumber(2).lowercased(), "Focus", 200);
    EXPECT_EQ(captureError([&] { store.allSessions(); }).errorDescription(), message);
    EXPECT_EQ(
        captureError([&] { store.sessions(query(10, 0, SessionSort::oldestFirst)); }).errorDescription(),
        message);
    store.execute("DELETE FROM sessions");
    insertSession(store, "bad-id", "focus", 200);
    EXPECT_EQ(captureError([&] { store.allSessions(); }).errorDescription(), message);
}

TEST_F(SQLiteStoreSessionsTest, ListingOrdersByStartThenIdInTheSameDirection) {
    // Two sessions share a start: the id text breaks the tie.
    insertSession(store, uuidNumber(3).lowercased(), "focus", 200);
    insertSession(store, uuidNumber(1).lowercased(), "focus", 300);
    insertSession(store, uuidNumber(2).lowercased(), "focus", 200);
    const std::vector<std::string> oldest = {uuidNumber(2).lowercased(), uuidNumber(3).lowercased(),
                                             uuidNumber(1).lowercased()};
    EXPECT_EQ(ids(store.sessions(query(1000, 0, SessionSort::oldestFirst))), oldest);
    EXPECT_EQ(ids(store.sessions(query(1000, 0, SessionSort::newestFirst))),
              (std::vector<std::string>{oldest[2], oldest[1], oldest[0]}));
    // Limit 1 with offset 1 takes just the middle of the oldest-first order.
    EXPECT_EQ(ids(store.sessions(query(1, 1, SessionSort::oldestFirst))),
              std::vector<std::string>{oldest[1]});
    EXPECT_EQ(ids(store.allSessions()), oldest);
}

// Ids are compared as stored text, byte for byte, as the engine does: an id another writer stored in upper
// case sorts before every lower-case one of the same start.
TEST_F(SQLiteStoreSessionsTest, HistoryOrdersTiesByTheStoredIdText) {
    // Replacing the first hex digit gives two ids whose stored text compares "B" before "a" byte
    // by byte. So the upper-case id comes first at start 100 even though its number is larger, and
    // the start-50 session precedes both.
    const std::string lower = "a" + uuidNumber(1).lowercased().substr(1);
    const std::string upper = "B" + uuidNumber(2).uppercased().substr(1);
    insertSession(store, lower, "focus", 100);
    insertSession(store, upper, "focus", 100);
    insertSession(store, uuidNumber(3).lowercased(), "focus", 50);
    const auto history = store.allSessions();
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[0].id, uuidNumber(3));
    EXPECT_EQ(history[1].id.uppercased(), upper);
    EXPECT_EQ(history[2].id.lowercased(), lower);
    EXPECT_EQ(ids(store.sessions(query(10, 0, SessionSort::oldestFirst))), ids(history));
}

// The listing and the history come out exactly as the plain statements order them: by start, then by the
// id text, with many ties, under every filter, page and direction.
TEST_F(SQLiteStoreSessionsTest, PagesAndHistoryMatchThePlainStatements) {
    // Uses a fixed seed. Starts fall on only 25 values, so ties are frequent, and two labels
    // differ only in case, so a case-insensitive match would show up as a mismatch.
    std::mt19937 random(7);
    const char* phases[] = {"focus", "short_break", "long_break"};
    const char* labels[] = {"Work", "work", "Read"};
    for (int i = 0; i < 400; ++i)
        insertSession(store, UUID::random().lowercased(), phases[random() % 3], 100.0 * (random() % 25),
                      random() % 2 ? "completed" : "cancelled",
                      random() % 4 ? std::optional<std::string>(labels[random() % 3]) : std::nullopt);
    // The plain statement reuses the store's own column list and decoder, so only filtering,
    // ordering and paging can differ.
    const std::string select = std::string("SELECT ") + SQLiteStore::sessionColumns + " FROM sessions";
    auto plain = [&](const std::string& sql, const std::vector<Value>& values) {
        return ids(store.readRows<SessionRecord>(sql, values, Access::decodeSession));
    };
    for (int round = 0; round < 300; ++round) {
        // Limits run from 1 to 120 and offsets from 0 to 419. Some offsets pass the 400 rows, and
        // those pages must come back empty from both sides.
        SessionQuery q = query(1 + random() % 120, random() % 420,
                               random() % 2 ? SessionSort::oldestFirst : SessionSort::newestFirst);
        std::vector<std::string> conditions;
        std::vector<Value> values;
        if (random() % 3 == 0) {
            // from falls between 0 and 1100 and to between 1200 and 2500, so a drawn range is
            // never reversed and never refused.
            q.from = 100.0 * (random() % 12);
            conditions.push_back("started_at >= ?");
            values.push_back(Value::real(*q.from));
        }
        if (random() % 3 == 0) {
            q.to = 1200.0 + 100.0 * (random() % 14);
            conditions.push_back("started_at < ?");
            values.push_back(Value::real(*q.to));
        }
        if (random() % 3 == 0) {
            q.phase = random() % 2 ? TimerPhase::focus : TimerPhase::longBreak;
            conditions.push_back("phase = ?");
            values.push_back(Value::text(std::string(rawValue(*q.phase))));
        }
        if (random() % 3 == 0) {
            q.status = SessionStatus::cancelled;
            conditions.push_back("status = ?");
            values.push_back(Value::text("cancelled"));
        }
        if (random() % 3 == 0) {
            q.projectLabel = labels[random() % 3];
            conditions.push_back("project_label = ?");
            values.push_back(Value::text(*q.projectLabel));
        }
        const std::string direction = q.sort == SessionSort::oldestFirst ? "ASC" : "DESC";
        std::string sql = select;
        for (std::size_t i = 0; i < conditions.size(); ++i)
            sql += (i == 0 ? " WHERE " : " AND ") + conditions[i];
        // Both sort keys take the same direction, and paging binds after the filter values in the
        // same order the conditions were added.
        sql += " ORDER BY started_at " + direction + ", id " + direction + " LIMIT ? OFFSET ?";
        values.push_back(Value::int64(q.limit));
        values.push_back(Value::int64(q.offset));
        ASSERT_EQ(ids(store.sessions(q)), plain(sql, values)) << sql;
    }
    const std::string history = select + " ORDER BY started_at ASC,id ASC";
    EXPECT_EQ(ids(store.allSessions()), plain(history, {}));

    // Rows another writer left in unusual forms still come out in the engine's order: a start stored as text
    // sorts after every number, an id stored as a blob after every text id of its start.
    store.execute("PRAGMA ignore_check_constraints = ON");
    insertSession(store, UUID::random().lowercased(), "focus", 0);
    store.runSQL("UPDATE sessions SET started_at = 'soon' WHERE rowid = last_insert_rowid()", {});
    insertSession(store, UUID::random().lowercased(), "focus", 500);
    store.runSQL("UPDATE sessions SET id = CAST(id AS BLOB) WHERE rowid = last_insert_rowid()", {});
    EXPECT_EQ(ids(store.allSessions()), plain(history, {}));
}

TEST_F(SQLiteStoreSessionsTest, FiltersApplyAsStated) {
    // Labels differ only by case or a leading space, to show that the label filter is exact.
    // Starts 99 and 100 sit either side of the from bound, and start 160 sits on the range's upper
    // bound.
    insertSession(store, uuidNumber(1).lowercased(), "focus", 99, "completed", "Work");
    insertSession(store, uuidNumber(2).lowercased(), "focus", 100, "completed", "work");
    insertSession(store, uuidNumber(3).lowercased(), "short_break", 150, "completed", "Work");
    insertSession(store, uuidNumber(4).lowercased(), "focus", 160, "cancelled", " Work");
    insertSession(store, uuidNumber(5).lowercased(), "long_break", 200, "cancelled", "Work");
    struct Case {
        const char* name;
        SessionQuery query;
        std::vector<int> expected;
    };
    auto q = [](auto change) {
        SessionQuery result = query(1000, 0, SessionSort::oldestFirst);
        change(result);
        return result;
    };
    // A range from 100 to 160 keeps sessions 2 and 3 but drops 4, which starts exactly at 160
    // because to is exclusive. The combined case keeps only session 5, the cancelled long break
    // labelled exactly "Work".
    const std::vector<Case> cases = {
        {"from includes its instant", q([](SessionQuery& s) { s.from = 100; }), {2, 3, 4, 5}},
        {"to excludes its instant", q([](SessionQuery& s) { s.to = 200; }), {1, 2, 3, 4}},
        {"range", q([](SessionQuery& s) { s.from = 100, s.to = 160; }), {2, 3}},
        {"phase", q([](SessionQuery& s) { s.phase = TimerPhase::focus; }), {1, 2, 4}},
        {"status", q([](SessionQuery& s) { s.status = SessionStatus::cancelled; }), {4, 5}},
        {"label matches byte for byte", q([](SessionQuery& s) { s.projectLabel = "Work"; }), {1, 3, 5}},
        {"label in lower case", q([](SessionQuery& s) { s.projectLabel = "work"; }), {2}},
        {"all together",
         q([](SessionQuery& s) {
             s.from = 100, s.to = 300, s.phase = TimerPhase::longBreak, s.status = SessionStatus::cancelled,
             s.projectLabel = "Work";
         }),
         {5}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> expected;
        for (int n : c.expected)
            expected.push_back(uuidNumber(n).lowercased());
        EXPECT_EQ(ids(store.sessions(c.query)), expected) << c.name;
    }
}

TEST_F(SQLiteStoreSessionsTest, InvalidQueriesAreRefused) {
    // The limit must be 1 to 1000 and the offset non-negative, and a from later than its to is
    // refused. All of these fail with invalidQuery.
    for (const auto& bad : {query(0, 0, SessionSort::oldestFirst), query(1001, 0, SessionSort::oldestFirst),
                            query(10, -1, SessionSort::oldestFirst)})
        EXPECT_EQ(captureError([&] { store.sessions(bad); }).kind(), DrevanError::Kind::invalidQuery);
    auto reversed = query(10, 0, SessionSort::oldestFirst);
    reversed.from = 10;
    reversed.to = 5;
    EXPECT_EQ(captureError([&] { store.sessions(reversed); }).kind(), DrevanError::Kind::invalidQuery);
}

TEST_F(SQLiteStoreSessionsTest, InvalidUTF8InALabelReadsAsValidText) {
    // The label is cast from raw bytes that are not valid UTF-8. The read must still yield valid
    // text, exactly the expected string.
    store.runSQL(
        "INSERT INTO sessions VALUES (?, ?, 'focus', 0, 1, 1, 1, 'completed', CAST(X'57FF6B00FF' AS TEXT), "
        "1, NULL, NULL, NULL)",
        {Value::uuid(uuidNumber(1)), Value::uuid(uuidNumber(2))});
    EXPECT_EQ(store.session(uuidNumber(1))->projectLabel, "W\xEF\xBF\xBDk");
}

TEST_F(SQLiteStoreSessionsTest, ExportsEncodeTheHistoryOrAQuery) {
    insertSession(store, uuidNumber(2).lowercased(), "focus", 200, "completed", "Work");
    insertSession(store, uuidNumber(1).lowercased(), "short_break", 100);
    const auto history = store.allSessions();
    // Without a query, each export encodes the whole history, matching what the exporter produces
    // for allSessions. With a query, it encodes exactly what sessions() lists for it, and an
    // invalid query throws.
    EXPECT_EQ(store.exportJSON(), SessionExporter::json(history, true));
    EXPECT_EQ(store.exportCSV(), SessionExporter::csv(history));
    auto focus = query(10, 0, SessionSort::newestFirst);
    focus.phase = TimerPhase::focus;
    const auto listed = store.sessions(focus);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(store.exportJSON(focus), SessionExporter::json(listed, true));
    EXPECT_EQ(store.exportCSV(focus), SessionExporter::csv(listed));
    EXPECT_THROW(store.exportCSV(query(0, 0, SessionSort::oldestFirst)), DrevanError);
}

// ---- Project labels ----

TEST(SQLiteStoreLabelTest, NormalizationTable) {
    struct Case {
        std::string input;
        std::optional<std::string> result; // nullopt: refused with `message`
        std::string message;
    };
    const std::string empty = "Project label cannot be empty.";
    const std::string tooLong = "Project label cannot exceed 48 characters.";
    const std::string control = "Project label contains unsupported control characters.";
    const std::string flag = "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"; // one flag, two code points
    const std::string accented = "e\xCC\x81";                    // e and a combining acute accent
    // A case with neither a result nor a message is not a refusal: the loop below expects the
    // input back unchanged. The tab, newline, carriage return and the other multi-byte sequence
    // all refuse with the control message, while the last two cases pass through as given.
    const std::vector<Case> cases = {
        {"  Deep work \n", "Deep work", ""},
        {"   \n\t ", std::nullopt, empty},
        {std::string(48, 'a'), std::string(48, 'a'), ""},
        {std::string(49, 'a'), std::nullopt, tooLong},
        {[&] {
             std::string s;
             for (int i = 0; i < 48; ++i)
                 s += flag;
             return s;
         }(),
         std::nullopt, ""},
        {[&] {
             std::string s;
             for (int i = 0; i < 48; ++i)
                 s += accented;
             return s;
         }(),
         std::nullopt, ""},
        {"a\tb", std::nullopt, control},
        {"a\nb", std::nullopt, control},
        {"a\r\nb", std::nullopt, control},
        {"a\xE2\x80\xA8"
         "b",
         std::nullopt, control},
        {"a\x01"
         "b",
         std::nullopt, control},
        {"a\x7F"
         "b",
         "a\x7F"
         "b",
         ""},
        {"a\xC2\x9F"
         "b",
         "a\xC2\x9F"
         "b",
         ""},
    };
    for (const auto& c : cases) {
        if (c.message.empty() && !c.result) {
            // Clusters of several code points count once each: these 48-character labels pass unchanged.
            EXPECT_EQ(SQLiteStore::normalizeProjectLabel(c.input), c.input);
            continue;
        }
        if (c.result) {
            EXPECT_EQ(SQLiteStore::normalizeProjectLabel(c.input), *c.result) << c.input;
        } else {
            const auto error = captureError([&] { SQLiteStore::normalizeProjectLabel(c.input); });
            EXPECT_EQ(error.kind(), DrevanError::Kind::invalidProjectLabel);
            EXPECT_EQ(error.errorDescription(), c.message) << c.input;
        }
    }
}

TEST_F(SQLiteStoreSessionsTest, LabelsDifferingInCaseAreOneRowKeepingTheFirstSpelling) {
    // Saving trims the name. Saving a case-insensitive match keeps the first spelling and the
    // first number, 100, while the last number takes the new 50. Deletion also matches ignoring
    // case, and deleting a name never saved does not throw.
    const auto first = store.saveProjectLabel("  Deep Work ", 100);
    EXPECT_EQ(first, (ProjectLabel{"Deep Work", 100, 100}));
    const auto second = store.saveProjectLabel("deep work", 50);
    EXPECT_EQ(second, (ProjectLabel{"Deep Work", 100, 50}));
    EXPECT_EQ(store.recentProjectLabels(100), std::vector<ProjectLabel>{second});
    store.deleteProjectLabel("DEEP WORK");
    EXPECT_TRUE(store.recentProjectLabels(100).empty());
    EXPECT_NO_THROW(store.deleteProjectLabel("Never saved"));
}

TEST_F(SQLiteStoreSessionsTest, RecentLabelsNewestFirstThenByNameIgnoringCase) {
    // beta and Alpha share instant 10, so they tie and sort by name ignoring case, Alpha before
    // beta. gamma at 20 is newest and comes first. Limits outside 1 to 100 are refused.
    store.saveProjectLabel("beta", 10);
    store.saveProjectLabel("Alpha", 10);
    store.saveProjectLabel("gamma", 20);
    std::vector<std::string> names;
    for (const auto& label : store.recentProjectLabels(3))
        names.push_back(label.name);
    EXPECT_EQ(names, (std::vector<std::string>{"gamma", "Alpha", "beta"}));
    EXPECT_EQ(store.recentProjectLabels(1).size(), 1u);
    for (std::int64_t bad : {0, 101})
        EXPECT_EQ(captureError([&] { store.recentProjectLabels(bad); }).errorDescription(),
                  "Project-label limit must be between 1 and 100.");
}

// ---- History ----

TEST_F(SQLiteStoreSessionsTest, ClearHistoryEmptiesDerivedTablesAndKeepsTheRest) {
    insertSession(store, uuidNumber(1).lowercased(), "focus", 100);
    store.saveProjectLabel("Keep", 1);
    // Fills every derived table and changes the daily goal settings and the weekly target, so the
    // checks below can show what is emptied and what is kept.
    store.execute(
        "INSERT INTO earned_achievements VALUES ('a', 1, NULL);"
        "INSERT INTO feedback_state VALUES ('rank', '2');"
        "INSERT INTO rank_state VALUES (1, '{}');"
        "INSERT INTO rank_processed_sessions VALUES ('x');"
        "INSERT INTO weekly_target_records VALUES (0, 'UTC', 5, NULL);"
        "INSERT INTO daily_goal_days(day_key, time_zone, starts_at, ends_at, target, active) VALUES "
        "('1970-01-01', 'UTC', 0, 86400, 2, 1);"
        "INSERT INTO daily_goal_changes(changed_at, time_zone, enabled, sessions) VALUES (1, 'UTC', 1, 2);"
        "UPDATE daily_goal_settings SET enabled = 1, sessions = 4, observed_at = 5, onboarding_complete = 1;"
        "UPDATE app_preferences SET weekly_target_hours = 12;");
    store.runSQL("INSERT INTO daily_goal_credits VALUES (?, '1970-01-01')", {Value::uuid(uuidNumber(1))});
    // A running timer is written just before clearing; clearHistory must leave it running.
    SQLiteStoreTestAccess::writeRunningState(
        store, uuidNumber(7), TimerPhase::focus, 10.0, 1510.0, std::int64_t{1500},
        std::optional<std::string>("Keep"), std::int64_t{1}, std::int64_t{3}, std::optional<UUID>(),
        std::optional<std::string>(), std::optional<UUID>(), std::optional<UUID>(), std::optional<UUID>());
    store.clearHistory();
    // A run in progress goes on.
    EXPECT_EQ(store.timerStatus(20).id, uuidNumber(7));
    for (const char* table :
         {"sessions", "earned_achievements", "feedback_state", "rank_state", "rank_processed_sessions",
          "weekly_target_records", "daily_goal_credits", "daily_goal_days", "daily_goal_changes"}) {
        const auto rows = store.readRows<std::int64_t>(std::string("SELECT COUNT(*) FROM ") + table, {},
                                                       [](const RowReader& r) { return r.int64(0); });
        EXPECT_EQ(rows.at(0), 0) << table;
    }
    // Concatenates the kept values into one string. Enabled 1, sessions 4, observed_at NULL,
    // onboarding 1 and weekly target 12.0 give "14NULL112.0", so of the daily goal values only
    // observed_at was reset.
    const auto kept = store.readRows<std::string>("SELECT enabled || sessions || quote(observed_at) || "
                                                  "onboarding_complete || (SELECT weekly_target_hours FROM "
                                                  "app_preferences) FROM daily_goal_settings",
                                                  {}, [](const RowReader& r) { return r.text(0); });
    EXPECT_EQ(kept.at(0), "14NULL112.0");
    EXPECT_EQ(store.recentProjectLabels(10).size(), 1u);
}

} // namespace
} // namespace drevan

namespace drevan {
namespace {

// Reading only what was added since an earlier read: the earlier read merged with the added sessions in
// start order must always be the whole history, and only a table that merely gained rows is read in part.
TEST(SessionsSinceTest, ReadsOnlyAddedRowsAndEverythingAfterAnyOtherChange) {
    struct Case final {
        const char* name;
        std::function<void(SQLiteStore& own, SQLiteStore& other)> change;
        bool partial;
    };
    const Instant t = 1704067200.0;
    // partial means the second read returned only rows added after the mark. Additions here or on
    // the other connection stay partial, even one starting before the rest. Any update, deletion
    // or clear forces a complete read, including a clear followed by more rows than before.
    const std::vector<Case> cases = {
        {"nothing", [](SQLiteStore&, SQLiteStore&) {}, true},
        {"a session added here",
         [&](SQLiteStore& own, SQLiteStore&) {
             insertSession(own, uuidNumber(90).lowercased(), "focus", t + 9000);
         },
         true},
        {"sessions added elsewhere, one starting before the rest",
         [&](SQLiteStore&, SQLiteStore& other) {
             insertSession(other, uuidNumber(91).lowercased(), "focus", t + 9000);
             insertSession(other, uuidNumber(92).lowercased(), "short_break", t - 9000);
         },
         true},
        {"a session changed here",
         [](SQLiteStore& own, SQLiteStore&) {
             own.runSQL("UPDATE sessions SET goal_title='x' WHERE rowid=1", {});
         },
         false},
        {"a session changed elsewhere",
         [](SQLiteStore&, SQLiteStore& other) {
             other.runSQL("UPDATE sessions SET started_at=started_at+1 WHERE rowid=2", {});
         },
         false},
        {"an old session changed elsewhere and another added",
         [&](SQLiteStore&, SQLiteStore& other) {
             other.runSQL("UPDATE sessions SET goal_title='x' WHERE rowid=1", {});
             insertSession(other, uuidNumber(93).lowercased(), "focus", t + 9000);
         },
         false},
        {"the history cleared", [](SQLiteStore&, SQLiteStore& other) { other.clearHistory(); }, false},
        {"the history cleared and refilled past its length",
         [&](SQLiteStore&, SQLiteStore& other) {
             other.clearHistory();
             for (int i = 0; i < 5; ++i)
                 insertSession(other, uuidNumber(100 + i).lowercased(), "focus", t + i * 3000);
         },
         false},
        {"the last session deleted here",
         [](SQLiteStore& own, SQLiteStore&) { own.runSQL("DELETE FROM sessions WHERE rowid=3", {}); }, false},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh file, so the two connections on it see each other's commits.
        testing::TemporaryFolder folder;
        const std::string path = folder.file("tarnwick.sqlite3");
        SQLiteStore own(path, SQLiteAccessMode::readWrite);
        SQLiteStore other(path, SQLiteAccessMode::readWrite);
        for (int i = 0; i < 3; ++i)
            insertSession(own, uuidNumber(i + 1).lowercased(), "focus", t + i * 3000);
        // A read without a mark is always complete and yields the mark that the next read starts
        // from.
        auto first = own.sessionsSince(std::nullopt);
        ASSERT_TRUE(first.complete) << c.name;
        c.change(own, other);
        auto next = own.sessionsSince(first.mark);
        EXPECT_EQ(!next.complete, c.partial) << c.name;
        // A complete read replaces the held sessions. A partial one is merged by inserting each
        // added session after any with an equal or lower start-then-id key, which keeps history
        // order.
        std::vector<SessionRecord> merged = next.complete ? next.sessions : first.sessions;
        if (!next.complete) {
            for (const SessionRecord& s : next.sessions) {
                const auto at =
                    std::upper_bound(merged.begin(), merged.end(), s, [](const auto& a, const auto& b) {
                        return a.startedAt < b.startedAt || (a.startedAt == b.startedAt && a.id < b.id);
                    });
                merged.insert(at, s);
            }
        }
        EXPECT_EQ(merged, own.allSessions()) << c.name;
    }
}

// The week read at once: the sessions from an instant on, in the whole history's order (ties by id).
TEST(SessionsStartedSinceTest, ReadsFromTheInstantOnInHistoryOrder) {
    testing::TemporaryFolder folder;
    SQLiteStore store(folder.file("tarnwick.sqlite3"), SQLiteAccessMode::readWrite);
    const Instant t = 1704067200.0;
    insertSession(store, uuidNumber(5).lowercased(), "focus", t + 600);
    insertSession(store, uuidNumber(1).lowercased(), "focus", t - 1);
    insertSession(store, uuidNumber(4).lowercased(), "short_break", t);
    insertSession(store, uuidNumber(3).lowercased(), "focus", t + 600);
    // Sessions starting at t or later come back in start-then-id order, so 3 precedes 5 at t+600
    // and the one at t-1 is left out. The mark still counts all 4 rows in the table.
    const auto read = store.sessionsStartedSince(t);
    EXPECT_EQ(ids(read.sessions),
              (std::vector<std::string>{uuidNumber(4).lowercased(), uuidNumber(3).lowercased(),
                                        uuidNumber(5).lowercased()}));
    EXPECT_EQ(read.mark.count, 4);
    EXPECT_TRUE(store.sessionsStartedSince(t + 601).sessions.empty());
}

// A whole read made on a connection of its own after this one took its mark: adopted here, only what came
// after it is read, each session once; any other change this connection made, before or after that read,
// asks for the whole history again. Other connections' commits are left to the mark's holder, whose mark
// still shows them: looked into elsewhere, they bring the history to the store's.
TEST(SessionsAddedSinceTest, AWholeReadMadeElsewhereTakesInOnlyWhatCameAfterIt) {
    struct Case final {
        const char* name;
        std::function<void(SQLiteStore& own, SQLiteStore& other)> change;
        bool beforeTheRead;
        bool partial;
        bool leftToHolder = false;
    };
    const Instant t = 1704067200.0;
    // added and changed build the case actions: insert a numbered session, or update row 1's goal
    // title, on either connection.
    const auto added = [&](int n, Instant start, bool here) {
        return [=](SQLiteStore& own, SQLiteStore& other) {
            insertSession(here ? own : other, uuidNumber(n).lowercased(), "focus", start);
        };
    };
    const auto changed = [](bool here) {
        return [=](SQLiteStore& own, SQLiteStore& other) {
            (here ? own : other).runSQL("UPDATE sessions SET goal_title='x' WHERE rowid=1", {});
        };
    };
    // leftToHolder marks the cases where the other connection's commit is not folded into the
    // partial read. The returned mark's dataVersion then differs from this connection's, and the
    // test catches up with sessionsAfter.
    const std::vector<Case> cases = {
        {"nothing", [](SQLiteStore&, SQLiteStore&) {}, false, true},
        {"a session added here before the read", added(90, t + 9000, true), true, true},
        {"a session added here after the read", added(91, t - 9000, true), false, true},
        {"a session added elsewhere after the read", added(92, t - 9000, false), false, true, true},
        {"a session added elsewhere before the read", added(93, t + 9000, false), true, true, true},
        {"a session changed here before the read", changed(true), true, false},
        {"a session changed here after the read", changed(true), false, false},
        {"a session changed elsewhere after the read", changed(false), false, true, true},
        {"a session changed elsewhere before the read", changed(false), true, true, true},
        {"the history cleared after the read", [](SQLiteStore&, SQLiteStore& other) { other.clearHistory(); },
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TemporaryFolder folder;
        const std::string path = folder.file("tarnwick.sqlite3");
        SQLiteStore own(path, SQLiteAccessMode::readWrite);
        SQLiteStore other(path, SQLiteAccessMode::readWrite);
        for (int i = 0; i < 3; ++i)
            insertSession(own, uuidNumber(i + 1).lowercased(), "focus", t + i * 3000);
        // This connection takes its mark before any case change and before the separate whole
        // read.
        const auto before = own.sessionsStartedSince(t).mark;
        if (c.beforeTheRead)
            c.change(own, other);
        // The whole read runs on a third, read-only connection. The case change happens either
        // before it or after it.
        SQLiteStore reader(path, SQLiteAccessMode::readOnly);
        const auto whole = reader.sessionsSince(std::nullopt);
        if (!c.beforeTheRead)
            c.change(own, other);
        // adoptedMark joins the earlier mark with the whole read's mark. An absent result means
        // the store asks for the whole history again.
        const auto next = own.sessionsAddedSince(SQLiteStore::adoptedMark(before, whole.mark));
        EXPECT_EQ(next.has_value(), c.partial);
        if (!next)
            continue;
        // Same merge as the previous test: a complete read replaces the held list, a partial one
        // is inserted in start-then-id order.
        const auto merge = [](std::vector<SessionRecord> held, const SQLiteStore::HistoryRead& read) {
            if (read.complete)
                return read.sessions;
            for (const SessionRecord& s : read.sessions) {
                const auto at =
                    std::upper_bound(held.begin(), held.end(), s, [](const auto& a, const auto& b) {
                        return a.startedAt < b.startedAt || (a.startedAt == b.startedAt && a.id < b.id);
                    });
                held.insert(at, s);
            }
            return held;
        };
        std::vector<SessionRecord> merged = merge(whole.sessions, *next);
        EXPECT_EQ(next->mark.dataVersion != own.dataVersion(), c.leftToHolder);
        // A fresh read-only connection reads everything after the lagging mark, and merging that
        // brings the held history level with allSessions.
        if (next->mark.dataVersion != own.dataVersion())
            merged = merge(merged, SQLiteStore(path, SQLiteAccessMode::readOnly).sessionsAfter(next->mark));
        EXPECT_EQ(merged, own.allSessions());
    }
}

} // namespace
} // namespace drevan
