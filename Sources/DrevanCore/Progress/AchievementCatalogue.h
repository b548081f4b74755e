#pragma once

#include "DrevanCore/Model/Calendar.h"
#include "DrevanCore/Model/Models.h"
#include "DrevanCore/Model/UUID.h"
#include "DrevanCore/Progress/FocusRank.h"
#include "DrevanCore/Progress/PersistedRank.h"
#include "DrevanCore/Progress/ReportingService.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace drevan {

// One evaluated achievement: how far the user has come on it.
struct AchievementSpec final {
    std::string id;
    std::string title;
    std::string requirement;
    std::string detail;
    double current = 0;
    double target = 0;
    std::optional<UUID> projectID;

    friend bool operator==(const AchievementSpec&, const AchievementSpec&) = default;
};

inline constexpr std::size_t kAchievementCount = 30;

// Where the catalogue's walk through the history in start order stopped: the comeback after a week away
// and the project taken up again after a month are decided session by session, each from the ones before.
// Kept between evaluations by a caller whose history only grows at its end, so that each evaluation walks
// only the sessions added since.
struct AchievementWalk final {
    std::string timeZoneID;
    std::size_t walked = 0; // sessions walked, from the history's start
    std::optional<Instant> latestEnd;
    struct ProjectTrail final {
        Instant latestEnd = 0;
        std::optional<Instant> latestEndDay; // the day holding latestEnd − 0.001 s
    };
    std::unordered_map<UUID, ProjectTrail> projectTrails;
    std::unordered_map<UUID, double> sinceReturn;
    // For each project taken up again, how many sessions had been walked when its last one after the return
    // brought it to 25 minutes: the latest of them names the returning project.
    std::unordered_map<UUID, std::size_t> returnedAt;
    bool comeback = false;
    std::optional<UUID> returningProject;
};

// The fixed list of achievements earned from credited focus. Stores nothing.
class AchievementCatalogue final {
public:
    AchievementCatalogue() = delete;

    // The 30 achievements in catalogue order, from the credited sessions (start order), their all-time
    // report in `timeZone`, the rank result, the stored rank state and the number of met weekly targets.
    // Never throws (but std::bad_alloc).
    static std::vector<AchievementSpec> evaluate(std::span<const SessionRecord> sessions,
                                                 const FocusReport& report, const RankProgress& rank,
                                                 const PersistedRank& state, std::int64_t targetWeeks,
                                                 const TimeZone& timeZone);
    // The same, walking on from `walk`: `sessions` are in start order (ties in a fixed order), and the
    // first `walk.walked` of them are the ones walked before. A walk in another zone, or past the
    // history's end, starts again.
    static std::vector<AchievementSpec> evaluate(std::span<const SessionRecord> sessions,
                                                 const FocusReport& report, const RankProgress& rank,
                                                 const PersistedRank& state, std::int64_t targetWeeks,
                                                 const TimeZone& timeZone, AchievementWalk& walk);
    // Walks again, as if each session had always had its project as `sessions` now gives it, only what the
    // walk keeps of `projects`: after the sessions walked changed between these projects (or none) and
    // nothing else, the walk is the one a walk from the start would leave. False, leaving the walk to be
    // started again, when its zone is unknown. Never throws (but std::bad_alloc).
    static bool retrace(std::span<const SessionRecord> sessions, const std::vector<UUID>& projects,
                        AchievementWalk& walk);
};

} // namespace drevan
