/*
 * Turns an achievement or a rank into what its tile shows, so that an unearned achievement and an
 * undiscovered rank reveal only a placeholder title or name.
 */
#include "DrevanApp/Insights/ProgressionPresentation.h"

namespace drevan {

AchievementPresentation::AchievementPresentation(const QString& id, const QString& title, bool earned)
    : title(earned ? title : QStringLiteral("Unknown achievement")),
      badgeID(earned ? std::optional<QString>(id) : std::nullopt) {}

RankPresentation::RankPresentation(const QString& name, int index, bool discovered, bool current) {
    // An undiscovered rank keeps the member defaults: index 0, unknown and not current.
    if (!discovered) {
        this->name = QStringLiteral("Unknown rank");
        accessibilityLabel = this->name;
        return;
    }
    this->name = name;
    this->index = index;
    isUnknown = false;
    isCurrent = current;
    // For example, "Maker, current rank" or "Maker, discovered".
    accessibilityLabel = name + (current ? QStringLiteral(", current rank") : QStringLiteral(", discovered"));
}

} // namespace drevan
