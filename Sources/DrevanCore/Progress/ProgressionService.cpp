#include "DrevanCore/Model/DrevanError.h"
#include "DrevanCore/Progress/AchievementCatalogue.h"
#include "DrevanCore/Progress/ProgressCache.h"
#include "DrevanCore/Progress/ProgressModels.h"
#include "DrevanCore/Progress/RankEvaluation.h"
#include "DrevanCore/Progress/ReportCalendar.h"
#include "DrevanCore/Progress/ReportingService.h"
#include "DrevanCore/Store/SQLiteStore.h"
#include "DrevanCore/Store/SessionChecksum.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace drevan {

namespace {

using Value = SQLiteStore::DatabaseValue;

struct OpenWeek final {
    Instant weekStart = 0;
    std::string timeZone;
    double targetHours = 0;
};

// The stored "rank" value read as a whole decimal number, as the platform parses one: an optional sign and
// digits, nothing else; anything else counts as 0.
std::int64_t parsedIndex(const std::string& text) {
    std::string_view digits(text);
    // One sign at most: "+-1" is no number.
    if (digits.size() > 1 && digits.front() == '+' && digits[1] != '-')
        digits.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty())
        return 0;
    return value;
}

// The zone the rank was evaluated in, which weekly figures follow.
TimeZone rankZone(const RankProgress& rank) {
    auto zone = TimeZone::named(rank.timeZoneID);
    if (!zone)
        throw DrevanError::database("Invalid progression timezone.");
    return std::move(*zone);
}

// Records `hours` as the target of `week` in the pinned `zone`; an already met week keeps its target.
void storeWeeklyTarget(SQLiteStore& store, double hours, const DateInterval& week, const TimeZone& zone) {
    store.runSQL("INSERT INTO weekly_target_records(week_start,time_zone,target_hours) VALUES(?,?,?) "
                 "ON CONFLICT(week_start) DO UPDATE SET target_hours=excluded.target_hours "
                 "WHERE weekly_target_records.achieved_at IS NULL",
                 {Value::real(week.start), Value::text(zone.identifier()), Value::real(hours)});
}

// A credited session from a row that starts with id, started_at, ended_at, planned_duration_seconds and
// project_id.
SessionRecord creditedSession(const RowReader& row) {
    const auto id = row.uuid(0);
    if (!id)
        throw DrevanError::database("Stored session contains invalid enum or identifier data.");
    SessionRecord session;
    session.id = *id;
    session.phase = TimerPhase::focus;
    session.status = SessionStatus::completed;
    session.startedAt = row.real(1);
    session.endedAt = row.real(2);
    session.plannedDurationSeconds = row.int64(3);
    session.projectID = row.uuid(4);
    return session;
}

// The credited sessions among a query's rows: the same filter reads the snapshot and what is added to it.
constexpr const char* kCreditedRows =
    "SELECT id,started_at,ended_at,planned_duration_seconds,project_id FROM sessions NOT INDEXED WHERE "
    "phase='focus' AND status='completed' AND planned_duration_seconds>=1";

} // namespace

std::vector<SessionRecord> SQLiteStore::creditedSessionSnapshot() {
    // The credited sessions of the whole history in snapshot order (start, then id). This runs on every
    // reload over the whole history, so only the fields that count for progress are read (timer id, actual
    // length, label, creation and goal stay empty), and a plain scan of the table sorted here beats walking
    // an index and sorting the ties in the engine.
    std::vector<SessionRecord> sessions;
    // Room for every session up front: records are large, and regrowing the list would move them again.
    if (const auto count = readRow<std::int64_t>("SELECT COUNT(*) FROM sessions", {},
                                                 [](const RowReader& row) { return row.int64(0); }))
        sessions.reserve(static_cast<std::size_t>(std::max<std::int64_t>(*count, 0)));
    forEachRow(kCreditedRows, {}, [&](const RowReader& row) { sessions.push_back(creditedSession(row)); });
    sortIntoSnapshotOrder(sessions);
    return sessions;
}

void SQLiteStore::logRewrite(const SessionRecord& before, const SessionRecord& after,
                             std::uint64_t checksumBefore, std::uint64_t checksumAfter) {
    if (rewriteLog_.size() == kLoggedRewrites)
        rewriteLog_.erase(rewriteLog_.begin());
    rewriteLog_.push_back({sessionRewrites_, before, after, checksumBefore, checksumAfter});
}

bool SQLiteStore::takeLoggedRewrites(ProgressCache& cache, const HistoryMark& now) {
    const HistoryMark& since = cache.mark;
    // Nothing but this connection's logged rewrites since, one row each: no other commit, no row added or
    // gone, nothing the row callback missed.
    if (!since.usable || !now.usable || now.dataVersion != since.dataVersion ||
        now.schemaVersion != since.schemaVersion || now.unseenChanges != since.unseenChanges ||
        now.maxRowID != since.maxRowID || now.count != since.count || now.lastID != since.lastID ||
        now.rewrites <= since.rewrites || now.writes - since.writes != now.rewrites - since.rewrites)
        return false;
    const auto taken = loggedRewrites(since.rewrites, now.rewrites);
    if (!taken)
        return false;
    for (const SessionRewrite* rewrite : *taken) {
        const SessionRecord& was = rewrite->before;
        const SessionRecord& is = rewrite->after;
        const bool credited = was.creditedSeconds() > 0 && was.plannedDurationSeconds >= 1;
        if (credited != (is.creditedSeconds() > 0 && is.plannedDurationSeconds >= 1))
            return false;
        if (!credited)
            continue;
        // Only where the session stands in the history and what it credits are worked out from; a change of
        // its project alone leaves both.
        if (was.id != is.id || was.startedAt != is.startedAt || was.endedAt != is.endedAt ||
            was.plannedDurationSeconds != is.plannedDurationSeconds)
            return false;
        if (was.projectID == is.projectID)
            continue;
        const auto at = std::lower_bound(cache.sessions.begin(), cache.sessions.end(), is, inSnapshotOrder);
        if (at == cache.sessions.end() || at->id != is.id)
            return false;
        const auto position = static_cast<std::size_t>(at - cache.sessions.begin());
        // The running report and the walk take the move over where they can come out as a tally and a walk
        // from the start would; otherwise they start again.
        if (position < cache.tallied && !(cache.allTime && cache.allTime->moveProject(*at, is.projectID)))
            cache.allTime.reset();
        const std::optional<UUID> left = at->projectID;
        if (cache.checksum)
            *cache.checksum -= creditedChecksum(*at);
        at->projectID = is.projectID;
        if (cache.checksum)
            *cache.checksum += creditedChecksum(*at);
        if (position < cache.achievementWalk.walked) {
            std::vector<UUID> moved;
            for (const std::optional<UUID>& project : {left, is.projectID})
                if (project)
                    moved.push_back(*project);
            if (!AchievementCatalogue::retrace(cache.sessions, moved, cache.achievementWalk))
                cache.achievementWalk = {};
        }
        if (cache.unreplayed)
            for (SessionRecord& unreplayed : cache.unreplayed->sessions)
                if (unreplayed.id == is.id)
                    unreplayed.projectID = is.projectID;
        ++cache.generation;
        if (cache.unreplayed && cache.unreplayed->generation + 1 == cache.generation)
            cache.unreplayed->generation = cache.generation;
    }
    cache.mark = now;
    return true;
}

bool SQLiteStore::rereadCreditedSessions() noexcept {
    const std::lock_guard<std::recursive_mutex> guard(lock_);
    // Sessions read whole since another connection changed rows, or found right by a check, are the table's.
    if (!progressCache_ || progressCache_->takings == progressCache_->checkedTakings)
        return false;
    // A mark that cannot be built on: the next evaluation reads the credited sessions whole, keeping the
    // replayed ids, which are checked against their own table.
    progressCache_->mark.usable = false;
    return true;
}

std::optional<SQLiteStore::CreditedCheck> SQLiteStore::creditedRowsToCheck() noexcept {
    const std::lock_guard<std::recursive_mutex> guard(lock_);
    ProgressCache* cache = progressCache_.get();
    if (!cache || cache->takings == cache->checkedTakings || !cache->mark.usable)
        return std::nullopt;
    // A change this connection made since the last evaluation is not in the sessions held yet, but would be
    // in the table's rows.
    if (cache->mark.rewrites != sessionRewrites_ || cache->mark.unseenChanges != unseenChanges())
        return std::nullopt;
    if (!cache->checksum) {
        std::uint64_t sum = 0;
        for (const SessionRecord& session : cache->sessions)
            sum += creditedChecksum(session);
        cache->checksum = sum;
    }
    return CreditedCheck{
        {cache->mark.maxRowID, static_cast<std::int64_t>(cache->sessions.size()), *cache->checksum},
        cache->build,
        cache->takings,
        sessionRewrites_,
        unseenChanges()};
}

SQLiteStore::CreditedRows SQLiteStore::creditedRows(std::int64_t maxRowID) {
    return readTransaction([&] {
        CreditedRows rows{maxRowID, 0, 0};
        forEachRow(std::string(kCreditedRows) + " AND rowid<=?", {Value::int64(maxRowID)},
                   [&](const RowReader& row) {
                       ++rows.count;
                       rows.checksum += creditedChecksum(creditedSession(row));
                   });
        return rows;
    });
}

bool SQLiteStore::takeCreditedCheck(const CreditedCheck& check, const CreditedRows& found) noexcept {
    const std::lock_guard<std::recursive_mutex> guard(lock_);
    ProgressCache* cache = progressCache_.get();
    // Read whole since, or this connection changed rows while the check read them: it tells nothing.
    if (!cache || cache->build != check.build || sessionRewrites_ != check.rewrites ||
        unseenChanges() != check.unseenChanges)
        return false;
    if (found != check.held) {
        cache->mark.usable = false;
        return true;
    }
    cache->checkedTakings = std::max(cache->checkedTakings, check.takings);
    return false;
}

SQLiteStore::ProgressCache& SQLiteStore::creditedHistory() {
    ProgressCache* cache = progressCache_.get();
    HistoryMark now = historyMark(cache ? &cache->mark : nullptr);
    if (cache && takeLoggedRewrites(*cache, now))
        return *cache;
    // Rows another connection added are taken as additions alone: tarnwick's other programs only add
    // sessions. Checking here that none of the rows held changed with them would read every credited row on
    // the thread that draws, 40-70 ms at 50,000 sessions, for every run another program finishes; a check
    // elsewhere compares them with the table and has them read again when they changed
    // (`creditedRowsToCheck`).
    if (cache && onlyAddedSince(cache->mark, now)) {
        if (now.maxRowID == cache->mark.maxRowID) {
            cache->mark = now;
            return *cache;
        }
        const std::int64_t rows = readRow<std::int64_t>("SELECT COUNT(*) FROM sessions WHERE rowid>?",
                                                        {Value::int64(cache->mark.maxRowID)},
                                                        [](const RowReader& row) { return row.int64(0); })
                                      .value_or(0);
        std::vector<SessionRecord> added =
            readRows<SessionRecord>(std::string(kCreditedRows) + " AND rowid>?",
                                    {Value::int64(cache->mark.maxRowID)}, creditedSession);
        if (cache->mark.count + rows == now.count) {
            sortIntoSnapshotOrder(added);
            const bool unreplayedCurrent =
                cache->unreplayed && cache->unreplayed->generation == cache->generation;
            for (SessionRecord& session : added) {
                if (cache->checksum)
                    *cache->checksum += creditedChecksum(session);
                if (__builtin_add_overflow(cache->total, session.creditedSeconds(), &cache->total))
                    cache->total = std::numeric_limits<std::int64_t>::max();
                const auto at = std::upper_bound(cache->sessions.begin(), cache->sessions.end(), session,
                                                 inSnapshotOrder);
                // A session that lands before ones already tallied changes the order of the sums: the
                // running report starts again.
                const auto position = static_cast<std::size_t>(at - cache->sessions.begin());
                if (position < cache->tallied)
                    cache->allTime.reset();
                if (position < cache->achievementWalk.walked)
                    cache->achievementWalk = {};
                // Not yet looked up among the replayed ids, so unreplayed as far as the list knows.
                if (unreplayedCurrent) {
                    auto& unreplayed = cache->unreplayed->sessions;
                    unreplayed.insert(
                        std::upper_bound(unreplayed.begin(), unreplayed.end(), session, inSnapshotOrder),
                        session);
                }
                cache->sessions.insert(at, std::move(session));
            }
            if (!added.empty()) {
                ++cache->generation;
                if (unreplayedCurrent)
                    cache->unreplayed->generation = cache->generation;
            }
            if (now.dataVersion != cache->mark.dataVersion)
                ++cache->takings;
            cache->mark = now;
            return *cache;
        }
    }
    auto fresh = std::make_unique<ProgressCache>();
    fresh->build = ++progressBuilds_;
    fresh->mark = now;
    fresh->sessions = creditedSessionSnapshot();
    for (const SessionRecord& session : fresh->sessions) {
        if (__builtin_add_overflow(fresh->total, session.creditedSeconds(), &fresh->total))
            fresh->total = std::numeric_limits<std::int64_t>::max();
    }
    if (cache) {
        // The replayed ids are checked against their own table, whatever happened to the sessions.
        fresh->replayedLoaded = cache->replayedLoaded;
        fresh->replayed = std::move(cache->replayed);
        fresh->replayedMaxRowID = cache->replayedMaxRowID;
        fresh->replayedRows = cache->replayedRows;
        fresh->replayedStamp = cache->replayedStamp;
        fresh->replayedEpoch = cache->replayedEpoch;
        fresh->generation = cache->generation + 1;
    }
    progressCache_ = std::move(fresh);
    return *progressCache_;
}

FocusProgress SQLiteStore::progress(const TimeZone& timeZone, Instant at) {
    return writeTransaction([&] { return evaluateProgress(timeZone, at); });
}

void SQLiteStore::recordWeeklyTarget(std::optional<double> hours, Instant at, const TimeZone& timeZone) {
    // Without a target nothing is written, so the pinned zone need not be looked up: saving preferences
    // must not depend on a readable rank state when no target is recorded.
    if (!hours)
        return;
    const TimeZone zone = progressionTimeZone(timeZone);
    storeWeeklyTarget(*this, *hours, ReportingService::weekInterval(at, zone), zone);
}

FocusProgress SQLiteStore::evaluateProgress(const TimeZone& timeZone, Instant at) {
    // Stored instants must stay readable: an instant the calendar cannot place would end up in the rank
    // state and the weekly records.
    checkedInstant(at);
    ProgressCache& cache = creditedHistory();
    const std::vector<SessionRecord>& sessions = cache.sessions;
    const SessionTimeline timeline(sessions);

    const RankEvaluation rank = evaluateRank(sessions, timeline, timeZone, at);

    // Planned durations are only checked to be positive where they are stored: a total past the largest
    // integer stays at it rather than wrapping round.
    const std::int64_t total = cache.total;

    const FocusReport allTime = cache.allTimeReport(timeZone);
    const AppPreferences preferences = loadPreferences();

    const TimeZone weekZone = rankZone(rank.progress);
    const DateInterval week = ReportingService::weekInterval(at, weekZone);
    const double weeklySeconds = ReportingService::report(timeline.candidates(week.start, week.end),
                                                          week.start, week.end, std::nullopt, weekZone)
                                     .creditedSeconds;

    if (preferences.weeklyTargetHours) {
        // The rank state just stored pins the zone, so this week is the one worked out above.
        storeWeeklyTarget(*this, *preferences.weeklyTargetHours, week, weekZone);

        const auto open = readRows<OpenWeek>(
            "SELECT week_start,time_zone,target_hours FROM weekly_target_records WHERE achieved_at IS NULL",
            {}, [](const RowReader& row) {
                return OpenWeek{row.real(0), row.text(1), row.real(2)};
            });
        // Records are usually all in one zone: their calendars are kept for the whole pass.
        std::unordered_map<std::string, ReportCalendar> calendars;
        for (const OpenWeek& row : open) {
            if (row.weekStart > at)
                continue;
            auto found = calendars.find(row.timeZone);
            if (found == calendars.end())
                found = calendars
                            .emplace(row.timeZone,
                                     ReportCalendar(TimeZone::named(row.timeZone).value_or(timeZone)))
                            .first;
            ReportCalendar& calendar = found->second;
            // A record whose start no calendar can place can never be judged; it stays open.
            const auto recorded = calendar.week(row.weekStart);
            if (!recorded)
                continue;
            const Instant end = at < recorded->end ? at : recorded->end;
            const double seconds = ReportingService::creditedSeconds(
                timeline.candidates(recorded->start, end), recorded->start, end, HUGE_VAL, calendar);
            if (seconds >= row.targetHours * 3600)
                runSQL("UPDATE weekly_target_records SET achieved_at=? WHERE week_start=?",
                       {Value::real(at), Value::real(row.weekStart)});
        }
    }

    const std::int64_t targetWeeks =
        readRow<std::int64_t>("SELECT COUNT(*) FROM weekly_target_records WHERE achieved_at IS NOT NULL", {},
                              [](const RowReader& row) { return row.int64(0); })
            .value_or(0);

    // The catalogue reads only these of its inputs; the same ones give the same achievements.
    auto& memo = cache.achievements;
    if (!memo || memo->generation != cache.generation || memo->zoneID != timeZone.identifier() ||
        memo->discovered != rank.progress.discoveredRankIDs ||
        memo->highest != rank.progress.highestRank.index || memo->regainedRank != rank.state.regainedRank ||
        memo->regainedHighest != rank.state.regainedHighest || memo->targetWeeks != targetWeeks) {
        memo.reset();
        ProgressCache::Achievements fresh{cache.generation,
                                          timeZone.identifier(),
                                          rank.progress.discoveredRankIDs,
                                          rank.progress.highestRank.index,
                                          rank.state.regainedRank,
                                          rank.state.regainedHighest,
                                          targetWeeks,
                                          AchievementCatalogue::evaluate(sessions, allTime, rank.progress,
                                                                         rank.state, targetWeeks, timeZone,
                                                                         cache.achievementWalk)};
        memo = std::move(fresh);
    }
    const std::vector<AchievementSpec>& specs = memo->specs;
    for (const AchievementSpec& spec : specs) {
        if (spec.current >= spec.target)
            runSQL("INSERT OR IGNORE INTO earned_achievements(achievement_id,earned_at,project_id) "
                   "VALUES(?,?,?)",
                   {Value::text(spec.id), Value::real(at), Value::optionalUUID(spec.projectID)});
    }

    struct Earned final {
        Instant at = 0;
        std::optional<UUID> projectID;
    };
    std::unordered_map<std::string, Earned> earned;
    forEachRow("SELECT achievement_id,earned_at,project_id FROM earned_achievements", {},
               [&](const RowReader& row) {
                   earned[row.text(0)] = Earned{row.real(1), row.uuid(2)};
               });

    FocusProgress progress;
    progress.xp = total / 60;
    progress.level = total / 6000 + 1;
    progress.rank = rank.progress.currentRank.name;
    progress.levelXP = (total / 60) % 100;
    progress.nextLevelXP = 100;
    progress.achievements.reserve(specs.size());
    for (const AchievementSpec& spec : specs) {
        AchievementProgress item{spec.id,      spec.title,       spec.current, spec.target,
                                 std::nullopt, spec.requirement, spec.detail,  spec.projectID};
        if (auto it = earned.find(spec.id); it != earned.end()) {
            item.earnedAt = it->second.at;
            if (it->second.projectID)
                item.projectID = it->second.projectID;
        }
        progress.achievements.push_back(std::move(item));
    }
    progress.weeklyCreditedSeconds = weeklySeconds;
    progress.weeklyTargetHours = preferences.weeklyTargetHours;
    progress.rankProgress = rank.progress;
    return progress;
}

std::optional<RewardFeedback> SQLiteStore::consumeRewardFeedback(bool baselineOnly, const TimeZone& timeZone,
                                                                 Instant at) {
    return writeTransaction([&]() -> std::optional<RewardFeedback> {
        const FocusProgress progress = evaluateProgress(timeZone, at);

        std::unordered_map<std::string, std::string> given;
        forEachRow("SELECT id,value FROM feedback_state", {},
                   [&](const RowReader& row) { given.emplace(row.text(0), row.text(1)); });

        std::vector<std::string> titles;
        for (const AchievementProgress& achievement : progress.achievements) {
            if (!achievement.isEarned())
                continue;
            const std::string key = "achievement:" + achievement.id;
            if (!given.contains(key)) {
                titles.push_back(achievement.title);
                runSQL("INSERT OR IGNORE INTO feedback_state(id,value) VALUES(?,?)",
                       {Value::text(key), Value::text("1")});
            }
        }

        const auto storedRank = given.find("rank");
        const std::int64_t storedIndex = storedRank == given.end() ? 0 : parsedIndex(storedRank->second);
        const std::int64_t currentIndex = progress.rankProgress.currentRank.index;
        const std::string currentText = std::to_string(currentIndex);
        if (storedRank == given.end() || storedRank->second != currentText)
            runSQL("INSERT OR REPLACE INTO feedback_state(id,value) VALUES('rank',?)",
                   {Value::text(currentText)});

        const TimeZone weekZone = rankZone(progress.rankProgress);
        const DateInterval week = ReportingService::weekInterval(at, weekZone);
        const std::string weeklyKey = "weekly:" + PlanningDay::key(week.start, weekZone);
        const bool reached = progress.weeklyTargetHours &&
                             progress.weeklyCreditedSeconds >= *progress.weeklyTargetHours * 3600;
        bool newlyReached = false;
        if (reached && !given.contains(weeklyKey)) {
            runSQL("INSERT OR IGNORE INTO feedback_state(id,value) VALUES(?,?)",
                   {Value::text(weeklyKey), Value::text("1")});
            newlyReached = true;
        }

        if (baselineOnly)
            return std::nullopt;
        if (storedIndex < currentIndex)
            return RewardFeedback{std::nullopt, std::move(titles), newlyReached,
                                  progress.rankProgress.currentRank.name, currentIndex};
        if (titles.empty() && !newlyReached)
            return std::nullopt;
        return RewardFeedback{std::nullopt, std::move(titles), newlyReached, std::nullopt, std::nullopt};
    });
}

} // namespace drevan
