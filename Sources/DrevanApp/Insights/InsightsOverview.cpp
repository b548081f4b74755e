/*
 * Turns an Insights filter into what the Overview shows: the period's interval, a credited-focus
 * report, the tile strings, a spoken line of figures, the chart's x domain and short labels.
 * insightsReport builds on insightsInterval, and chartInterval returns that same interval unless
 * the range is "all", where it reads the report's days instead, so the report comes first. No
 * function here keeps state.
 */
#include "DrevanApp/Insights/InsightsOverview.h"

#include "DrevanApp/Theme/ShownText.h"
#include "DrevanApp/Theme/SpokenSummary.h"
#include "DrevanCore/Progress/ReportCalendar.h"

namespace drevan {

DateInterval insightsInterval(const InsightsFilter& filter, Instant now, const TimeZone& zone) {
    return filter.range.interval(filter.from, filter.to, now, zone);
}

FocusReport insightsReport(const SessionTimeline& timeline, const InsightsFilter& filter, Instant now,
                           const TimeZone& zone) {
    const DateInterval interval = insightsInterval(filter, now, zone);
    return ReportingService::report(timeline.candidates(interval.start, interval.end), interval.start,
                                    interval.end, filter.projectID, zone);
}

InsightsTiles insightsTiles(const FocusReport& report) {
    return {focusDuration(report.creditedSeconds), QString::number(report.completedSessions),
            QString::number(report.activeDays)};
}

QString insightsFiguresLine(const QString& period, const std::optional<QString>& project,
                            const InsightsTiles& tiles) {
    // A tile's title read after its value, in the singular where the value is one; lower case, as words
    // within the sentence.
    const auto figure = [](const QString& value, const QString& title) {
        QString words = title.toLower();
        // The value is compared as text, so only exactly "1" takes the singular: "1" with
        // "Sessions" reads "1 session", while "Focus time" ends in no 's' and stays as it is.
        if (value == QLatin1String("1") && words.endsWith(QLatin1Char('s')))
            words.chop(1);
        return value + QLatin1Char(' ') + words;
    };
    // With a project the heading reads "Today, Writing"; without one, the period alone.
    const QString heading = project ? period + QStringLiteral(", ") + *project : period;
    return spokenSummary({heading, figure(tiles.focusTime, kFocusTimeTileTitle) + QStringLiteral(", ") +
                                       figure(tiles.sessions, kSessionsTileTitle) + QStringLiteral(", ") +
                                       figure(tiles.activeDays, kActiveDaysTileTitle)});
}

DateInterval chartInterval(const FocusReport& report, const InsightsFilter& filter, Instant now,
                           const TimeZone& zone) {
    if (filter.range != ReportRange::all)
        return insightsInterval(filter, now, zone);
    // With no listed days the domain is today only: lower and last are both today's start, and the
    // end is tomorrow's start.
    const Instant lower = report.days.empty() ? startOfDay(now, zone) : report.days.front().day;
    const Instant last = report.days.empty() ? lower : report.days.back().day;
    // The end is the start of the day after the last one, so that day falls inside the domain.
    return {lower, startOfNextDay(last, zone)};
}

double projectBarWidth(double trackWidth, double projectSeconds, double totalSeconds) {
    // A total under one second (zero, say) is not divided by; e.g. track 200, project 30, total
    // 600 gives 10.
    const double width =
        totalSeconds >= 1 ? trackWidth * projectSeconds / totalSeconds : trackWidth * projectSeconds;
    // Never narrower than 2, so even a tiny share stays drawn.
    return std::max(width, 2.0);
}

const FocusProject* projectWithID(std::span<const FocusProject> projects, const std::optional<UUID>& id) {
    if (!id)
        return nullptr;
    // The pointer returned is into `projects` and is valid only while that storage lives.
    for (const FocusProject& project : projects) {
        if (project.id == *id)
            return &project;
    }
    return nullptr;
}

QString projectPickerTitle(const FocusProject& project) {
    const QString name = shownText(QString::fromStdString(project.name));
    return project.isArchived() ? name + QStringLiteral(" (archived)") : name;
}

QString rankButtonAccessibleName(const QString& rankName) {
    return QStringLiteral("Open rank details, ") + rankName;
}

QString insightsFooter(const QString& zoneID) {
    return zoneID + QStringLiteral(" · This computer · Completed focus only");
}

} // namespace drevan
