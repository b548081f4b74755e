#pragma once

#include "DrevanCore/Progress/ProgressModels.h"

#include <QString>

#include <optional>

#include <span>
#include <vector>

namespace drevan {

// The Achievements tab's lists: the counts of its header and the cards it shows under the filter.
struct AchievementListing final {
    int earned = 0;
    int total = 0;
    std::vector<std::size_t> shown; // indexes into the catalogue list, in its order
    bool showsEmptyState = false;   // "Discovered" chosen and nothing earned yet

    QString header() const; // "3 of 30 discovered"
};

AchievementListing achievementListing(std::span<const AchievementProgress> achievements, bool discoveredOnly);

// The accessible name of a card: "Deep Roots, discovered. Open achievement details" or "Unknown achievement".
QString achievementCardAccessibleName(const AchievementProgress& achievement);

// The symbol an achievement's badge shows; "sparkle" for an id the table lacks.
QString achievementSymbol(const QString& achievementID);

// "Discovered Sep 2, 2026" for an earned achievement's sheet.
QString discoveredLine(const QString& abbreviatedDate);

// What an achievement's sheet says as it opens, every line it shows in their order: an earned one's title,
// requirement, detail, project (where it has one) and discovery, `date` being the abbreviated discovery date
// ("First Session. Complete one focus session. Every streak starts somewhere. Project Writing. Discovered
// Sep 2, 2026."); one not yet earned only "Unknown achievement", all it shows.
QString achievementSheetDescription(const AchievementProgress& achievement,
                                    const std::optional<QString>& projectName, const QString& date);

} // namespace drevan
