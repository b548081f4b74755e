/*
 * Maps the appearance segments to stored preferences and back, and decides when the update
 * controls treat the timer as running.
 */
#include "DrevanApp/Settings/GeneralSettingsPresentation.h"

namespace drevan::GeneralSettingsPresentation {

const std::array<AppearanceChoice, 3>& appearanceChoices() {
    static const std::array<AppearanceChoice, 3> choices{{
        {QStringLiteral("System"), AppearancePreference::system},
        {QStringLiteral("Light"), AppearancePreference::light},
        {QStringLiteral("Dark"), AppearancePreference::dark},
    }};
    return choices;
}

// A linear search over the three choices; a preference missing from the table falls back to index
// 0, the System segment.
int appearanceIndex(AppearancePreference preference) {
    const auto& choices = appearanceChoices();
    for (std::size_t i = 0; i < choices.size(); ++i)
        if (choices[i].preference == preference)
            return int(i);
    return 0;
}

bool updatesSeeRun(const TimerStatus& status) {
    return status.isRunning();
}

} // namespace drevan::GeneralSettingsPresentation
