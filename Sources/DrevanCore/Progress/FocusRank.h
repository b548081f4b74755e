#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace drevan {

// One rung of the fixed ladder: the credited focus minutes per day, averaged over seven days, that the
// rank demands.
struct FocusRank final {
    std::string id; // the name in lower case
    std::string name;
    std::int64_t minutesPerDay = 0;
    std::int64_t index = 0;

    // The 18 ranks in ladder order, Newcomer (0 minutes) to Titan (600); built once per process. Never
    // throws.
    static const std::vector<FocusRank>& allCases();
    static const std::vector<FocusRank>& all() { return allCases(); }
    // The highest rank whose seven-day threshold (minutesPerDay × 420 seconds) is at most `seconds`;
    // Newcomer for a negative or NaN total. Never throws.
    static const FocusRank& supported(double sevenDaySeconds);
    // The seven-day total in seconds that reaches this rank.
    double sevenDayThreshold() const noexcept { return static_cast<double>(minutesPerDay * 60 * 7); }

    friend bool operator==(const FocusRank&, const FocusRank&) = default;
};

inline constexpr std::int64_t kRankCount = 18;

// The outcome of one rank evaluation.
struct RankProgress final {
    FocusRank currentRank;
    FocusRank highestRank;
    std::set<std::string> discoveredRankIDs;
    double dailyAverageMinutes = 0;
    std::string timeZoneID;

    // Newcomer everywhere, in the process's zone at the moment of first use; built once per process.
    // Never throws.
    static const RankProgress& initial();

    friend bool operator==(const RankProgress&, const RankProgress&) = default;
};

} // namespace drevan

template <> struct std::hash<drevan::FocusRank> {
    std::size_t operator()(const drevan::FocusRank& rank) const noexcept {
        std::size_t h = std::hash<std::string>{}(rank.id);
        h = h * 31 + std::hash<std::string>{}(rank.name);
        h = h * 31 + std::hash<std::int64_t>{}(rank.minutesPerDay);
        return h * 31 + std::hash<std::int64_t>{}(rank.index);
    }
};
