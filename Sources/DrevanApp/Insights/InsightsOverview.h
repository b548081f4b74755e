#pragma once

#include "DrevanApp/History/ReportRange.h"
#include "DrevanCore/Model/FocusModels.h"
#include "DrevanCore/Model/UUID.h"
#include "DrevanCore/Progress/ReportingService.h"

#include <QString>

#include <optional>
#include <span>
#include <vector>

namespace drevan {

// The Insights page's own choice of period and project.
struct InsightsFilter final {
    ReportRange range = ReportRange::week;
    Instant from = 0; // the two dates of "Custom"; kept while another range is chosen
    Instant to = 0;
    std::optional<UUID> projectID; // none: every project

    friend bool operator==(const InsightsFilter&, const InsightsFilter&) = default;
};

// The latest day the custom date pickers offer: the day after 9999-12-31 has no start the calendar can
// compute, so a later date could not make an interval.
inline constexpr int kLatestPickableYear = 9999;
inline constexpr int kLatestPickableMonth = 12;
inline constexpr int kLatestPickableDay = 30;

// The filter's interval at `now`. Throws DrevanError::database for an instant the calendar cannot place.
DateInterval insightsInterval(const InsightsFilter& filter, Instant now, const TimeZone& zone);

// The page's report: credited focus of the filter's interval and project. `timeline` is the whole history in
// start order. Throws DrevanError::database for an instant the calendar cannot place.
FocusReport insightsReport(const SessionTimeline& timeline, const InsightsFilter& filter, Instant now,
                           const TimeZone& zone);

// The titles of the three summary tiles.
inline const QString kFocusTimeTileTitle = QStringLiteral("Focus time");
inline const QString kSessionsTileTitle = QStringLiteral("Sessions");
inline const QString kActiveDaysTileTitle = QStringLiteral("Active days");

// The values of the three summary tiles.
struct InsightsTiles final {
    QString focusTime;
    QString sessions;
    QString activeDays;

    friend bool operator==(const InsightsTiles&, const InsightsTiles&) = default;
};
InsightsTiles insightsTiles(const FocusReport& report);

// What a screen reader is told as a choice of period or project changes the figures: the period and the
// project as their menus show them (no project for all of them), then the tiles as they read, in words
// ("Today, Writing. 1h 15m focus time, 3 sessions, 1 active day."). Told from the values shown, it can never
// say other figures than the eye reads.
QString insightsFiguresLine(const QString& period, const std::optional<QString>& project,
                            const InsightsTiles& tiles);

// The x domain of "Focus over time": the interval itself, except for "All time", where it runs from the first
// listed day (today when there is none) to the start of the day after the last one. Throws
// DrevanError::database for an instant the calendar cannot place.
DateInterval chartInterval(const FocusReport& report, const InsightsFilter& filter, Instant now,
                           const TimeZone& zone);

// The width of a "By project" bar on a track `trackWidth` wide: the project's share of the total, at least 2.
double projectBarWidth(double trackWidth, double projectSeconds, double totalSeconds);

// The first project listed with that id, archived ones included; none for an empty id or one no longer
// listed.
const FocusProject* projectWithID(std::span<const FocusProject> projects, const std::optional<UUID>& id);

// "Writing" or "Writing (archived)": an entry of the "Project" picker.
QString projectPickerTitle(const FocusProject& project);

// "Open rank details, Maker".
QString rankButtonAccessibleName(const QString& rankName);

// The footer line under both tabs: the zone's identifier, then where the figures come from.
QString insightsFooter(const QString& zoneID);

} // namespace drevan
