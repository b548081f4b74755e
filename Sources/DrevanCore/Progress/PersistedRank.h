#pragma once

#include "DrevanCore/Model/Time.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace drevan {

// The rank evaluation's state, kept as one JSON document in `rank_state.payload`: keys are the field
// names in declaration order, the instant as seconds since 2001-01-01 (a double).
struct PersistedRank final {
    std::string timeZoneID;
    Instant evaluatedThrough = 0; // seconds since 1970 in memory
    std::int64_t current = 0;
    std::int64_t highest = 0;
    std::set<std::int64_t> discovered; // written in ascending order so the text stays stable
    std::int64_t belowDays = 0;
    std::optional<std::int64_t> demotedFrom;
    bool regainedRank = false;
    bool regainedHighest = false;

    // The compact document. Never throws.
    std::string encoded() const;
    // Reads a document: keys in any order, unknown keys ignored, every key but "demotedFrom" required,
    // "demotedFrom" may be null. Does not apply `isValid`. Throws DrevanError::database ("Invalid rank
    // state.") when the text is not such a document.
    static PersistedRank decode(std::string_view text);
    // The validation predicate: indexes on the ladder, `highest` ≥ `current`, `discovered` holding 0,
    // `current` and `highest`, `belowDays` 0…2 and a zone the tz database knows. Never throws.
    bool isValid() const;

    friend bool operator==(const PersistedRank&, const PersistedRank&) = default;
};

inline constexpr std::string_view kInvalidRankStateMessage = "Invalid rank state.";

} // namespace drevan
