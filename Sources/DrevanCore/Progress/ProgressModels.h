#pragma once

#include "DrevanCore/Model/Time.h"
#include "DrevanCore/Model/UUID.h"
#include "DrevanCore/Progress/FocusRank.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace drevan {

// One achievement as the user sees it: how far they have come and, once earned, when.
struct AchievementProgress final {
    std::string id;
    std::string title;
    double current = 0;
    double target = 0;
    std::optional<Instant> earnedAt;
    std::string requirement;
    std::string detail;
    std::optional<UUID> projectID;

    bool isEarned() const noexcept { return earnedAt.has_value(); }

    friend bool operator==(const AchievementProgress&, const AchievementProgress&) = default;
};

// The user's progress as of one evaluation.
struct FocusProgress final {
    std::int64_t xp = 0;    // credited seconds / 60
    std::int64_t level = 1; // credited seconds / 6000 + 1
    std::string rank = "Newcomer";
    std::int64_t levelXP = 0;
    std::int64_t nextLevelXP = 100;
    std::vector<AchievementProgress> achievements; // catalogue order
    double weeklyCreditedSeconds = 0;              // this week, in the rank's zone
    std::optional<double> weeklyTargetHours;
    RankProgress rankProgress = RankProgress::initial();

    friend bool operator==(const FocusProgress&, const FocusProgress&) = default;
};

// What is to be celebrated now; each thing is handed out once.
struct RewardFeedback final {
    std::optional<std::int64_t> level; // reserved; always absent
    std::vector<std::string> achievementTitles;
    bool weeklyTargetReached = false;
    std::optional<std::string> rankName;
    std::optional<std::int64_t> rankIndex;

    friend bool operator==(const RewardFeedback&, const RewardFeedback&) = default;
};

} // namespace drevan
