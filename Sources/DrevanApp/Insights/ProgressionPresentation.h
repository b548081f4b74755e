#pragma once

#include <QString>

#include <optional>

namespace drevan {

// What an achievement tile shows. Nothing of an achievement that is not earned (its title, its badge) gets
// through: it reads as an unknown one.
struct AchievementPresentation final {
    QString title;
    std::optional<QString> badgeID; // the achievement id to draw, present only when earned

    AchievementPresentation(const QString& id, const QString& title, bool earned);

    friend bool operator==(const AchievementPresentation&, const AchievementPresentation&) = default;
};

// What a rank tile shows: an undiscovered rank is an unknown one, never current.
struct RankPresentation final {
    QString name;
    int index = 0;
    bool isUnknown = true;
    bool isCurrent = false;
    QString accessibilityLabel;

    RankPresentation(const QString& name, int index, bool discovered, bool current);

    friend bool operator==(const RankPresentation&, const RankPresentation&) = default;
};

} // namespace drevan
