/*
 * Builds a new page widget for a main-window destination; each page gets the model, and Sessions
 * and Settings also get the time source.
 */
#include "DrevanApp/MainWindow/MainPages.h"

#include "DrevanApp/FocusPage/FocusView.h"
#include "DrevanApp/Insights/InsightsView.h"
#include "DrevanApp/Sessions/SessionsView.h"
#include "DrevanApp/Settings/SettingsView.h"

namespace drevan {

QWidget* makeMainPage(AppModel& model, TimeSource& time, MainDestination destination) {
    switch (destination) {
    case MainDestination::sessions:
        return new SessionsView(model, time);
    case MainDestination::insights:
        return new InsightsView(model);
    case MainDestination::focus:
        return new FocusView(model);
    case MainDestination::settings:
        return new SettingsView(SettingsContext{model, time});
    }
    // Reached only for a value outside the four enumerators, in which case the caller gets null.
    return nullptr;
}

} // namespace drevan
