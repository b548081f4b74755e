/*
 * Works out, stores and reports a focus rank from the session history kept in SQLite. evaluateRank
 * reads the single rank_state payload. On the first run it seeds the rank from the seven-day
 * credited window ending at `at`, and marks every session ended by then as processed. Later runs
 * replay only unmarked sessions, interleaved with the local midnights passed since the stored
 * instant: sessions can promote, and closed days can demote. replayedSessionIDs keeps the
 * processed ids sorted in the progress cache and extends the list in place when the table has only
 * grown. progressionTimeZone picks the zone of the first run, and rankWindowSeconds supplies the
 * credited seconds behind every rank decision.
 */
#include "DrevanCore/Progress/RankEvaluation.h"

#include "DrevanCore/Model/DrevanError.h"
#include "DrevanCore/Progress/ProgressCache.h"
#include "DrevanCore/Progress/ReportCalendar.h"
#include "DrevanCore/Progress/ReportingService.h"
#include "DrevanCore/Store/ReusableStatement.h"

#include <algorithm>
#include <string>
#include <vector>

namespace drevan {

namespace {

using Value = SQLiteStore::DatabaseValue;

// A missing row is what marks an evaluation as the first run.
constexpr const char* kReadState = "SELECT payload FROM rank_state WHERE singleton_id=1";
// OR IGNORE makes marking an already processed session a no-op rather than an error.
constexpr const char* kMarkProcessed = "INSERT OR IGNORE INTO rank_processed_sessions(session_id) VALUES(?)";

// Replayed ids match only the lower-case text this evaluation writes, so an id with an upper-case digit
// names no session.
std::optional<UUID> replayedSessionID(std::string_view text) {
    if (std::any_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'F'; }))
        return std::nullopt;
    return UUID::parse(text);
}

// One instant to judge the rank at: either a session's end (never earlier than the stored
// evaluation instant) or a local midnight that closes a day.
struct Event final {
    Instant date = 0;
    const SessionRecord* session = nullptr; // absent for a day close
};

// Reaching a rank reveals it and every rank below it.
void discoverUpTo(std::int64_t top, PersistedRank& state) {
    // Inclusive of `top`: a top of 2 inserts 0, 1 and 2.
    for (std::int64_t index = 0; index <= top; ++index)
        state.discovered.insert(index);
}

} // namespace

double rankWindowSeconds(const SessionTimeline& sessions, Instant endingAt, ReportCalendar& calendar,
                         bool closedDay) {
    // A closed day's `endingAt` is a midnight, so seven days back spans seven whole days;
    // otherwise six days back plus today up to `endingAt`.
    const auto start = calendar.startOfDayMoved(endingAt, closedDay ? -7 : -6);
    // A window the calendar cannot place credits nothing.
    if (!start)
        return 0;
    // Passing `endingAt` as the ended-by bound leaves out sessions still running at that instant.
    return ReportingService::creditedSeconds(sessions.candidates(*start, endingAt), *start, endingAt,
                                             endingAt, calendar);
}

const std::vector<UUID>& SQLiteStore::replayedSessionIDs() {
    // The history is read first in every evaluation, so the cache is usually there already.
    ProgressCache& cache = progressCache_ ? *progressCache_ : creditedHistory();
    // Equal stamps mean no store change and no replayed write since the list was last read.
    const ProgressCache::Stamp stamp{changeStamp(), replayedWrites_};
    const auto integer = [](const RowReader& row) { return row.int64(0); };
    if (cache.replayedLoaded && cache.replayedStamp == stamp)
        return cache.replayed;
    // Cleared before any read, so a read that throws leaves the cache unstamped and the next call
    // checks again.
    cache.replayedStamp.reset();
    const std::int64_t maxRowID =
        readRow<std::int64_t>("SELECT MAX(rowid) FROM rank_processed_sessions", {}, integer).value_or(0);
    const std::int64_t rows =
        readRow<std::int64_t>("SELECT COUNT(*) FROM rank_processed_sessions", {}, integer).value_or(0);
    // Rows are only added, with growing rowids, or all deleted with the rank state: the rows after the last
    // one read are all that is new when the count agrees.
    const bool grown =
        cache.replayedLoaded && maxRowID >= cache.replayedMaxRowID && rows >= cache.replayedRows;
    // Nothing was added or deleted: the cached list still holds, and only its stamp is renewed.
    if (grown && maxRowID == cache.replayedMaxRowID && rows == cache.replayedRows) {
        cache.replayedStamp = stamp;
        return cache.replayed;
    }
    std::vector<UUID> added;
    std::int64_t read = 0;
    const auto collect = [&](const RowReader& row) {
        ++read;
        // Read as every text is (up to its first NUL); only the lower-case text the evaluation writes can
        // match a session's id.
        if (const auto text = row.rawText(0)) {
            if (auto id = replayedSessionID(*text))
                added.push_back(*id);
        }
    };
    if (grown) {
        forEachRow("SELECT session_id FROM rank_processed_sessions WHERE rowid>?",
                   {Value::int64(cache.replayedMaxRowID)}, collect);
        // The new rows plus the old count must give the current count. For example, 10 cached
        // rows, a count of 12 and 2 rows read merge; any shortfall means deletions, so everything
        // is read again.
        if (cache.replayedRows + read == rows) {
            std::sort(added.begin(), added.end());
            // Sorting the new ids and merging them keeps the whole list sorted for the binary
            // searches in evaluateRank.
            const auto middle = cache.replayed.insert(cache.replayed.end(), added.begin(), added.end());
            std::inplace_merge(cache.replayed.begin(), middle, cache.replayed.end());
            cache.replayedMaxRowID = maxRowID;
            cache.replayedRows = rows;
            cache.replayedStamp = stamp;
            return cache.replayed;
        }
        added.clear();
        read = 0;
    }
    // One allocation however long the history.
    added.reserve(static_cast<std::size_t>(std::max<std::int64_t>(rows, 0)));
    forEachRow("SELECT session_id FROM rank_processed_sessions", {}, collect);
    std::sort(added.begin(), added.end());
    cache.replayed = std::move(added);
    cache.replayedMaxRowID = maxRowID;
    // The rows actually read, so a later count comparison matches what the list holds.
    cache.replayedRows = read;
    cache.replayedLoaded = true;
    cache.replayedStamp = stamp;
    // A new epoch makes any unreplayed list built against the old ids stale.
    ++cache.replayedEpoch;
    return cache.replayed;
}

TimeZone SQLiteStore::progressionTimeZone(const TimeZone& preferred) {
    if (const auto payload =
            readRow<std::string>(kReadState, {}, [](const RowReader& row) { return row.text(0); })) {
        const PersistedRank state = PersistedRank::decode(*payload);
        if (auto zone = TimeZone::named(state.timeZoneID))
            return *zone;
        // A stored zone that no longer resolves is an error; falling back here would move the
        // midnights of a state already evaluated.
        throw DrevanError::database("Invalid progression timezone.");
    }
    const auto recorded =
        readRow<std::string>("SELECT time_zone FROM weekly_target_records ORDER BY week_start LIMIT 1", {},
                             [](const RowReader& row) { return row.text(0); });
    // An unknown recorded zone falls through to the caller's preference.
    if (recorded) {
        if (auto zone = TimeZone::named(*recorded))
            return *zone;
    }
    return preferred;
}

SQLiteStore::RankEvaluation SQLiteStore::evaluateRank(const std::vector<SessionRecord>& sessions,
                                                      const SessionTimeline& timeline,
                                                      const TimeZone& timeZone, Instant at) {
    const auto& ladder = FocusRank::allCases();
    const auto payload =
        readRow<std::string>(kReadState, {}, [](const RowReader& row) { return row.text(0); });

    PersistedRank state;
    std::optional<TimeZone> zone;
    const bool firstRun = !payload;
    if (firstRun) {
        zone = progressionTimeZone(timeZone);
        ReportCalendar windows(*zone);
        const std::int64_t initial =
            FocusRank::supported(rankWindowSeconds(timeline, at, windows, false)).index;
        state.timeZoneID = zone->identifier();
        state.evaluatedThrough = at;
        state.current = initial;
        state.highest = initial;
        discoverUpTo(initial, state);
        // One statement marks the whole history: a first evaluation may replay years of it.
        ReusableStatement marker(*this, kMarkProcessed);
        for (const SessionRecord& session : sessions) {
            // Sessions ending after `at` stay unmarked, so a later evaluation replays them.
            if (session.endedAt <= at)
                marker.run({Value::uuid(session.id)});
        }
    } else {
        state = PersistedRank::decode(*payload);
        // An instant the calendar cannot place would leave no midnight to replay, or endlessly many.
        if (!state.isValid() || !isSupportedInstant(state.evaluatedThrough))
            throw DrevanError::database(std::string(kInvalidRankStateMessage));
        zone = TimeZone::named(state.timeZoneID);
    }

    const Instant storedThrough = state.evaluatedThrough;
    // The evaluated instant never moves back: an `at` before the stored one keeps the stored one.
    const Instant through = std::max(storedThrough, at);

    if (!firstRun) {
        const std::vector<UUID>& processed = replayedSessionIDs();
        // Looking every session up again costs more than the rest of an evaluation: when the history in
        // memory is the one of the last look-up, only the sessions unreplayed then are looked up.
        ProgressCache* cache =
            progressCache_ && &progressCache_->sessions == &sessions ? progressCache_.get() : nullptr;
        std::vector<SessionRecord> unreplayed;
        const auto unseen = [&](const SessionRecord& session) {
            if (!std::binary_search(processed.begin(), processed.end(), session.id))
                unreplayed.push_back(session);
        };
        // The earlier unreplayed list is reused only while both the history generation and the
        // replayed epoch are unchanged. It is still filtered against the processed ids, which may
        // have grown.
        if (cache && cache->unreplayed && cache->unreplayed->generation == cache->generation &&
            cache->unreplayed->epoch == cache->replayedEpoch) {
            for (const SessionRecord& session : cache->unreplayed->sessions)
                unseen(session);
        } else {
            for (const SessionRecord& session : sessions)
                unseen(session);
        }
        std::vector<const SessionRecord*> fresh;
        for (const SessionRecord& session : unreplayed) {
            // Sessions ending after `through` wait for a later evaluation.
            if (session.endedAt <= through)
                fresh.push_back(&session);
        }
        // Stable, so sessions with equal ends keep the order they had in the history.
        std::stable_sort(fresh.begin(), fresh.end(), [](const SessionRecord* a, const SessionRecord* b) {
            return a->endedAt < b->endedAt;
        });

        // Sessions in end order and midnights in time order, merged; a session goes before a midnight at
        // the same instant.
        std::vector<Event> events;
        events.reserve(fresh.size());
        ReportCalendar calendar(*zone);
        std::vector<Instant> midnights;
        // Each day end from the stored instant's day up to `through`; the walk stops where the
        // calendar cannot place a day.
        for (auto day = calendar.day(storedThrough); day && day->end <= through; day = calendar.day(day->end))
            midnights.push_back(day->end);
        std::size_t m = 0;
        for (const SessionRecord* session : fresh) {
            // A session that ended before the stored instant, for instance one recorded late, is
            // judged at that instant.
            const Instant date = std::max(storedThrough, session->endedAt);
            // Strictly earlier midnights only, so a session ending exactly at a midnight is judged
            // before that day closes.
            while (m < midnights.size() && midnights[m] < date)
                events.push_back(Event{midnights[m++], nullptr});
            events.push_back(Event{date, session});
        }
        while (m < midnights.size())
            events.push_back(Event{midnights[m++], nullptr});

        // Prepared only once a session needs marking; a run with only midnights compiles no
        // statement.
        std::optional<ReusableStatement> marker;
        for (const Event& event : events) {
            const bool closedDay = event.session == nullptr;
            const std::int64_t supported =
                FocusRank::supported(rankWindowSeconds(timeline, event.date, calendar, closedDay)).index;
            if (!closedDay) {
                // Promotion happens only at a session's end, and it clears any run of days below
                // the rank.
                if (supported > state.current) {
                    if (state.demotedFrom) {
                        // A demoted rank climbing while still under the highest counts as a
                        // regained rank.
                        if (state.current < state.highest && state.current < supported)
                            state.regainedRank = true;
                        // Reaching the highest again ends the demotion.
                        if (state.highest >= 1 && supported >= state.highest) {
                            state.regainedHighest = true;
                            state.demotedFrom.reset();
                        }
                    }
                    state.current = supported;
                    state.highest = std::max(state.highest, supported);
                    discoverUpTo(supported, state);
                    state.belowDays = 0;
                } else if (supported == state.current) {
                    state.belowDays = 0;
                }
                if (!marker)
                    marker.emplace(*this, kMarkProcessed);
                marker->run({Value::uuid(event.session->id)});
            } else if (supported < state.current) {
                state.belowDays += 1;
                // For example, with a current rank of 4, three closed days in a row supporting 2
                // set current to 2 and demotedFrom to 4.
                if (state.belowDays >= 3) {
                    state.demotedFrom = std::max(state.demotedFrom.value_or(0), state.current);
                    state.current = supported;
                    state.belowDays = 0;
                    // The feedback row follows the rank only when it is demoted.
                    runSQL("UPDATE feedback_state SET value=? WHERE id='rank'",
                           {Value::text(std::to_string(supported))});
                }
            } else {
                // A closed day at or above the rank breaks the run of days below it.
                state.belowDays = 0;
            }
        }
        // Kept for the next evaluation, which then looks up only these sessions.
        if (cache)
            cache->unreplayed =
                ProgressCache::Unreplayed{cache->generation, cache->replayedEpoch, std::move(unreplayed)};
    }

    state.evaluatedThrough = through;
    const std::string text = state.encoded();
    // The row is written only when the encoded state changed, which spares a write and a change to
    // the store's stamp.
    if (firstRun || text != *payload)
        runSQL("INSERT OR REPLACE INTO rank_state(singleton_id,payload) VALUES(1,?)", {Value::text(text)});

    RankProgress progress;
    progress.currentRank = ladder[static_cast<std::size_t>(state.current)];
    progress.highestRank = ladder[static_cast<std::size_t>(state.highest)];
    for (auto index : state.discovered)
        progress.discoveredRankIDs.insert(ladder[static_cast<std::size_t>(index)].id);
    ReportCalendar windows(*zone);
    // 420 is seven days times sixty seconds, turning the window's seconds into minutes per day.
    progress.dailyAverageMinutes = rankWindowSeconds(timeline, through, windows, false) / 420.0;
    progress.timeZoneID = state.timeZoneID;
    return RankEvaluation{std::move(progress), std::move(state)};
}

} // namespace drevan
