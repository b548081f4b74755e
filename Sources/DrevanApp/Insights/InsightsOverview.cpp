#include "DrevanApp/Insights/InsightsOverview.h"

#include "DrevanApp/Theme/ShownText.h"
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

DateInterval chartInterval(const FocusReport& report, const InsightsFilter& filter, Instant now,
                           const TimeZone& zone) {
    if (filter.range != ReportRange::all)
        return insightsInterval(filter, now, zone);
    const Instant lower = report.days.empty() ? startOfDay(now, zone) : report.days.front().day;
    const Instant last = report.days.empty() ? lower : report.days.back().day;
    return {lower, startOfNextDay(last, zone)};
}

double projectBarWidth(double trackWidth, double projectSeconds, double totalSeconds) {
    const double width =
        totalSeconds >= 1 ? trackWidth * projectSeconds / totalSeconds : trackWidth * projectSeconds;
    return std::max(width, 2.0);
}

const FocusProject* projectWithID(std::span<const FocusProject> projects, const std::optional<UUID>& id) {
    if (!id)
        return nullptr;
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
