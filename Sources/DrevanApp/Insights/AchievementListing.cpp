/*
 * Pure helpers that turn the achievement catalogue into what the Achievements tab and its sheet
 * show. They give a listing with counts and the indexes of visible cards, a card's accessible
 * name, a badge's symbol name, and a sheet's spoken description. An unearned achievement becomes
 * "Unknown achievement" in the card name and in the description, so neither reveals its title.
 */
#include "DrevanApp/Insights/AchievementListing.h"

#include "DrevanApp/Theme/SpokenSummary.h"

#include <QHash>

namespace drevan {

QString AchievementListing::header() const {
    // With 3 earned out of 30 this reads "3 of 30 discovered".
    return QStringLiteral("%1 of %2 discovered").arg(earned).arg(total);
}

AchievementListing achievementListing(std::span<const AchievementProgress> achievements, bool discoveredOnly) {
    AchievementListing listing;
    // The total counts the whole catalogue whatever the filter, so the header does not change when
    // the filter does.
    listing.total = static_cast<int>(achievements.size());
    for (std::size_t i = 0; i < achievements.size(); ++i) {
        const bool earned = achievements[i].isEarned();
        if (earned)
            ++listing.earned;
        // Earned entries are always listed and unearned ones only without the filter. For [earned,
        // unearned, earned] with discoveredOnly, shown is {0, 2}, earned 2, total 3.
        if (earned || !discoveredOnly)
            listing.shown.push_back(i);
    }
    // Only under the filter: with "All", unearned cards fill the grid even when nothing is earned.
    // An empty catalogue under the filter also gets the empty state.
    listing.showsEmptyState = discoveredOnly && listing.earned == 0;
    return listing;
}

QString achievementCardAccessibleName(const AchievementProgress& achievement) {
    if (!achievement.isEarned())
        return QStringLiteral("Unknown achievement");
    return QString::fromStdString(achievement.title) + QStringLiteral(", discovered. Open achievement details");
}

QString achievementSymbol(const QString& achievementID) {
    // A function-local static, built once on the first call and then only read.
    static const QHash<QString, QString> symbols = {
        {"first_session", "play.fill"},
        {"not_a_meeting", "person.fill"},
        {"five_hours", "rectangle.stack.fill"},
        {"ten_hours", "square.stack.3d.up.fill"},
        {"skin_in_the_game", "hand.raised.fill"},
        {"compound_interest", "chart.line.uptrend.xyaxis"},
        {"body_of_work", "books.vertical.fill"},
        {"long_game", "arrow.right"},
        {"quiet_force", "waveform"},
        {"four_digits", "number"},
        {"showing_up", "arrow.uturn.backward"},
        {"working_rhythm", "metronome.fill"},
        {"repeatable", "repeat"},
        {"twenty_days", "calendar"},
        {"seasoned", "leaf.fill"},
        {"still_here", "pin.fill"},
        {"first_stake", "flag.fill"},
        {"project_dedication", "rectangle.on.rectangle"},
        {"more_than_an_idea", "lightbulb.fill"},
        {"deep_roots", "tree.fill"},
        {"signature_work", "signature"},
        {"back_in_the_chair", "chair.fill"},
        {"second_wind", "wind"},
        {"unfinished_business", "folder.fill"},
        {"full_circle", "arrow.triangle.2.circlepath"},
        {"clearer_signal", "antenna.radiowaves.left.and.right"},
        {"new_territory", "map.fill"},
        {"top_of_the_dial", "mountain.2.fill"},
        {"on_your_terms", "checkmark"},
        {"built_to_repeat", "checkmark.seal.fill"},
    };
    // Any id the table lacks gets "sparkle" instead of an empty name.
    return symbols.value(achievementID, QStringLiteral("sparkle"));
}

QString discoveredLine(const QString& abbreviatedDate) { return QStringLiteral("Discovered ") + abbreviatedDate; }

QString achievementSheetDescription(const AchievementProgress& achievement,
                                    const std::optional<QString>& projectName, const QString& date) {
    if (!achievement.isEarned())
        return QStringLiteral("Unknown achievement");
    // The parts come in the order the sheet shows them; with no project, an empty string takes the
    // project's place.
    return spokenSummary({QString::fromStdString(achievement.title),
                          QString::fromStdString(achievement.requirement),
                          QString::fromStdString(achievement.detail),
                          projectName ? spokenFact(QStringLiteral("Project"), *projectName) : QString(),
                          discoveredLine(date)});
}

} // namespace drevan
