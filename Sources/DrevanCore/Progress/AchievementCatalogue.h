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
};

} // namespace drevan
