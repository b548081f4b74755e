// The daily session goal kept in the database: settings and their change log, one record per calendar
// day fixed by whichever program materialises it first, credits of completed focus sessions by their
// end, and the one announcement of the session that met a day.
#include "DrevanCore/Model/Calendar.h"
#include "DrevanCore/Model/FocusModels.h"
#include "DrevanCore/Planning/DailyGoal.h"
#include "DrevanCore/Store/ReusableStatement.h"
#include "DrevanCore/Store/SQLiteStore.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace drevan {

namespace {

using Value = SQLiteStore::DatabaseValue;

constexpr const char* kTargetMessage = "Enter a whole number from 1 to 99.";

// A completed focus session lasts exactly its planned duration, and the timer settings never plan more
// than a day. Bounding the start of a credited session to this window before its day lets the
// start-time index serve the credit query (no index covers `ended_at`); a week leaves ample room.
constexpr double kCreditStartWindowSeconds = 7 * 86400.0;

const std::string kInsertDaySQL = "INSERT OR IGNORE INTO daily_goal_days(day_key,time_zone,starts_at,ends_at,"
                                  "target,active) VALUES(?,?,?,?,?,?)";
const std::string kReadDaySQL =
    "SELECT starts_at,ends_at,target,active,achieved_at FROM daily_goal_days WHERE day_key=?";
// `ended_at >= started_at` holds for every session row, so `started_at < ends_at` only restates the end
// bound in a form the start-time index can use; the lower start bound is the window above.
const std::string kCreditSQL =
    "INSERT OR IGNORE INTO daily_goal_credits(session_id,day_key)\n"
    "SELECT id,? FROM sessions WHERE phase='focus' AND status='completed' AND "
    "ended_at>=? AND ended_at<? AND ended_at<=? AND started_at<? AND started_at>=?";
const std::string kReadCreditsSQL = "SELECT s.id,s.ended_at FROM daily_goal_credits c JOIN sessions s ON "
                                    "s.id=c.session_id WHERE c.day_key=? ORDER BY s.ended_at,s.id";
const std::string kMarkMetSQL = "UPDATE daily_goal_days SET achieved_at=?,trigger_session_id=?,"
                                "feedback_consumed=? WHERE day_key=? AND achieved_at IS NULL";

// Materialises days for one reconciliation: the same settings, cut-off and trigger for every day, and
// each statement prepared once however many days a long absence leaves to walk.
class DayMaterializer final {
public:
    DayMaterializer(SQLiteStore& store, const DailyGoalSettings& settings, Instant cutoff,
                    const std::optional<UUID>& trigger)
        : settings_(settings), cutoff_(cutoff),
          trigger_(trigger ? std::optional(trigger->lowercased()) : std::nullopt),
          insertDay_(store, kInsertDaySQL), readDay_(store, kReadDaySQL), credit_(store, kCreditSQL),
          readCredits_(store, kReadCreditsSQL), markMet_(store, kMarkMetSQL) {}

    void materialize(Instant start, Instant end, const TimeZone& zone) {
        const std::string key = PlanningDay::key(start, zone);
        insertDay_.run({Value::text(key), Value::text(zone.identifier()), Value::real(start),
                        Value::real(end), Value::integer(settings_.sessions),
                        Value::boolean(settings_.enabled)});

        // From here on the stored day counts: its first writer fixed its bounds and target.
        readDay_.rebind({Value::text(key)});
        if (!readDay_.step())
            return;
        const RowReader day = readDay_.row();
        const double startsAt = day.real(0);
        const double endsAt = day.real(1);
        const std::int64_t target = day.int64(2);
        const bool active = day.boolean(3);
        const bool met = !day.isNull(4);
        readDay_.reset();
        if (!active && !met)
            return;

        credit_.run({Value::text(key), Value::real(startsAt), Value::real(endsAt), Value::real(cutoff_),
                     Value::real(endsAt), Value::real(startsAt - kCreditStartWindowSeconds)});
        if (met || target < 1)
            return;

        // The credit at position `target`, in order of end and then id, decides when the day was met.
        readCredits_.rebind({Value::text(key)});
        std::int64_t position = 0;
        std::optional<std::pair<std::string, double>> deciding;
        while (readCredits_.step()) {
            if (++position == target) {
                deciding.emplace(readCredits_.row().text(0), readCredits_.row().real(1));
                break;
            }
        }
        readCredits_.reset();
        if (!deciding)
            return;
        const bool pending = trigger_ && *trigger_ == deciding->first;
        markMet_.run({Value::real(deciding->second), pending ? Value::text(deciding->first) : Value::null(),
                      Value::integer(pending ? 0 : 1), Value::text(key)});
    }

private:
    DailyGoalSettings settings_;
    Instant cutoff_;
    std::optional<std::string> trigger_;
    ReusableStatement insertDay_;
    ReusableStatement readDay_;
    ReusableStatement credit_;
    ReusableStatement readCredits_;
    ReusableStatement markMet_;
};

// The first instant of the calendar day before the one starting at `dayStart`.
Instant startOfPreviousDay(Instant dayStart, const TimeZone& zone) {
    return startOfDay(addingDays(localDate(dayStart, zone), -1), zone);
}

// Reads one decimal part of a day key; nullopt when it is not all digits or does not fit.
std::optional<std::int64_t> parseKeyPart(std::string_view part) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (error != std::errc() || end != part.data() + part.size())
        return std::nullopt;
    return value;
}

std::int64_t longestStreak(const std::vector<DailyGoalDay>& days, const std::string& todayKey) {
    std::optional<std::string> previousKey;
    std::int64_t run = 0;
    std::int64_t best = 0;
    for (const DailyGoalDay& day : days) {
        if (day.id > todayKey)
            continue;
        if (previousKey && SQLiteStore::previousDayKey(day.id) != previousKey)
            run = 0;
        if (!day.isMet()) {
            run = 0;
        } else {
            ++run;
            best = std::max(best, run);
        }
        previousKey = day.id;
    }
    return best;
}

std::int64_t currentStreak(const std::vector<DailyGoalDay>& days, const std::optional<DailyGoalDay>& today,
                           const std::string& todayKey) {
    std::unordered_map<std::string, const DailyGoalDay*> byKey;
    for (const DailyGoalDay& day : days)
        byKey.emplace(day.id, &day);
    std::optional<std::string> key =
        today && today->isMet() ? std::optional(todayKey) : SQLiteStore::previousDayKey(todayKey);
    std::int64_t count = 0;
    while (key) {
        const auto found = byKey.find(*key);
        if (found == byKey.end() || !found->second->isMet())
            break;
        ++count;
        key = SQLiteStore::previousDayKey(*key);
    }
    return count;
}

} // namespace

DailyGoalSettings SQLiteStore::dailyGoalSettings() {
    return withLock([&] { return loadDailyGoalSettings(); });
}

DailyGoalSettings SQLiteStore::loadDailyGoalSettings() {
    const auto settings = readRow<DailyGoalSettings>(
        "SELECT enabled,sessions,onboarding_complete FROM daily_goal_settings", {}, [](const RowReader& row) {
            return DailyGoalSettings{row.int64(0) != 0, row.int64(1), row.int64(2) != 0};
        });
    // The schema creates the row and nothing deletes it; without it the goal reads as its defaults.
    return settings.value_or(DailyGoalSettings());
}

std::optional<DailyGoalObservation> SQLiteStore::dailyObservation() {
    return withLock([&]() -> std::optional<DailyGoalObservation> {
        const auto rows = readRows<std::optional<DailyGoalObservation>>(
            "SELECT observed_at,time_zone FROM daily_goal_settings", {},
            [](const RowReader& row) -> std::optional<DailyGoalObservation> {
                if (row.isNull(0))
                    return std::nullopt;
                return DailyGoalObservation{row.real(0),
                                            TimeZone::named(row.text(1)).value_or(TimeZone::current())};
            });
        return rows.empty() ? std::nullopt : rows.front();
    });
}

void SQLiteStore::setDailyGoal(bool enabled, std::int64_t sessions, std::optional<bool> onboardingComplete,
                               Instant at, const TimeZone& timeZone) {
    if (sessions < 1 || sessions > 99)
        throw DrevanError::invalidSettings(kTargetMessage);
    writeTransaction([&] {
        // Every day up to now is materialised under the settings that held for it.
        reconcileDailyGoals(at, timeZone, std::nullopt);
        const DailyGoalSettings current = loadDailyGoalSettings();
        const std::optional<DailyGoalObservation> observation = dailyObservation();
        const Instant effective = observation ? std::max(at, observation->observedAt) : at;

        runSQL("UPDATE daily_goal_settings SET enabled=?,sessions=?,onboarding_complete=?",
               {Value::boolean(enabled), Value::integer(sessions),
                Value::boolean(onboardingComplete.value_or(current.onboardingComplete))});
        if (enabled != current.enabled || sessions != current.sessions || !observation) {
            runSQL("INSERT INTO daily_goal_changes(changed_at,time_zone,enabled,sessions) VALUES(?,?,?,?)",
                   {Value::real(effective), Value::text(timeZone.identifier()), Value::boolean(enabled),
                    Value::integer(sessions)});
        }
        // A met day keeps the target it was met under.
        runSQL("UPDATE daily_goal_days SET active=?,target=? WHERE day_key=? AND achieved_at IS NULL",
               {Value::boolean(enabled), Value::integer(sessions),
                Value::text(PlanningDay::key(effective, timeZone))});
        reconcileDailyGoals(effective, timeZone, std::nullopt);
    });
}

void SQLiteStore::reconcileDailyGoals(Instant at, const TimeZone& timeZone,
                                      const std::optional<UUID>& trigger) {
    withLock([&] {
        const DailyGoalSettings settings = loadDailyGoalSettings();
        const std::optional<DailyGoalObservation> observation = dailyObservation();
        // Counting starts with the first reconciliation while the goal is on.
        if (!observation && !settings.enabled)
            return;

        // The daily goal's clock never runs backwards.
        const Instant effectiveNow = observation ? std::max(at, observation->observedAt) : at;
        const TimeZone walkZone = observation ? observation->timeZone : timeZone;
        const Instant lastObserved = observation ? observation->observedAt : effectiveNow;
        const Instant walkStart = startOfDay(lastObserved, walkZone);
        const bool zoneChanged = !(walkZone == timeZone);

        DayMaterializer days(*this, settings, effectiveNow, trigger);

        // After a change of zone, today belongs to the new zone.
        if (zoneChanged) {
            const Instant todayStart = startOfDay(effectiveNow, timeZone);
            days.materialize(todayStart, startOfNextDay(todayStart, timeZone), timeZone);
        }

        // The day before the last observed one collects sessions stored only after the walk passed it (a
        // run that ended before midnight and was finished after it); a day never materialised stays absent.
        const Instant previousStart = startOfPreviousDay(walkStart, walkZone);
        if (readRow<std::string>("SELECT day_key FROM daily_goal_days WHERE day_key=?",
                                 {Value::text(PlanningDay::key(previousStart, walkZone))},
                                 [](const RowReader& row) { return row.text(0); }))
            days.materialize(previousStart, walkStart, walkZone);

        const std::string nowKey = PlanningDay::key(effectiveNow, timeZone);
        for (Instant cursor = walkStart; cursor <= effectiveNow;) {
            if (zoneChanged && PlanningDay::key(cursor, walkZone) >= nowKey)
                break;
            const Instant next = startOfNextDay(cursor, walkZone);
            days.materialize(cursor, next, walkZone);
            cursor = next;
        }

        runSQL("UPDATE daily_goal_settings SET observed_at=?,time_zone=?",
               {Value::real(effectiveNow), Value::text(timeZone.identifier())});
    });
}

DailyGoalProgress SQLiteStore::dailyGoalProgress(Instant at, const TimeZone& timeZone) {
    return writeTransaction([&] {
        reconcileDailyGoals(at, timeZone, std::nullopt);
        DailyGoalProgress progress;
        progress.settings = loadDailyGoalSettings();
        progress.days = readRows<DailyGoalDay>(
            "SELECT d.day_key,d.time_zone,d.starts_at,d.ends_at,d.target,d.active,d.achieved_at,"
            "COUNT(c.session_id)\nFROM daily_goal_days d LEFT JOIN daily_goal_credits c ON "
            "c.day_key=d.day_key "
            "GROUP BY d.day_key ORDER BY d.day_key",
            {}, [](const RowReader& row) {
                return DailyGoalDay{row.text(0),  row.text(1),    row.real(2),  row.real(3),
                                    row.int64(4), row.boolean(5), row.int64(7), row.optionalReal(6)};
            });

        // Today is the day of `at` itself, not of the effective now.
        const std::string todayKey = PlanningDay::key(at, timeZone);
        const auto today = std::find_if(progress.days.begin(), progress.days.end(),
                                        [&](const DailyGoalDay& day) { return day.id == todayKey; });
        if (today != progress.days.end())
            progress.today = *today;
        progress.longestStreak = longestStreak(progress.days, todayKey);
        progress.currentStreak =
            progress.settings.enabled ? currentStreak(progress.days, progress.today, todayKey) : 0;
        return progress;
    });
}

bool SQLiteStore::consumeDailyGoalNotification(const UUID& sessionID) {
    return writeTransaction([&] {
        const auto key =
            readRow<std::string>("SELECT day_key FROM daily_goal_days WHERE trigger_session_id=? AND "
                                 "achieved_at IS NOT NULL AND feedback_consumed=0",
                                 {Value::uuid(sessionID)}, [](const RowReader& row) { return row.text(0); });
        if (!key)
            return false;
        runSQL("UPDATE daily_goal_days SET feedback_consumed=1 WHERE day_key=?", {Value::text(*key)});
        return true;
    });
}

void SQLiteStore::suppressDailyGoalNotifications() {
    writeTransaction(
        [&] { runSQL("UPDATE daily_goal_days SET feedback_consumed=1 WHERE achieved_at IS NOT NULL", {}); });
}

std::optional<std::string> SQLiteStore::previousDayKey(std::string_view key) {
    std::vector<std::int64_t> numbers;
    std::size_t begin = 0;
    while (begin <= key.size() && numbers.size() < 3) {
        const std::size_t dash = std::min(key.find('-', begin), key.size());
        const std::string_view part = key.substr(begin, dash - begin);
        if (!part.empty()) {
            if (const auto number = parseKeyPart(part))
                numbers.push_back(*number);
        }
        begin = dash + 1;
    }
    if (numbers.size() < 3)
        return std::nullopt;
    // Out-of-range months and days roll over into the next month or year, as the calendar does when it
    // builds a date from components; anything beyond the calendar's years has no previous day.
    constexpr std::int64_t kLimit = 1'000'000;
    if (std::llabs(numbers[0]) > kLimit || numbers[1] > kLimit || numbers[2] > kLimit)
        return std::nullopt;
    const std::int64_t monthIndex = numbers[0] * 12 + (numbers[1] - 1);
    const std::int64_t year = monthIndex >= 0 ? monthIndex / 12 : -((-monthIndex + 11) / 12);
    const std::int64_t month = monthIndex - year * 12 + 1;
    if (year < 1 || year > 9999)
        return std::nullopt;
    try {
        const LocalDate firstOfMonth{static_cast<std::int32_t>(year), static_cast<std::uint32_t>(month), 1};
        const LocalDate previous = addingDays(firstOfMonth, numbers[2] - 2);
        return PlanningDay::key(startOfDay(previous, TimeZone::utc()), TimeZone::utc());
    } catch (const DrevanError&) {
        return std::nullopt;
    }
}

} // namespace drevan
