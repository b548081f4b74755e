#include "DrevanCore/Model/SessionExporter.h"
#include "DrevanCore/Model/TextRules.h"
#include "DrevanCore/Store/SQLiteStore.h"
#include "DrevanCore/Store/SessionChecksum.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace drevan {

namespace {

using Value = SQLiteStore::DatabaseValue;

constexpr std::size_t kMaximumLabelCharacters = 48;
constexpr std::int64_t kMaximumLabelListing = 100;

bool isRefusedLabelCharacter(std::string_view cluster) {
    const std::u32string points = text::codePoints(cluster);
    if (points.empty())
        return false;
    return text::isLineBreak(points.front()) || (points.size() == 1 && points.front() < 0x20);
}

// Whether the engine would place this row where the in-memory order does: its start is a number and its id
// is text of exactly 36 bytes with no upper-case digit, so that comparing the identifiers compares the
// engine's text byte for byte. Asked before the row is decoded, since reading a column may convert it.
bool ordersLikeTheEngine(const RowReader& row) {
    sqlite3_stmt* statement = row.handle();
    // The column's REAL affinity gives every number back as a double, so a start of any other type is text
    // or a blob, which the engine sorts after every number.
    if (sqlite3_column_type(statement, 3) != SQLITE_FLOAT || sqlite3_column_type(statement, 0) != SQLITE_TEXT)
        return false;
    const auto* id = sqlite3_column_text(statement, 0);
    if (id == nullptr || sqlite3_column_bytes(statement, 0) != 36)
        return false;
    return std::none_of(id, id + 36, [](unsigned char c) { return c >= 'A' && c <= 'F'; });
}

constexpr int kChecksumColumns = 14;

std::uint64_t mixed(std::uint64_t value) noexcept {
    value ^= value >> 30;
    value *= 0xbf58476d1ce4e5b9ULL;
    value ^= value >> 27;
    value *= 0x94d049bb133111ebULL;
    return value ^ (value >> 31);
}

} // namespace

const std::string& sessionChecksumColumns() {
    static const std::string columns = std::string(SQLiteStore::sessionColumns) + ",rowid";
    return columns;
}

namespace {

std::uint64_t textValue(const unsigned char* bytes, int length) noexcept {
    std::uint64_t value = 0xcbf29ce484222325ULL;
    for (int i = 0; i < length; ++i)
        value = (value ^ bytes[i]) * 0x100000001b3ULL;
    return value;
}

constexpr std::uint64_t kRowSeed = 0x6a09e667f3bcc909ULL;

// One value into a row's checksum.
std::uint64_t withValue(std::uint64_t checksum, int type, std::uint64_t value) noexcept {
    return mixed(checksum ^ mixed(value + static_cast<std::uint64_t>(type) * 0x9e3779b97f4a7c15ULL));
}

std::uint64_t realValue(double real) noexcept {
    std::uint64_t value = 0;
    std::memcpy(&value, &real, sizeof value);
    return value;
}

} // namespace

std::uint64_t sessionRowChecksum(const RowReader& row) noexcept {
    sqlite3_stmt* statement = row.handle();
    std::uint64_t checksum = kRowSeed;
    for (int column = 0; column < kChecksumColumns; ++column) {
        const int type = sqlite3_column_type(statement, column);
        std::uint64_t value = 0;
        if (type == SQLITE_INTEGER) {
            value = static_cast<std::uint64_t>(sqlite3_column_int64(statement, column));
        } else if (type == SQLITE_FLOAT) {
            value = realValue(sqlite3_column_double(statement, column));
        } else if (type == SQLITE_TEXT || type == SQLITE_BLOB) {
            const auto* bytes = static_cast<const unsigned char*>(
                type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(statement, column))
                                    : sqlite3_column_blob(statement, column));
            value = textValue(bytes, sqlite3_column_bytes(statement, column));
        }
        checksum = withValue(checksum, type, value);
    }
    return checksum;
}

std::uint64_t creditedChecksum(const SessionRecord& session) noexcept {
    const auto word = [](const UUID& id, std::size_t from) {
        std::uint64_t value = 0;
        std::memcpy(&value, id.bytes().data() + from, sizeof value);
        return value;
    };
    std::uint64_t checksum = kRowSeed;
    checksum = withValue(checksum, SQLITE_TEXT, word(session.id, 0));
    checksum = withValue(checksum, SQLITE_TEXT, word(session.id, 8));
    checksum = withValue(checksum, SQLITE_FLOAT, realValue(session.startedAt));
    checksum = withValue(checksum, SQLITE_FLOAT, realValue(session.endedAt));
    checksum =
        withValue(checksum, SQLITE_INTEGER, static_cast<std::uint64_t>(session.plannedDurationSeconds));
    if (session.projectID) {
        checksum = withValue(checksum, SQLITE_TEXT, word(*session.projectID, 0));
        checksum = withValue(checksum, SQLITE_TEXT, word(*session.projectID, 8));
    } else {
        checksum = withValue(checksum, SQLITE_NULL, 0);
    }
    return checksum;
}

// ---- Settings ----

TimerSettings SQLiteStore::loadSettings() {
    auto statement =
        prepare("SELECT focus_duration_seconds, short_break_duration_seconds, long_break_duration_seconds, "
                "long_break_cadence, stop_after_break, menu_bar_countdown, launch_at_login, appearance, "
                "sound_enabled, sound_name, volume FROM settings WHERE singleton_id = 1");
    if (!statement.step())
        throw DrevanError::database("Stored timer settings are missing.");
    const RowReader row(statement.handle());
    const auto appearanceText = row.rawText(7);
    const auto appearance =
        appearanceText ? fromRawValue<AppearancePreference>(*appearanceText) : std::nullopt;
    if (!appearance)
        throw DrevanError::database("Stored appearance preference is invalid.");
    TimerSettings settings;
    settings.focusDurationSeconds = row.int64(0);
    settings.shortBreakDurationSeconds = row.int64(1);
    settings.longBreakDurationSeconds = row.int64(2);
    settings.longBreakCadence = row.int64(3);
    settings.stopAfterBreak = row.boolean(4);
    settings.menuBarCountdown = row.boolean(5);
    settings.launchAtLogin = row.boolean(6);
    settings.appearance = *appearance;
    settings.soundEnabled = row.boolean(8);
    settings.soundName = row.optionalText(9);
    settings.volume = row.real(10);
    return settings;
}

TimerSettings SQLiteStore::settings() {
    return withLock([&] { return loadSettings(); });
}

void SQLiteStore::updateSettings(const TimerSettings& proposed) {
    const TimerSettings settings = proposed.validated();
    writeTransaction([&] {
        runSQL(
            "UPDATE settings SET focus_duration_seconds = ?, short_break_duration_seconds = ?, "
            "long_break_duration_seconds = ?, long_break_cadence = ?, stop_after_break = ?, "
            "menu_bar_countdown = ?, launch_at_login = ?, appearance = ?, sound_enabled = ?, sound_name = ?, "
            "volume = ? WHERE singleton_id = 1",
            {Value::int64(settings.focusDurationSeconds), Value::int64(settings.shortBreakDurationSeconds),
             Value::int64(settings.longBreakDurationSeconds), Value::int64(settings.longBreakCadence),
             Value::boolean(settings.stopAfterBreak), Value::boolean(settings.menuBarCountdown),
             Value::boolean(settings.launchAtLogin), Value::text(std::string(rawValue(settings.appearance))),
             Value::boolean(settings.soundEnabled), Value::optionalText(settings.soundName),
             Value::real(settings.volume)});
        // An update that reaches no row has stored nothing; saying so beats reporting success.
        if (changedRows() == 0)
            throw DrevanError::database("Stored timer settings are missing.");
    });
}

// ---- Sessions ----

SessionRecord SQLiteStore::decodeSession(const RowReader& row) {
    const auto id = row.uuid(0);
    const auto timerId = row.uuid(1);
    const auto phaseText = row.rawText(2);
    const auto phase = phaseText ? fromRawValue<TimerPhase>(*phaseText) : std::nullopt;
    const auto statusText = row.rawText(7);
    const auto status = statusText ? fromRawValue<SessionStatus>(*statusText) : std::nullopt;
    if (!id || !timerId || !phase || !status)
        throw DrevanError::database("Stored session contains invalid enum or identifier data.");
    SessionRecord session;
    session.id = *id;
    session.timerId = *timerId;
    session.phase = *phase;
    session.startedAt = row.real(3);
    session.endedAt = row.real(4);
    session.plannedDurationSeconds = row.int64(5);
    session.actualDurationSeconds = row.int64(6);
    session.status = *status;
    session.projectLabel = row.optionalText(8);
    session.createdAt = row.real(9);
    session.goalID = row.uuid(10);
    session.goalTitle = row.optionalText(11);
    session.projectID = row.uuid(12);
    return session;
}

std::optional<SessionRecord> SQLiteStore::session(const UUID& id) {
    return withLock([&] {
        return readRow<SessionRecord>(std::string("SELECT ") + sessionColumns + " FROM sessions WHERE id = ?",
                                      {Value::uuid(id)}, decodeSession);
    });
}

std::vector<SessionRecord> SQLiteStore::sessions(const SessionQuery& proposed) {
    const SessionQuery query = proposed.validated(maximumSessionPage);
    // The statement is built only from fixed fragments; every value the caller passed is bound.
    std::vector<std::string> conditions;
    std::vector<DatabaseValue> values;
    if (query.from) {
        conditions.emplace_back("started_at >= ?");
        values.push_back(Value::real(*query.from));
    }
    if (query.to) {
        conditions.emplace_back("started_at < ?");
        values.push_back(Value::real(*query.to));
    }
    if (query.phase) {
        conditions.emplace_back("phase = ?");
        values.push_back(Value::text(std::string(rawValue(*query.phase))));
    }
    if (query.status) {
        conditions.emplace_back("status = ?");
        values.push_back(Value::text(std::string(rawValue(*query.status))));
    }
    if (query.projectLabel) {
        conditions.emplace_back("project_label = ?");
        values.push_back(Value::text(*query.projectLabel));
    }
    const std::string direction = query.sort == SessionSort::oldestFirst ? "ASC" : "DESC";
    const std::string order = " ORDER BY started_at " + direction + ", id " + direction;
    // The page is chosen over row ids alone and only its rows are read in full: the skipped rows of a deep
    // offset then cost an index step each instead of a whole row through the sorter. Same rows, same order.
    std::string sql =
        std::string("SELECT ") + sessionColumns + " FROM sessions WHERE rowid IN (SELECT rowid FROM sessions";
    for (std::size_t i = 0; i < conditions.size(); ++i)
        sql += (i == 0 ? " WHERE " : " AND ") + conditions[i];
    sql += order + " LIMIT ? OFFSET ?)" + order;
    values.push_back(Value::int64(query.limit));
    values.push_back(Value::int64(query.offset));
    return withLock([&] { return readRows<SessionRecord>(sql, values, decodeSession); });
}

// The history is read in table order and put in order here, which spares the engine a lookup and a sort
// step per row. The order is the engine's own for "ORDER BY started_at ASC,id ASC": start as a number, then
// the id text byte for byte. For ids stored as lower-case text that text order is the order of the
// identifiers' bytes; should any row be stored otherwise, the engine orders the rows itself.
std::vector<SessionRecord> SQLiteStore::sessionSnapshot() {
    bool inMemoryOrder = true;
    auto sessions = readRows<SessionRecord>(std::string("SELECT ") + sessionColumns + " FROM sessions", {},
                                            [&](const RowReader& row) {
                                                if (inMemoryOrder && !ordersLikeTheEngine(row))
                                                    inMemoryOrder = false;
                                                return decodeSession(row);
                                            });
    if (!inMemoryOrder)
        return readRows<SessionRecord>(std::string("SELECT ") + sessionColumns +
                                           " FROM sessions ORDER BY started_at ASC,id ASC",
                                       {}, decodeSession);
    sortIntoSnapshotOrder(sessions);
    return sessions;
}

void SQLiteStore::sortIntoSnapshotOrder(std::vector<SessionRecord>& sessions) noexcept {
    if (!std::is_sorted(sessions.begin(), sessions.end(), inSnapshotOrder))
        std::sort(sessions.begin(), sessions.end(), inSnapshotOrder);
}

std::vector<SessionRecord> SQLiteStore::allSessions() {
    return readTransaction([&] { return sessionSnapshot(); });
}

SQLiteStore::HistoryMark SQLiteStore::historyMark(const HistoryMark* previous) {
    const auto integer = [](const RowReader& row) { return row.int64(0); };
    HistoryMark mark = countersMark();
    // No other connection committed, the schema stands and this one touched no session in a way it could
    // miss: the count and the last row are the ones read before, and counting 50,000 rows again is waste.
    if (previous && previous->usable && previous->dataVersion == mark.dataVersion &&
        previous->schemaVersion == mark.schemaVersion && previous->rewrites == mark.rewrites &&
        previous->writes == mark.writes && previous->unseenChanges == mark.unseenChanges)
        return *previous;
    try {
        mark.maxRowID = readRow<std::int64_t>("SELECT MAX(rowid) FROM sessions", {}, integer).value_or(0);
        mark.count = readRow<std::int64_t>("SELECT COUNT(*) FROM sessions", {}, integer).value_or(0);
        if (mark.maxRowID > 0)
            mark.lastID =
                readRow<std::string>("SELECT id FROM sessions WHERE rowid=?", {Value::int64(mark.maxRowID)},
                                     [](const RowReader& row) { return row.text(0); });
    } catch (const DrevanError&) {
        // A table whose rows cannot be told apart by rowid (altered by other means) is only ever read whole.
        mark.usable = false;
    }
    return mark;
}

bool SQLiteStore::onlyAddedSince(const HistoryMark& since, const HistoryMark& now) {
    // Rows are only ever appended with a larger rowid; any other change (an update or delete here, a new
    // schema, rows gone or replaced) needs the whole table read again.
    if (!now.usable || !since.usable || now.schemaVersion != since.schemaVersion ||
        now.rewrites != since.rewrites || now.maxRowID < since.maxRowID || now.count < since.count)
        return false;
    // Another process committed without adding a session: it may have changed one, which only a whole read
    // shows.
    if (now.dataVersion != since.dataVersion && now.maxRowID == since.maxRowID)
        return false;
    if (since.maxRowID == 0)
        return since.count == 0;
    if (since.maxRowID == now.maxRowID)
        return now.lastID == since.lastID && now.count == since.count;
    // The last row seen must still be the one it was: a cleared table refilled past it has other ids.
    const auto stored =
        readRow<std::string>("SELECT id FROM sessions WHERE rowid=?", {Value::int64(since.maxRowID)},
                             [](const RowReader& row) { return row.text(0); });
    return stored == since.lastID;
}

// Inside a transaction.
bool SQLiteStore::unchangedUpTo(const HistoryMark& since) {
    std::int64_t count = 0;
    std::uint64_t checksum = 0;
    forEachRow("SELECT " + sessionChecksumColumns() + " FROM sessions WHERE rowid<=?",
               {Value::int64(since.maxRowID)}, [&](const RowReader& row) {
                   ++count;
                   checksum += sessionRowChecksum(row);
               });
    return count == since.count && checksum == since.checksum;
}

// Inside a transaction.
std::optional<SQLiteStore::HistoryRead> SQLiteStore::addedRows(const HistoryMark& since, HistoryMark now,
                                                               OtherCommits otherCommits) {
    if (!since.inMemoryOrder)
        return std::nullopt;
    // Another connection committed: its rows may be new, or old ones changed, which only their checksum
    // tells. Its data version stays in the mark unless they were looked into, so the holder still sees them.
    if (otherCommits == OtherCommits::assumed || now.dataVersion != since.dataVersion) {
        HistoryMark seenHere = now;
        seenHere.dataVersion = since.dataVersion;
        if (!onlyAddedSince(since, seenHere))
            return std::nullopt;
        if (otherCommits == OtherCommits::leftToHolder)
            now.dataVersion = since.dataVersion;
        else if (!unchangedUpTo(since))
            return std::nullopt;
    } else if (!onlyAddedSince(since, now)) {
        return std::nullopt;
    }
    HistoryRead read;
    read.mark = std::move(now);
    read.mark.checksum = since.checksum;
    bool inOrder = true;
    forEachRow("SELECT " + sessionChecksumColumns() + " FROM sessions WHERE rowid>? ORDER BY rowid",
               {Value::int64(since.maxRowID)}, [&](const RowReader& row) {
                   if (inOrder && !ordersLikeTheEngine(row))
                       inOrder = false;
                   read.mark.checksum += sessionRowChecksum(row);
                   read.sessions.push_back(decodeSession(row));
               });
    if (!inOrder || since.count + static_cast<std::int64_t>(read.sessions.size()) != read.mark.count)
        return std::nullopt;
    sortIntoSnapshotOrder(read.sessions);
    read.complete = false;
    return read;
}

// Inside a transaction.
SQLiteStore::HistoryRead SQLiteStore::wholeHistory(HistoryMark now, const HistoryMark* held) {
    HistoryRead read;
    read.mark = std::move(now);
    read.mark.checksum = 0;
    bool inMemoryOrder = true;
    // The rows a held mark covers, summed in the same pass: whether they are as they were.
    std::int64_t heldRows = 0;
    std::uint64_t heldChecksum = 0;
    read.sessions = readRows<SessionRecord>(
        "SELECT " + sessionChecksumColumns() + " FROM sessions", {}, [&](const RowReader& row) {
            if (inMemoryOrder && !ordersLikeTheEngine(row))
                inMemoryOrder = false;
            const std::uint64_t checksum = sessionRowChecksum(row);
            read.mark.checksum += checksum;
            if (held && row.int64(kChecksumColumns - 1) <= held->maxRowID) {
                ++heldRows;
                heldChecksum += checksum;
            }
            return decodeSession(row);
        });
    read.heldRowsChanged = held && (heldRows != held->count || heldChecksum != held->checksum);
    if (inMemoryOrder) {
        sortIntoSnapshotOrder(read.sessions);
    } else {
        read.sessions = readRows<SessionRecord>(std::string("SELECT ") + sessionColumns +
                                                    " FROM sessions ORDER BY started_at ASC,id ASC",
                                                {}, decodeSession);
    }
    read.mark.inMemoryOrder = inMemoryOrder;
    read.complete = true;
    return read;
}

SQLiteStore::HistoryRead SQLiteStore::sessionsSince(const std::optional<HistoryMark>& since) {
    return readTransaction([&] {
        HistoryMark now = historyMark(since ? &*since : nullptr);
        if (since)
            if (auto added = addedRows(*since, now, OtherCommits::checked))
                return std::move(*added);
        return wholeHistory(std::move(now));
    });
}

SQLiteStore::HistoryRead SQLiteStore::sessionsAfter(const HistoryMark& held) {
    return readTransaction([&] {
        HistoryMark now = historyMark();
        // The held mark's counters are another connection's: only the table's position and its rows are
        // compared, as after another connection's commits.
        HistoryMark since = now;
        since.maxRowID = held.maxRowID;
        since.count = held.count;
        since.lastID = held.lastID;
        since.checksum = held.checksum;
        since.inMemoryOrder = held.inMemoryOrder;
        since.usable = held.usable;
        if (auto added = addedRows(since, now, OtherCommits::assumed))
            return std::move(*added);
        return wholeHistory(std::move(now), &since);
    });
}

std::optional<SQLiteStore::HistoryRead> SQLiteStore::sessionsAddedSince(const HistoryMark& since) {
    return readTransaction([&] { return addedRows(since, historyMark(&since), OtherCommits::leftToHolder); });
}

std::uint64_t SQLiteStore::sessionChecksum(const UUID& id) {
    return readRow<std::uint64_t>("SELECT " + sessionChecksumColumns() + " FROM sessions WHERE id=?",
                                  {Value::uuid(id)}, sessionRowChecksum)
        .value_or(0);
}

std::optional<SQLiteStore::HistoryRead> SQLiteStore::sessionsChangedSince(const HistoryMark& since) {
    return readTransaction([&]() -> std::optional<HistoryRead> {
        HistoryMark now = historyMark(&since);
        if (now.rewrites == since.rewrites)
            return addedRows(since, std::move(now), OtherCommits::leftToHolder);
        // Nothing but this connection's logged rewrites, one row each, of rows it kept: no row added or gone,
        // no other commit, nothing the row callback missed.
        if (!since.usable || !now.usable || !since.inMemoryOrder || now.dataVersion != since.dataVersion ||
            now.schemaVersion != since.schemaVersion || now.unseenChanges != since.unseenChanges ||
            now.maxRowID != since.maxRowID || now.count != since.count || now.lastID != since.lastID ||
            now.rewrites < since.rewrites || now.writes - since.writes != now.rewrites - since.rewrites)
            return std::nullopt;
        HistoryRead read;
        read.complete = false;
        read.mark = std::move(now);
        read.mark.checksum = since.checksum;
        read.mark.inMemoryOrder = since.inMemoryOrder;
        const auto logged = loggedRewrites(since.rewrites, read.mark.rewrites);
        if (!logged)
            return std::nullopt;
        for (const SessionRewrite* rewrite : *logged) {
            // Its place in the history is its start and id, which a change of goal leaves.
            if (rewrite->before.id != rewrite->after.id ||
                rewrite->before.startedAt != rewrite->after.startedAt)
                return std::nullopt;
            read.mark.checksum += rewrite->checksumAfter - rewrite->checksumBefore;
            std::erase_if(read.rewritten, [&](const SessionRecord& s) { return s.id == rewrite->after.id; });
            read.rewritten.push_back(rewrite->after);
        }
        return read;
    });
}

std::optional<std::vector<const SQLiteStore::SessionRewrite*>>
SQLiteStore::loggedRewrites(std::uint64_t since, std::uint64_t now) const {
    std::vector<const SessionRewrite*> logged;
    for (std::uint64_t rewrite = since + 1; rewrite <= now; ++rewrite) {
        const auto at = std::find_if(rewriteLog_.begin(), rewriteLog_.end(),
                                     [rewrite](const SessionRewrite& r) { return r.rewrites == rewrite; });
        if (at == rewriteLog_.end())
            return std::nullopt;
        logged.push_back(&*at);
    }
    return logged;
}

SQLiteStore::HistoryMark SQLiteStore::countersMark() {
    HistoryMark mark;
    const ChangeStamp stamp = changeStamp();
    mark.dataVersion = stamp.dataVersion;
    mark.schemaVersion = stamp.schemaVersion;
    mark.rewrites = sessionRewrites_;
    mark.writes = sessionWrites_;
    mark.unseenChanges = stamp.unseenChanges;
    return mark;
}

SQLiteStore::HistoryMark SQLiteStore::historyStamp() {
    return withLock([&] { return countersMark(); });
}

SQLiteStore::HistoryMark SQLiteStore::adoptedMark(const HistoryMark& before, const HistoryMark& otherRead) {
    HistoryMark mark = before;
    mark.maxRowID = otherRead.maxRowID;
    mark.count = otherRead.count;
    mark.lastID = otherRead.lastID;
    mark.checksum = otherRead.checksum;
    mark.inMemoryOrder = otherRead.inMemoryOrder;
    mark.usable = before.usable && otherRead.usable;
    return mark;
}

SQLiteStore::RecentRead SQLiteStore::sessionsStartedSince(Instant from) {
    return readTransaction([&] {
        RecentRead read;
        read.mark = historyMark();
        // The start index gives the rows in start order; equal starts are rare and few, so ordering them by
        // id costs next to nothing.
        read.sessions = readRows<SessionRecord>(std::string("SELECT ") + sessionColumns +
                                                    " FROM sessions WHERE started_at>=? "
                                                    "ORDER BY started_at ASC,id ASC",
                                                {Value::real(from)}, decodeSession);
        return read;
    });
}

// ---- Exports ----

std::string SQLiteStore::exportJSON() {
    return SessionExporter::json(allSessions(), true);
}

std::string SQLiteStore::exportCSV() {
    return SessionExporter::csv(allSessions());
}

std::string SQLiteStore::exportJSON(const SessionQuery& query) {
    return SessionExporter::json(sessions(query), true);
}

std::string SQLiteStore::exportCSV(const SessionQuery& query) {
    return SessionExporter::csv(sessions(query));
}

// ---- Project labels ----

std::string SQLiteStore::normalizeProjectLabel(std::string_view label) {
    std::string trimmed = text::trimWhiteSpace(label);
    if (trimmed.empty())
        throw DrevanError::invalidProjectLabel("Project label cannot be empty.");
    const auto clusters = text::graphemeClusters(trimmed);
    if (clusters.size() > kMaximumLabelCharacters)
        throw DrevanError::invalidProjectLabel("Project label cannot exceed 48 characters.");
    for (const auto cluster : clusters)
        if (isRefusedLabelCharacter(cluster))
            throw DrevanError::invalidProjectLabel("Project label contains unsupported control characters.");
    return trimmed;
}

std::vector<ProjectLabel> SQLiteStore::recentProjectLabels(std::int64_t limit) {
    if (limit < 1 || limit > kMaximumLabelListing)
        throw DrevanError::invalidQuery("Project-label limit must be between 1 and 100.");
    return withLock([&] {
        return readRows<ProjectLabel>("SELECT name, created_at, last_used_at FROM project_labels ORDER BY "
                                      "last_used_at DESC, name COLLATE "
                                      "NOCASE ASC LIMIT ?",
                                      {Value::int64(limit)}, [](const RowReader& row) {
                                          return ProjectLabel{row.text(0), row.real(1), row.real(2)};
                                      });
    });
}

void SQLiteStore::upsertProjectLabel(const std::string& normalizedName, Instant at) {
    runSQL("INSERT INTO project_labels(name, created_at, last_used_at) VALUES (?, ?, ?) ON CONFLICT(name) DO "
           "UPDATE "
           "SET last_used_at=excluded.last_used_at",
           {Value::text(normalizedName), Value::real(at), Value::real(at)});
}

ProjectLabel SQLiteStore::saveProjectLabel(std::string_view label, Instant at) {
    const std::string name = normalizeProjectLabel(label);
    writeTransaction([&] { upsertProjectLabel(name, at); });
    for (auto& stored : recentProjectLabels(kMaximumLabelListing))
        if (text::equalIgnoringCaseAndDiacritics(stored.name, name))
            return std::move(stored);
    throw DrevanError::database("Saved project label could not be read back.");
}

void SQLiteStore::deleteProjectLabel(std::string_view label) {
    const std::string name = normalizeProjectLabel(label);
    writeTransaction([&] { runSQL("DELETE FROM project_labels WHERE name = ?", {Value::text(name)}); });
}

// ---- History ----

void SQLiteStore::clearHistory() {
    writeTransaction([&] {
        execute(
            "DELETE FROM sessions; DELETE FROM earned_achievements; DELETE FROM feedback_state; DELETE FROM "
            "rank_state; DELETE FROM rank_processed_sessions; DELETE FROM weekly_target_records; DELETE FROM "
            "daily_goal_credits; DELETE FROM daily_goal_days; DELETE FROM daily_goal_changes; UPDATE "
            "daily_goal_settings SET observed_at=NULL;");
    });
}

} // namespace drevan
