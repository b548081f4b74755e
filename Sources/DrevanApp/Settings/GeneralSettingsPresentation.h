#pragma once

#include "DrevanCore/Model/Models.h"
#include "DrevanCore/Model/TimerSettings.h"

#include <QString>

#include <array>

namespace drevan {

// The General settings page's texts and choices.
namespace GeneralSettingsPresentation {

inline const QString title = QStringLiteral("General");
inline const QString subtitle = QStringLiteral("Make room for the way you work.");
inline const QString shortcutTitle = QStringLiteral("Start / Stop");
inline const QString launchAtLoginTitle = QStringLiteral("Launch at login");
inline const QString appearanceTitle = QStringLiteral("Appearance");
inline const QString rewardMomentsTitle = QStringLiteral("Reward moments");
inline const QString rewardMomentsNote =
    QStringLiteral("Ranks and achievements still update when moments are hidden.");

struct AppearanceChoice final {
    QString label;
    AppearancePreference preference;
};

// "System", "Light", "Dark", in the segments' order.
const std::array<AppearanceChoice, 3>& appearanceChoices();
// The segment of a stored appearance.
int appearanceIndex(AppearancePreference preference);

// The update controls hear of a run while a focus run or a break is going.
bool updatesSeeRun(const TimerStatus& status);

} // namespace GeneralSettingsPresentation

} // namespace drevan
