/*
 * Builds the filter menus of the history pages. Each option pairs the value the page keeps with
 * the text shown, and historyFilterLabel maps a stored value back to its text. The date menu uses
 * each report range's title as both.
 */
#include "DrevanApp/Sessions/HistoryFilterOptions.h"

#include "DrevanApp/History/ReportRange.h"
#include "DrevanApp/Theme/ShownText.h"

namespace drevan {

QString projectFilterValue(const UUID& projectID) {
    // Lower-cased so that a menu value and one worked out for a session compare equal as text.
    return QString::fromLatin1(projectID.lowercased());
}

HistoryFilterMenu dateFilterMenu() {
    HistoryFilterMenu menu{QStringLiteral("Date"), 120, {}};
    for (const auto value : ReportRange::allCases()) {
        const QString title = ReportRange(value).title();
        menu.options.append({title, title});
    }
    return menu;
}

HistoryFilterMenu projectFilterMenu(std::span<const FocusProject> projects) {
    HistoryFilterMenu menu{QStringLiteral("Project"),
                           150,
                           {{QStringLiteral("all"), QStringLiteral("All projects")},
                            {QStringLiteral("none"), QStringLiteral("None")}}};
    // Room for the two fixed options and one per project.
    menu.options.reserve(2 + static_cast<qsizetype>(projects.size()));
    for (const auto& project : projects) {
        QString label = shownText(QString::fromStdString(project.name));
        if (project.isArchived())
            label += QStringLiteral(" (archived)");
        menu.options.append({projectFilterValue(project.id), label});
    }
    return menu;
}

HistoryFilterMenu statusFilterMenu() {
    return {QStringLiteral("Status"),
            135,
            {{QStringLiteral("all"), QStringLiteral("All statuses")},
             {QStringLiteral("completed"), QStringLiteral("Completed")},
             {QStringLiteral("cancelled"), QStringLiteral("Stopped")}}};
}

HistoryFilterMenu phaseFilterMenu() {
    return {QStringLiteral("Phase"),
            125,
            {{QStringLiteral("focus"), QStringLiteral("Focus")},
             {QStringLiteral("all"), QStringLiteral("All phases")},
             {QStringLiteral("short_break"), QStringLiteral("Short break")},
             {QStringLiteral("long_break"), QStringLiteral("Long break")}}};
}

QString historyFilterLabel(const HistoryFilterMenu& menu, const QString& selection) {
    // The first match in menu order wins; with no match, for example a stale project value, the
    // title shows.
    for (const auto& option : menu.options) {
        if (option.value == selection)
            return option.label;
    }
    return menu.title;
}

} // namespace drevan
