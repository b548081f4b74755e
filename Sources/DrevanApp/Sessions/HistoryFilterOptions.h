#pragma once

#include "DrevanCore/Model/FocusModels.h"
#include "DrevanCore/Model/UUID.h"

#include <QList>
#include <QString>

#include <span>

namespace drevan {

// One choice of a filter menu: the value the page stores and the text the menu shows.
struct HistoryFilterOption final {
    QString value;
    QString label;

    friend bool operator==(const HistoryFilterOption&, const HistoryFilterOption&) = default;
};

// The four filter menus of the Sessions page: title, width of the button and options in menu order.
struct HistoryFilterMenu final {
    QString title;
    int width = 0;
    QList<HistoryFilterOption> options;
};

// The one conversion from a project id to the project filter's text, used by the menu and by the test on a
// session alike.
QString projectFilterValue(const UUID& projectID);

HistoryFilterMenu dateFilterMenu();
// "All projects", "None", then every project in the given order, archived ones marked " (archived)".
HistoryFilterMenu projectFilterMenu(std::span<const FocusProject> projects);
HistoryFilterMenu statusFilterMenu();
HistoryFilterMenu phaseFilterMenu();

// The label of the first option holding `selection`, or the menu's title when none does (for example a
// project that has since been deleted).
QString historyFilterLabel(const HistoryFilterMenu& menu, const QString& selection);

} // namespace drevan
