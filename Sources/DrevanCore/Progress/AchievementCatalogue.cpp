/*
 * Turns the credited history into the 30 achievement progress records. `evaluate` first derives
 * totals, active days and the top project from the sessions and the report. It then advances an
 * AchievementWalk through the sessions in start order: `walkOn` decides the comeback and hands the
 * per-project state to `walkProject`. Because the walk is carried between calls, only sessions
 * past `walk.walked` are visited, and `retrace` replays just the project part when sessions
 * changed project. Finally a Builder appends each spec in catalogue order, formatting hour counts
 * with the locale's digit grouping through ICU.
 */
#include "DrevanCore/Progress/AchievementCatalogue.h"

#include "DrevanCore/Progress/ReportCalendar.h"

#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>
#include <unordered_map>

namespace drevan {

namespace {

// Figures read by the Builder; busiestWeek and busiestMonth come from mostActive over the active
// days' local dates.
struct Derived final {
    double total = 0;
    std::vector<Instant> activeDays; // ascending day starts
    std::optional<UUID> topProject;
    double topProjectSeconds = 0;
    std::int64_t busiestWeek = 0;
    std::int64_t busiestMonth = 0;
};

// Only exactly 1 takes the singular, so 0 reads as "0 hours".
std::string plural(std::int64_t n, const char* one, const char* many) {
    return n == 1 ? one : many;
}

// The most active days within any `length` consecutive calendar days ending on an active day. `days` holds
// the local dates (days since 1970) of the active days, ascending; a window from N − 1 days before an
// active day through that day holds exactly the active days whose dates lie in that span.
std::int64_t mostActive(const std::vector<std::int64_t>& days, std::int64_t length) {
    // Example with length 7 and days {10, 12, 16, 17}: at 16 the window starts at 10 and holds 3
    // days; at 17 it starts at 11, lower_bound lands on 12, and it again holds 3. Each search
    // covers only the days up to `last`. An empty list gives 0.
    std::int64_t best = 0;
    for (auto last = days.begin(); last != days.end(); ++last) {
        const auto first = std::lower_bound(days.begin(), last, *last - (length - 1));
        best = std::max(best, static_cast<std::int64_t>(last - first) + 1);
    }
    return best;
}

// Takes the `position`th session walked, in start order, into what the walk keeps of its project: when it
// was taken up again after a month, and how much it had since. Depends on nothing but that project's
// sessions, so a project's part can be walked again alone.
void walkProject(const SessionRecord& session, std::size_t position, const std::optional<DayBounds>& day,
                 double credited, ReportCalendar& calendar, AchievementWalk& walk) {
    const auto& project = session.projectID;
    // Sessions without a project leave the project maps untouched, though the caller has already
    // used up their position.
    if (!project)
        return;
    const Instant creditedEnd = session.startedAt + credited;
    auto trail = walk.projectTrails.find(*project);
    // A return needs a recorded end day for this project and a resolved start day. A difference of
    // 31 means 30 full calendar days without it, as when it ended on day 10 and resumes on day 41.
    // Resetting to 0 lets this session's own credit count toward the 25 minutes.
    if (trail != walk.projectTrails.end() && day && trail->second.latestEndDay) {
        const auto gap = calendar.dayDifference(*trail->second.latestEndDay, day->start);
        if (gap && *gap >= 31)
            walk.sinceReturn[*project] = 0;
    }
    // 1500 seconds is 25 minutes. The entry is never removed, so once the total is reached, every
    // later session of the project moves its recorded position forward again.
    if (auto it = walk.sinceReturn.find(*project); it != walk.sinceReturn.end()) {
        it->second += credited;
        if (it->second >= 1500)
            walk.returnedAt[*project] = position;
    }
    // The day of a project's latest end is looked up when the end moves, which is usually the day just
    // resolved for this session.
    if (trail == walk.projectTrails.end() || creditedEnd > trail->second.latestEnd) {
        // Taking the day 1 ms before the end puts a session that ends exactly at midnight on the
        // day it ran. The trail only moves forward, because a session that started earlier can end
        // later than this one.
        const auto endDay = calendar.day(creditedEnd - 0.001);
        walk.projectTrails[*project] = AchievementWalk::ProjectTrail{
            creditedEnd, endDay ? std::optional<Instant>(endDay->start) : std::nullopt};
    }
}

// The project whose return was reached last.
std::optional<UUID> returningProject(const AchievementWalk& walk) {
    // Positions start at 1, so any entry beats the initial 0; a session has one project, so no two
    // projects share a position.
    std::optional<UUID> latest;
    std::size_t at = 0;
    for (const auto& [project, position] : walk.returnedAt) {
        if (position > at) {
            at = position;
            latest = project;
        }
    }
    return latest;
}

// Takes one more session, in start order, into the walk for a comeback after a week away and for a project
// taken up again after a month. Only days before the session's own can be looked up among `activeDays`,
// and sessions that start later add no credit to those: what a step finds does not change as the history
// grows at its end.
void walkOn(const SessionRecord& session, ReportCalendar& calendar, const std::vector<Instant>& activeDays,
            AchievementWalk& walk) {
    const double credited = static_cast<double>(session.creditedSeconds());
    const Instant creditedEnd = session.startedAt + credited;
    const auto day = calendar.day(session.startedAt);

    // A comeback needs earlier history, which a set latestEnd shows, and a resolved start day.
    if (walk.latestEnd && day) {
        const Instant d = day->start;
        std::optional<Instant> previous;
        // lower_bound stops at the first active day not before d, so the one before it is the
        // latest strictly earlier active day; when there is none, the day of the latest earlier
        // end is used.
        auto it = std::lower_bound(activeDays.begin(), activeDays.end(), d);
        if (it != activeDays.begin())
            previous = *(it - 1);
        else if (auto endDay = calendar.day(*walk.latestEnd - 0.001))
            previous = endDay->start;
        if (previous) {
            const auto gap = calendar.dayDifference(*previous, d);
            // A difference of 8 leaves 7 full inactive days between, as with the last active day 3
            // and a return on day 11; 900 seconds is the 15-minute minimum. Once set, comeback
            // stays true.
            if (gap && *gap >= 8 && credited >= 900)
                walk.comeback = true;
        }
    }
    // Kept as a maximum because sessions are walked by start, not by end.
    walk.latestEnd = walk.latestEnd ? std::max(*walk.latestEnd, creditedEnd) : creditedEnd;

    // The pre-increment makes positions 1-based, matching the i + 1 that retrace passes.
    walkProject(session, ++walk.walked, day, credited, calendar, walk);
    // contains is checked first so that operator[] inserts no entry; equal positions mean this
    // very session reached or kept the 25 minutes.
    if (session.projectID && walk.returnedAt.contains(*session.projectID) &&
        walk.returnedAt[*session.projectID] == walk.walked)
        walk.returningProject = session.projectID;
}

icu::Locale formattingLocale() {
    const icu::Locale& current = icu::Locale::getDefault();
    const std::string name = current.getName();
    // Without a configured language (the C or POSIX locale) the texts are English, and so is the grouping.
    if (name.empty() || name == "c" || name == "en_US_POSIX" || name == "root" || current.isBogus())
        return icu::Locale::getEnglish();
    return current;
}

// Whole numbers with the grouping of the user's locale; one formatter serves a whole evaluation.
class GroupedNumbers final {
public:
    // On any ICU failure format_ is released, and operator() falls back to std::to_string.
    GroupedNumbers() {
        UErrorCode status = U_ZERO_ERROR;
        format_.reset(icu::NumberFormat::createInstance(formattingLocale(), status));
        if (U_FAILURE(status))
            format_.reset();
        if (format_) {
            format_->setGroupingUsed(true);
            format_->setMaximumFractionDigits(0);
        }
    }
    std::string operator()(std::int64_t value) const {
        if (format_) {
            icu::UnicodeString text;
            format_->format(static_cast<int64_t>(value), text);
            std::string out;
            text.toUTF8String(out);
            // An empty result is treated as a failure too; in English, 1000 comes out as "1,000".
            if (!out.empty())
                return out;
        }
        return std::to_string(value);
    }

private:
    std::unique_ptr<icu::NumberFormat> format_;
};

// Holds references to evaluate's locals, so it lives only within one call. `time` and `project`
// compare credited seconds against hours × 3600, while `days` compares counts of active days and
// prints its count without grouping.
struct Builder final {
    std::vector<AchievementSpec>& specs;
    const Derived& derived;
    const GroupedNumbers& grouped;

    void own(const char* id, const char* title, std::string requirement, const char* detail, double current,
             double target, std::optional<UUID> project = std::nullopt) {
        specs.push_back(AchievementSpec{id, title, std::move(requirement), detail, current, target, project});
    }
    void time(const char* id, const char* title, std::int64_t hours, const char* detail) {
        own(id, title,
            "Record " + grouped(hours) + " lifetime completed focus " + plural(hours, "hour", "hours") + ".",
            detail, derived.total, static_cast<double>(hours * 3600));
    }
    void days(const char* id, const char* title, std::int64_t count, const char* detail) {
        own(id, title,
            "Record at least one completed focus minute on " + std::to_string(count) + " different days.",
            detail, static_cast<double>(derived.activeDays.size()), static_cast<double>(count));
    }
    void project(const char* id, const char* title, std::int64_t hours, const char* detail) {
        own(id, title,
            "Record " + std::to_string(hours) + " completed focus " + plural(hours, "hour", "hours") +
                " on one project.",
            detail, derived.topProjectSeconds, static_cast<double>(hours * 3600), derived.topProject);
    }
};

} // namespace

std::vector<AchievementSpec>
AchievementCatalogue::evaluate(std::span<const SessionRecord> sessions, const FocusReport& report,
                               const RankProgress& rank, const PersistedRank& state, std::int64_t targetWeeks,
                               const TimeZone& timeZone) {
    const auto byStart = [](const SessionRecord& a, const SessionRecord& b) {
        return a.startedAt < b.startedAt;
    };
    AchievementWalk walk;
    // An already sorted span is used in place; otherwise a copy is stable-sorted, so equal start
    // times keep their given order as the fixed tie order. Each call here starts a fresh walk, so
    // every session is walked.
    if (std::is_sorted(sessions.begin(), sessions.end(), byStart))
        return evaluate(sessions, report, rank, state, targetWeeks, timeZone, walk);
    std::vector<SessionRecord> ordered(sessions.begin(), sessions.end());
    std::stable_sort(ordered.begin(), ordered.end(), byStart);
    return evaluate(ordered, report, rank, state, targetWeeks, timeZone, walk);
}

std::vector<AchievementSpec>
AchievementCatalogue::evaluate(std::span<const SessionRecord> sessions, const FocusReport& report,
                               const RankProgress& rank, const PersistedRank& state, std::int64_t targetWeeks,
                               const TimeZone& timeZone, AchievementWalk& walk) {
    Derived derived;
    // The total credited seconds over every session, compared against the hour targets.
    for (const SessionRecord& session : sessions)
        derived.total += static_cast<double>(session.creditedSeconds());
    for (const FocusDay& day : report.days) {
        // 60 credited seconds, one minute, makes a day active.
        if (day.creditedSeconds >= 60)
            derived.activeDays.push_back(day.day);
    }
    std::sort(derived.activeDays.begin(), derived.activeDays.end());
    // The report lists projects by seconds, ties in its own order: the first named one is the top project.
    for (const ProjectFocusTotal& total : report.projects) {
        if (total.projectID) {
            derived.topProject = total.projectID;
            derived.topProjectSeconds = total.creditedSeconds;
            break;
        }
    }
    ReportCalendar calendar(timeZone);
    // A walk from another zone resolved its days differently, and one past the end means the
    // history shrank; either way the walk restarts empty.
    if (walk.timeZoneID != timeZone.identifier() || walk.walked > sessions.size()) {
        walk = AchievementWalk{};
        walk.timeZoneID = timeZone.identifier();
    }
    // Only the sessions past those already walked are visited.
    for (const SessionRecord& session : sessions.subspan(walk.walked))
        walkOn(session, calendar, derived.activeDays, walk);
    std::vector<std::int64_t> activeDates;
    activeDates.reserve(derived.activeDays.size());
    for (Instant day : derived.activeDays) {
        // Days the calendar cannot number are left out of the window counts but still count toward
        // the day-count achievements.
        if (auto number = calendar.dayNumber(day))
            activeDates.push_back(*number);
    }
    derived.busiestWeek = mostActive(activeDates, 7);
    derived.busiestMonth = mostActive(activeDates, 30);

    // The discovered set includes Newcomer, which RankProgress::initial already lists, so one is
    // subtracted.
    const double discoveredAboveFirst = static_cast<double>(rank.discoveredRankIDs.size()) - 1.0;
    // The number of met weekly targets is the progress for both target achievements.
    const double weeks = static_cast<double>(targetWeeks);

    std::vector<AchievementSpec> specs;
    // The calls below append exactly kAchievementCount entries, and their order is the catalogue
    // order.
    specs.reserve(kAchievementCount);
    const GroupedNumbers grouped;
    Builder b{specs, derived, grouped};
    // Progress is the session count, so any one session completes it.
    b.own("first_session", "First move", "Complete your first focus session.",
          "You finished a session. I timed it. Good first day for both of us.",
          static_cast<double>(sessions.size()), 1);
    b.time("not_a_meeting", "Not a meeting", 1,
           "An hour on the clock. No one needed to ask if you could see their screen.");
    b.time("five_hours", "Beyond the deck", 5,
           "Five hours logged. Somewhere, a pitch deck is wondering where you went.");
    b.time("ten_hours", "Quiet capital", 10,
           "Ten hours invested. I can confirm the hours. Please consult someone else about the returns.");
    b.time("skin_in_the_game", "Skin in the game", 25, "Twenty-five hours. We may be past the free sample.");
    b.time("compound_interest", "Compound interest", 50,
           "Fifty hours, accumulated in small amounts. Finally, a use for all my counting.");
    b.time("body_of_work", "Body of work", 100,
           "One hundred hours. The timer is small. The number is getting less so.");
    b.time("long_game", "Long game", 250,
           "Two hundred and fifty hours. This is an unusually thorough trial period.");
    b.time("quiet_force", "Quiet force", 500,
           "Five hundred hours. I'd write a speech, but you probably came here to work.");
    b.time("four_digits", "Four digits", 1000, "A thousand hours. I checked the counter. It's you.");
    b.days("showing_up", "Return ticket", 5, "Five different days. This is starting to look intentional.");
    b.own("working_rhythm", "A working rhythm",
          "Record at least one completed focus minute on 5 days within 7 calendar days.",
          "Five days this week. The other two are none of my business.",
          static_cast<double>(derived.busiestWeek), 5);
    b.own("repeatable", "Repeatable",
          "Record at least one completed focus minute on 15 days within 30 calendar days.",
          "Fifteen days in a month. We can probably stop calling it a burst of motivation.",
          static_cast<double>(derived.busiestMonth), 15);
    b.days("twenty_days", "Part of the routine", 20,
           "Twenty days logged. I seem to have survived the app cleanup.");
    b.days("seasoned", "Seasoned", 90,
           "Ninety days with a session on record. That Start button wasn't a phase.");
    b.days("still_here", "Still here", 180,
           "One hundred and eighty days. We have a routine. Fortunately, it doesn't involve small talk.");
    b.project("first_stake", "First stake", 1,
              "This project has its first hour. The name can still be a working title.");
    b.project("project_dedication", "More than a tab", 10,
              "Ten hours on one project. Considerably more commitment than keeping its tab open.");
    b.project("more_than_an_idea", "More than an idea", 40,
              "Forty hours on one project. Was this the one you called a quick side project?");
    b.project("deep_roots", "Deep roots", 100,
              "One hundred hours on the same project. I assume the folder is still called final.");
    b.project("signature_work", "Signature work", 200,
              "Two hundred hours on one project. I'll leave the naming rights to you.");
    b.own("back_in_the_chair", "Back in the chair",
          "Complete a focus session of at least 15 minutes after 7 full inactive calendar days, with earlier "
          "completed history.",
          "You're back. I'll spare you the onboarding tour.", walk.comeback ? 1 : 0, 1);
    b.own("second_wind", "Second wind",
          "Regain a previously held rank above Newcomer after a buffered demotion.",
          "You've held this rank before. No need to act surprised at the ceremony.",
          state.regainedRank ? 1 : 0, 1);
    b.own(
        "unfinished_business", "Unfinished business",
        "Complete at least 25 focus minutes on a previously used project after 30 full calendar days without "
        "credited focus on it.",
        "An old project gets another session. Good thing we didn't delete the folder.",
        walk.returningProject ? 1 : 0, 1, walk.returningProject);
    b.own("full_circle", "Full circle", "Regain your highest recorded rank above Newcomer after a demotion.",
          "Back at your highest rank. I kept the nameplate.", state.regainedHighest ? 1 : 0, 1);
    b.own("clearer_signal", "Clearer signal", "Discover 5 different ranks above Newcomer.",
          "Five names revealed. The remaining question marks declined to comment.", discoveredAboveFirst, 5);
    b.own("new_territory", "New territory", "Discover 10 different ranks above Newcomer.",
          "Ten ranks discovered. Yes, someone had to name all of these.", discoveredAboveFirst, 10);
    // Titan is index 17 on the ladder, so the highest rank's index serves as the progress.
    b.own("top_of_the_dial", "Top of the dial", "Reach Titan for the first time.",
          "You found the final rank. The timer remains impressed with its own supporting role.",
          static_cast<double>(rank.highestRank.index), 17);
    b.own("on_your_terms", "On your terms", "Meet your optional weekly target in one recorded week.",
          "You set the target and reached it. I'll resist moving it.", weeks, 1);
    b.own("built_to_repeat", "Built to repeat",
          "Meet optional weekly targets in 4 different recorded weeks; they need not be consecutive.",
          "Four weeks of meeting your target. This could have been a recurring meeting. You chose well.",
          weeks, 4);
    return specs;
}

bool AchievementCatalogue::retrace(std::span<const SessionRecord> sessions, const std::vector<UUID>& projects,
                                   AchievementWalk& walk) {
    // An empty walk holds nothing of any project, so there is nothing to redo.
    if (walk.walked == 0)
        return true;
    const auto zone = TimeZone::named(walk.timeZoneID);
    // The zone comes from the walk's own identifier; an unknown zone, or a walk past the history's
    // end, returns false.
    if (!zone || walk.walked > sessions.size())
        return false;
    // The chosen projects' state is dropped and rebuilt; comeback and latestEnd depend on no
    // project and stay as they are.
    for (const UUID& project : projects) {
        walk.projectTrails.erase(project);
        walk.sinceReturn.erase(project);
        walk.returnedAt.erase(project);
    }
    ReportCalendar calendar(*zone);
    const auto retraced = [&](const std::optional<UUID>& project) {
        return project && std::find(projects.begin(), projects.end(), *project) != projects.end();
    };
    // Only the sessions already walked are replayed, each at its original position i + 1, so the
    // returnedAt positions stay comparable with the projects left alone.
    for (std::size_t i = 0; i < walk.walked; ++i) {
        const SessionRecord& session = sessions[i];
        if (!retraced(session.projectID))
            continue;
        walkProject(session, i + 1, calendar.day(session.startedAt),
                    static_cast<double>(session.creditedSeconds()), calendar, walk);
    }
    // Recomputed from all positions, since a retraced project may have held the latest return or
    // may now take it.
    walk.returningProject = returningProject(walk);
    return true;
}

} // namespace drevan
