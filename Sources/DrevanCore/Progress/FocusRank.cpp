/*
 * Builds the fixed rank ladder once, from parallel name and minute tables, with each id the
 * lowercased name. `supported` picks a rank from a seven-day total, and `initial` gives the
 * Newcomer starting progress.
 */
#include "DrevanCore/Progress/FocusRank.h"

#include "DrevanCore/Model/Calendar.h"

#include <array>
#include <cctype>

namespace drevan {

namespace {

constexpr std::array<const char*, kRankCount> kNames = {
    "Newcomer", "Novice",     "Initiate",     "Apprentice", "Maker",      "Builder",
    "Operator", "Specialist", "Craftsperson", "Architect",  "Strategist", "Pathfinder",
    "Pioneer",  "Veteran",    "Luminary",     "Virtuoso",   "Master",     "Titan"};
// The minutes ascend along with the names, which supported relies on when it scans from the top.
constexpr std::array<std::int64_t, kRankCount> kMinutes = {0,   5,   10,  20,  30,  45,  60,  90,  120,
                                                           150, 180, 210, 240, 300, 360, 420, 480, 600};

std::vector<FocusRank> makeLadder() {
    std::vector<FocusRank> ladder;
    ladder.reserve(kRankCount);
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        std::string id = kNames[i];
        for (char& c : id)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        ladder.push_back(FocusRank{id, kNames[i], kMinutes[i], static_cast<std::int64_t>(i)});
    }
    return ladder;
}

} // namespace

const std::vector<FocusRank>& FocusRank::allCases() {
    static const std::vector<FocusRank> ladder = makeLadder();
    return ladder;
}

const FocusRank& FocusRank::supported(double sevenDaySeconds) {
    const auto& ladder = allCases();
    // A NaN total fails every comparison and so falls through to the first rank.
    for (auto it = ladder.rbegin(); it != ladder.rend(); ++it) {
        // Example: 3000 seconds passes Novice (5 × 420 = 2100) but not Initiate (4200), so the
        // result is Novice.
        if (it->sevenDayThreshold() <= sevenDaySeconds)
            return *it;
    }
    return ladder.front();
}

const RankProgress& RankProgress::initial() {
    static const RankProgress value = [] {
        const FocusRank& first = FocusRank::allCases().front();
        // The only discovered rank is Newcomer, and the zone is whichever is current at the first
        // call.
        return RankProgress{first, first, {first.id}, 0.0, TimeZone::current().identifier()};
    }();
    return value;
}

} // namespace drevan
