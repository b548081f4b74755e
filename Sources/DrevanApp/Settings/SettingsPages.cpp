/*
 * Builds the widget of one settings tab over the shared model; only the Alerts page is also given
 * the sound list.
 */
#include "DrevanApp/Settings/SettingsPages.h"

#include "DrevanApp/Settings/AlertsSettingsPage.h"
#include "DrevanApp/Settings/DataSettingsPage.h"
#include "DrevanApp/Settings/GeneralSettingsPage.h"
#include "DrevanApp/Settings/SettingsRows.h"
#include "DrevanApp/Settings/TimerSettingsPage.h"

namespace drevan {

// Each page is created without a parent, so whoever places it takes it over.
QWidget* makeSettingsPage(SettingsTab tab, const SettingsContext& context) {
    switch (tab) {
    case SettingsTab::timer:
        return new TimerSettingsPage(context.model);
    case SettingsTab::alerts:
        return new AlertsSettingsPage(context.model, SettingsPresentation::soundNames());
    case SettingsTab::general:
        return new GeneralSettingsPage(context.model);
    case SettingsTab::data:
        return new DataSettingsPage(context.model);
    }
    // Reached only for a value outside the four tabs; the caller then gets null.
    return nullptr;
}

} // namespace drevan
