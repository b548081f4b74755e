#pragma once

#include "DrevanApp/Sessions/HistoryDateText.h"
#include "DrevanApp/Sessions/ShownSessions.h"
#include "DrevanCore/Model/FocusModels.h"
#include "DrevanCore/Model/Models.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <span>

namespace drevan {

// "Focus", "Short break", "Long break".
QString phaseTitle(TimerPhase phase);
// "Completed", or "Stopped" for a cancelled session.
QString statusTitle(SessionStatus status);
// Minutes and seconds, "%02d:%02d", the minutes not carried into hours (5400 s read 90:00); negative
// durations read 00:00.
QString elapsedText(std::int64_t seconds);

// The goal text of a row and of the goal menu's button: the session's goal title or "No goal".
QString sessionGoalText(const SessionRecord& session);

// The project cell: the label recorded with the session ("None" without one) and, while the session's
// project is still in the list, that project's colour. Read aloud in the row it is the label, or "No project"
// without one, as the charts name it: a lone "None" among the row's facts said nothing of what is missing.
struct SessionProjectCell final {
    std::optional<ProjectColor> color;
    QString text;
    QString spoken;

    friend bool operator==(const SessionProjectCell&, const SessionProjectCell&) = default;
};
SessionProjectCell sessionProjectCell(const SessionRecord& session, std::span<const FocusProject> projects);

// One entry of a focus row's goal menu.
struct SessionGoalChoice final {
    enum class Kind { noGoal, separator, goal };
    Kind kind = Kind::goal;
    std::optional<UUID> goalID; // the goal to assign; none for "No goal" and the separator
    QString text;
    bool checked = false;

    friend bool operator==(const SessionGoalChoice&, const SessionGoalChoice&) = default;
};
// "No goal", a separator, then every goal that is not archived: open before done, newer before older, ties
// in the list's order; "title · project · Done" with the parts that apply. The session's goal is checked.
QList<SessionGoalChoice> sessionGoalChoices(const SessionRecord& session, std::span<const FocusGoal> goals,
                                            std::span<const FocusProject> projects);

inline const QString kSessionDetailsTitle = QStringLiteral("Session details");
inline const QString kGoalMenuToolTip =
    QStringLiteral("Change this session\u2019s goal. Its project follows the goal.");
// "Session details, " and the start's date and time.
QString sessionDetailsAccessibleName(const SessionRecord& session, const HistoryDateText& dates,
                                     const TimeZone& zone);
// "Goal for session at " and the start's date and time.
QString goalMenuAccessibleName(const SessionRecord& session, const HistoryDateText& dates,
                               const TimeZone& zone);

// The two lines of the time cell.
struct SessionTimeCell final {
    QString time;     // the start time, short style
    QString monthDay; // the start day, "Dec 13"
};
SessionTimeCell sessionTimeCell(const SessionRecord& session, const HistoryDateText& dates,
                                const TimeZone& zone);

// One labelled value of the details sheet.
struct SessionDetailRow final {
    QString label;
    QString value;

    friend bool operator==(const SessionDetailRow&, const SessionDetailRow&) = default;
};
// The lines a value of the details sheet may take, wrapped at words, the sheet growing with it: enough for
// the longest goal title (200 characters) and project name; a longer text (in the widest letters) ends its
// last line in "…", the whole value staying its description and tooltip.
inline constexpr int kSessionDetailValueLines = 6;
// The ten rows of the details sheet; dates and the zone row in `zone`, the zone the computer is set to now.
QList<SessionDetailRow> sessionDetailRows(const SessionRecord& session, const HistoryDateText& dates,
                                          const TimeZone& zone);
inline const QString kSessionDetailsNote =
    QStringLiteral("Change the goal from the Sessions table. Time and status stay fixed.");
// What the details sheet says as it opens: each of its values after its label, in the rows' order, then the
// note ("Goal Outline chapter. Project Thesis. Phase Focus. Status Completed. …"). Every fact is said: a value
// left out was heard only by Tabbing to it.
QString sessionDetailsDescription(const QList<SessionDetailRow>& rows);
// What a focus row of the table adds to its reading: its menu changes the goal.
inline const QString kGoalMenuKeyHint = QStringLiteral("Menu key changes the goal");

// The footer: two lines while there is any history, else the single note.
struct SessionsFooter final {
    bool hasHistory = false;
    QString summary; // "3 completed focus sessions · 1h 15m", or the note without history
    QString records; // "250 records · Europe/Berlin. Dates use …"; empty without history

    friend bool operator==(const SessionsFooter&, const SessionsFooter&) = default;
};
SessionsFooter sessionsFooter(bool hasHistory, std::int64_t completedFocus, std::int64_t creditedSeconds,
                              std::int64_t shownCount, const QString& zoneID);
SessionsFooter sessionsFooter(bool hasHistory, const ShownSessions& shown, const QString& zoneID);

// "Filtered sessions (N)", the export menu's header.
QString exportHeader(std::int64_t shownCount);
// "Contributing to " and the drill-down day as an abbreviated date.
QString drillDownBannerText(Instant day, const HistoryDateText& dates, const TimeZone& zone);
// What "Clear day filter" is described by: the page, then the banner's text. The page opens on a day with
// the focus on that button, and a screen reader reads the page it came to and the filter with it.
QString drillDownFocusDescription(const QString& bannerText);

// What stands in for the table when nothing is shown; chosen by the whole history, not the filtered list.
struct EmptyHistory final {
    enum class Action { clearFilters, startFocus };
    QString symbol;
    QString title;
    QString message;
    QString button;
    Action action = Action::startFocus;

    friend bool operator==(const EmptyHistory&, const EmptyHistory&) = default;
};
EmptyHistory emptyHistory(bool hasHistory);

// What a screen reader is told of the list a change of filters gave: the empty state's title where the list
// is empty ("No sessions match these filters."), else how many sessions it holds, in the footer's word
// ("3 records"; "1 record").
QString sessionsResultText(bool hasHistory, std::int64_t shownCount);
// What a screen reader is told of the rows "Load more" added: "100 more sessions", "1 more session".
QString moreSessionsText(std::int64_t added);

} // namespace drevan
