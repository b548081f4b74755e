/*
 * Turns one rank progress and the fixed ladder into everything the rank sheet writes. The average
 * number is formatted once by rankAverageNumber and used in both the visible line and the spoken
 * description. Cards and requirement rows are built together, one of each per rank, in the
 * ladder's order. rankGridColumns stands apart: it sizes the card grid from the available width
 * alone.
 */
#include "DrevanApp/Insights/RankSheetPresentation.h"

#include "DrevanApp/Theme/SpokenSummary.h"

#include <algorithm>
#include <cmath>

namespace drevan {

// Rounding to tenths before choosing the digits keeps whole results whole: 6.96 becomes 70 tenths
// and prints "7", not "7.0". Input that is not finite reads as zero.
QString rankAverageNumber(double minutesPerDay, const QLocale& locale) {
    if (!std::isfinite(minutesPerDay))
        minutesPerDay = 0;
    const double tenths = std::round(minutesPerDay * 10.0);
    // -0.04 rounds to -0 tenths, which compares equal to 0, so the sheet shows "0" rather than
    // "-0".
    if (tenths == 0)
        return locale.toString(0);
    if (std::fmod(tenths, 10.0) == 0)
        return locale.toString(tenths / 10.0, 'f', 0);
    return locale.toString(tenths / 10.0, 'f', 1);
}

// Each column after the first adds one spacing, so n columns fit while n*145 + (n-1)*spacing stays
// within the width: width 460 and spacing 12 give 472/157, floored to 3. A NaN width fails the
// test and gets one column.
int rankGridColumns(double width, double spacing) {
    constexpr double kMinimumColumn = 145;
    if (!(width >= kMinimumColumn))
        return 1;
    return std::max(1, static_cast<int>(std::floor((width + spacing) / (kMinimumColumn + spacing))));
}

RankSheetPresentation RankSheetPresentation::make(const RankProgress& progress, const QLocale& locale) {
    RankSheetPresentation sheet;
    const auto& ladder = FocusRank::all();
    sheet.currentIndex = static_cast<int>(progress.currentRank.index);
    sheet.currentName = QString::fromStdString(progress.currentRank.name);
    sheet.average = rankAverageNumber(progress.dailyAverageMinutes, locale) +
                    QStringLiteral(" min/day \u00B7 Last 7 days");
    sheet.highest = QStringLiteral("Highest reached: ") + QString::fromStdString(progress.highestRank.name);
    sheet.discoveredLine = QStringLiteral("%1 of %2 discovered")
                               .arg(static_cast<qlonglong>(progress.discoveredRankIDs.size()))
                               .arg(static_cast<qlonglong>(ladder.size()));
    for (const auto& rank : ladder) {
        // A rank is discovered only if its id is in progress.discoveredRankIDs, and a card is
        // marked current by id, not by index.
        const bool discovered = progress.discoveredRankIDs.contains(rank.id);
        sheet.cards.append(RankPresentation(QString::fromStdString(rank.name), static_cast<int>(rank.index),
                                            discovered, rank.id == progress.currentRank.id));
        // An undiscovered rank hides its name but still shows its requirement, formatted in the
        // locale.
        sheet.requirements.append(
            {discovered ? QString::fromStdString(rank.name) : QStringLiteral("Unknown rank"),
             locale.toString(static_cast<qlonglong>(rank.minutesPerDay)) + QStringLiteral(" min/day")});
    }
    sheet.rules = {
        QStringLiteral(
            "Your rank reflects completed focus minutes across seven calendar days, divided by seven. "
            "Days with no focus count too. Breaks and stopped sessions don\u2019t count."),
        QStringLiteral(
            "Promotions happen as soon as a completed session qualifies. Demotion happens after three "
            "consecutive daily checks below your current rank\u2019s requirement. Meeting the "
            "requirement resets that buffer. Checks catch up when the app reopens."),
        QStringLiteral("Discovered ranks and achievements stay yours, even if your current rank changes."),
    };
    const QString average = rankAverageNumber(progress.dailyAverageMinutes, locale);
    sheet.description = spokenSummary(
        {sheet.currentName, average + QStringLiteral(" min/day, last 7 days"),
         spokenFact(QStringLiteral("Highest reached"), QString::fromStdString(progress.highestRank.name)),
         sheet.discoveredLine});
    sheet.calendarLine = QStringLiteral("Rank calendar: ") + QString::fromStdString(progress.timeZoneID) +
                         QStringLiteral(". Rank includes all projects, independently of Insights filters.");
    return sheet;
}

} // namespace drevan
