#include "DrevanApp/Settings/SettingsPages.h"

#include "DrevanApp/Settings/AlertsSettingsPage.h"
#include "DrevanApp/Settings/SettingsRows.h"
#include "DrevanApp/Settings/TimerSettingsPage.h"

namespace drevan {

QWidget* makeSettingsPage(SettingsTab tab, const SettingsContext& context) {
    switch (tab) {
    case SettingsTab::timer:
        return new TimerSettingsPage(context.model);
    case SettingsTab::alerts:
        return new AlertsSettingsPage(context.model, SettingsPresentation::soundNames());
    case SettingsTab::general:
        return new SettingsPage(QStringLiteral("General"), QStringLiteral("Make room for the way you work."));
    case SettingsTab::data:
        return new SettingsPage(QStringLiteral("Data & MCP"),
                                QStringLiteral("Local session data. Read-only access for your tools."));
    }
    return nullptr;
}

} // namespace drevan
