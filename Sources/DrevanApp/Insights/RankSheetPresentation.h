#pragma once

#include "DrevanApp/Insights/ProgressionPresentation.h"
#include "DrevanCore/Progress/FocusRank.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace drevan {

// One row of the requirement list: the rank's name (or "Unknown rank") and its minutes per day.
struct RankRequirementRow final {
    QString name;
    QString minutes; // "45 min/day"

    friend bool operator==(const RankRequirementRow&, const RankRequirementRow&) = default;
};

// Everything the rank detail sheet writes, worked out from one rank progress and the fixed ladder.
struct RankSheetPresentation final {
    int currentIndex = 0;
    QString currentName;
    QString average;        // "12.5 min/day · Last 7 days"
    QString highest;        // "Highest reached: Builder"
    QString discoveredLine; // "6 of 18 discovered"
    QList<RankPresentation> cards;
    QStringList rules;    // the three rule paragraphs
    QString calendarLine; // "Rank calendar: Europe/Berlin. Rank includes all projects, …"
    QList<RankRequirementRow> requirements;
    // What the sheet says as it opens: the current rank, its average, the highest rank reached and the
    // count ("Maker. 30.5 min/day, last 7 days. Highest reached Builder. 6 of 18 discovered.").
    QString description;

    static RankSheetPresentation make(const RankProgress& progress, const QLocale& locale);
};

inline const QString kRankSheetTitle = QStringLiteral("Your rank");
inline const QString kRankSheetCloseName = QStringLiteral("Close rank details");
inline const QString kRankRulesTitle = QStringLiteral("How ranks work");
inline const QString kRankRequirementsTitle = QStringLiteral("Daily average requirements");
inline const QString kRankMilestonesNote =
    QStringLiteral("These are recorded-time milestones, not recommendations for how long to work.");

// The average in the locale with at most one fraction digit, none when it is zero: 12.46 -> "12.5",
// 7.0 -> "7", 0.04 -> "0" (in German "12,5").
QString rankAverageNumber(double minutesPerDay, const QLocale& locale);

// Columns of the rank card grid: as many as fit at 145 or more each with `spacing` between them.
int rankGridColumns(double width, double spacing);

} // namespace drevan
