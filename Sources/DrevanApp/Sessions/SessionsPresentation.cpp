/*
 * Turns session records, goals, projects and the shown list's totals into the texts the Sessions
 * page draws and reads aloud: table cells, goal menu entries, the details sheet's rows and spoken
 * description, the footer, the empty state and screen-reader notices. Each function holds no state
 * and takes what it needs as arguments, writing dates through HistoryDateText in the zone the
 * caller passes. sessionDetailsDescription reads the rows sessionDetailRows builds, in their
 * order, and sessionsResultText borrows emptyHistory's title when the list is empty.
 */
#include "DrevanApp/Sessions/SessionsPresentation.h"

#include "DrevanApp/History/AbbreviatedDate.h"
#include "DrevanApp/History/ReportRange.h"
#include "DrevanApp/Theme/ShownText.h"
#include "DrevanApp/Theme/SpokenSummary.h"

#include <algorithm>
#include <vector>

namespace drevan {

namespace {

// The separator between parts of a goal entry and of the footer lines, spaces included.
const QString kDot = QStringLiteral(" \u00B7 ");

QString text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

} // namespace

QString phaseTitle(TimerPhase phase) {
    switch (phase) {
    case TimerPhase::focus:
        return QStringLiteral("Focus");
    case TimerPhase::shortBreak:
        return QStringLiteral("Short break");
    case TimerPhase::longBreak:
        return QStringLiteral("Long break");
    }
    // A phase value outside the three cases falls through to an empty title.
    return {};
}

QString statusTitle(SessionStatus status) {
    // Every status other than completed reads "Stopped".
    return status == SessionStatus::completed ? QStringLiteral("Completed") : QStringLiteral("Stopped");
}

QString elapsedText(std::int64_t seconds) {
    // Negative input clamps to zero. Minutes are padded to two digits but never capped: 65 s gives
    // "01:05", and 6000 s gives "100:00".
    const std::int64_t s = std::max<std::int64_t>(seconds, 0);
    return QStringLiteral("%1:%2").arg(s / 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString sessionGoalText(const SessionRecord& session) {
    return session.goalTitle ? shownText(text(*session.goalTitle)) : QStringLiteral("No goal");
}

SessionProjectCell sessionProjectCell(const SessionRecord& session, std::span<const FocusProject> projects) {
    SessionProjectCell cell;
    // The colour is set only while a project with the session's id is still in the list; the text
    // comes from the label recorded with the session, so a removed project keeps its name but
    // loses its colour.
    if (session.projectID) {
        const auto found = std::find_if(projects.begin(), projects.end(), [&](const FocusProject& project) {
            return project.id == *session.projectID;
        });
        if (found != projects.end())
            cell.color = found->color;
    }
    cell.text = session.projectLabel ? text(*session.projectLabel) : QStringLiteral("None");
    cell.spoken = session.projectLabel ? cell.text : QStringLiteral("No project");
    return cell;
}

QList<SessionGoalChoice> sessionGoalChoices(const SessionRecord& session, std::span<const FocusGoal> goals,
                                            std::span<const FocusProject> projects) {
    QList<SessionGoalChoice> entries;
    // "No goal" is checked exactly when the session has no goal id.
    entries.append(
        {SessionGoalChoice::Kind::noGoal, std::nullopt, QStringLiteral("No goal"), !session.goalID});
    entries.append({SessionGoalChoice::Kind::separator, std::nullopt, {}, false});

    // Pointers into `goals`, valid only for this call; archived goals never reach the menu.
    std::vector<const FocusGoal*> listed;
    for (const auto& goal : goals) {
        if (!goal.isArchived())
            listed.push_back(&goal);
    }
    // Open goals sort before done ones, then newer before older. Open A created at 1, done B at 5
    // and open C at 3 give C, A, B. Being stable, equal keys keep their order in `goals`.
    std::stable_sort(listed.begin(), listed.end(), [](const FocusGoal* a, const FocusGoal* b) {
        if (a->isDone() != b->isDone())
            return !a->isDone();
        return a->createdAt > b->createdAt;
    });
    for (const auto* goal : listed) {
        QString item = text(goal->title);
        // The project name is added only when the goal's project is still in the list; otherwise
        // the title stands alone.
        if (goal->projectID) {
            const auto project =
                std::find_if(projects.begin(), projects.end(),
                             [&](const FocusProject& candidate) { return candidate.id == *goal->projectID; });
            if (project != projects.end())
                item += kDot + text(project->name);
        }
        if (goal->isDone())
            item += kDot + QStringLiteral("Done");
        entries.append({SessionGoalChoice::Kind::goal, goal->id, item, session.goalID == goal->id});
    }
    return entries;
}

QString sessionDetailsAccessibleName(const SessionRecord& session, const HistoryDateText& dates,
                                     const TimeZone& zone) {
    return QStringLiteral("Session details, ") + dates.dateTime(session.startedAt, zone);
}

QString goalMenuAccessibleName(const SessionRecord& session, const HistoryDateText& dates,
                               const TimeZone& zone) {
    return QStringLiteral("Goal for session at ") + dates.dateTime(session.startedAt, zone);
}

SessionTimeCell sessionTimeCell(const SessionRecord& session, const HistoryDateText& dates,
                                const TimeZone& zone) {
    return {dates.shortTime(session.startedAt, zone), dates.monthDay(session.startedAt, zone)};
}

QList<SessionDetailRow> sessionDetailRows(const SessionRecord& session, const HistoryDateText& dates,
                                          const TimeZone& zone) {
    // The row order is the order sessionDetailsDescription speaks the facts in. Elapsed is written
    // as minutes and seconds, while planned and credited time go through focusDuration.
    return {
        {QStringLiteral("Goal"), sessionGoalText(session)},
        {QStringLiteral("Project"),
         session.projectLabel ? text(*session.projectLabel) : QStringLiteral("None")},
        {QStringLiteral("Phase"), phaseTitle(session.phase)},
        {QStringLiteral("Status"), statusTitle(session.status)},
        {QStringLiteral("Started"), dates.dateTime(session.startedAt, zone)},
        {QStringLiteral("Ended"), dates.dateTime(session.endedAt, zone)},
        {QStringLiteral("Time zone"), text(zone.identifier())},
        {QStringLiteral("Planned"), focusDuration(static_cast<double>(session.plannedDurationSeconds))},
        {QStringLiteral("Elapsed"), elapsedText(session.actualDurationSeconds)},
        {QStringLiteral("Credited focus"), focusDuration(static_cast<double>(session.creditedSeconds()))},
    };
}

QString sessionDetailsDescription(const QList<SessionDetailRow>& rows) {
    QStringList sentences;
    for (const SessionDetailRow& row : rows)
        sentences << spokenFact(row.label, row.value);
    // The fixed note always comes after every row's fact.
    sentences << kSessionDetailsNote;
    return spokenSummary(sentences);
}

SessionsFooter sessionsFooter(bool hasHistory, std::int64_t completedFocus, std::int64_t creditedSeconds,
                              std::int64_t shownCount, const QString& zoneID) {
    // Without history the note takes the summary slot and `records` stays empty, which is what the
    // view shows as its single centred line.
    if (!hasHistory)
        return {false, QStringLiteral("History records time. Goal checkboxes record outcomes."), {}};
    SessionsFooter footer;
    footer.hasHistory = true;
    // Only exactly one is singular: 0 reads "0 completed focus sessions".
    footer.summary = QString::number(completedFocus) + QStringLiteral(" completed focus ") +
                     (completedFocus == 1 ? QStringLiteral("session") : QStringLiteral("sessions")) + kDot +
                     focusDuration(static_cast<double>(creditedSeconds));
    footer.records = QString::number(shownCount) + QStringLiteral(" records") + kDot + zoneID +
                     QStringLiteral(". Dates use start time; day drill-down uses contributed time.");
    return footer;
}

SessionsFooter sessionsFooter(bool hasHistory, const ShownSessions& shown, const QString& zoneID) {
    // Without history the shown list is not read at all; every count passed on is zero.
    if (!hasHistory)
        return sessionsFooter(false, 0, 0, 0, zoneID);
    return sessionsFooter(true, shown.completedFocusCount(), shown.creditedSeconds(),
                          static_cast<std::int64_t>(shown.size()), zoneID);
}

QString exportHeader(std::int64_t shownCount) {
    return QStringLiteral("Filtered sessions (%1)").arg(shownCount);
}

QString drillDownBannerText(Instant day, const HistoryDateText& dates, const TimeZone& zone) {
    return QStringLiteral("Contributing to ") + abbreviatedDate(qDate(day, zone), dates.locale());
}

QString drillDownFocusDescription(const QString& bannerText) {
    return QStringLiteral("Sessions page. ") + bannerText;
}

EmptyHistory emptyHistory(bool hasHistory) {
    if (hasHistory)
        return {QStringLiteral("magnifyingglass"), QStringLiteral("No sessions match these filters."),
                QStringLiteral("Try another date, project or search."), QStringLiteral("Clear filters"),
                EmptyHistory::Action::clearFilters};
    return {QStringLiteral("calendar"), QStringLiteral("Your first session starts here."),
            QStringLiteral("Completed and stopped sessions will appear here."), QStringLiteral("Start focus"),
            EmptyHistory::Action::startFocus};
}

QString sessionsResultText(bool hasHistory, std::int64_t shownCount) {
    // Emptiness is judged by the shown count, but the wording by the whole history: zero rows with
    // history gives "No sessions match these filters.", and without it "Your first session starts
    // here.".
    if (shownCount == 0)
        return emptyHistory(hasHistory).title;
    return QString::number(shownCount) +
           (shownCount == 1 ? QStringLiteral(" record") : QStringLiteral(" records"));
}

QString moreSessionsText(std::int64_t added) {
    // Only exactly one added row reads "1 more session"; any other count, zero included, takes the
    // plural.
    return QString::number(added) +
           (added == 1 ? QStringLiteral(" more session") : QStringLiteral(" more sessions"));
}

} // namespace drevan
