#include "DrevanCore/Model/FocusModels.h"

#include "DrevanCore/Model/DrevanError.h"

#include <cmath>

namespace drevan {

std::string FocusGoal::sessionCountLabel(std::int64_t count) const {
    if (estimatedSessions)
        return std::to_string(count) + " / " + std::to_string(*estimatedSessions) + " sessions";
    return std::to_string(count) + " sessions";
}

AppPreferences AppPreferences::validated() const {
    if (!weeklyTargetHours)
        return *this;
    const double hours = *weeklyTargetHours;
    // The range check comes first, so doubling cannot overflow and the step test sees a finite value.
    const bool valid =
        std::isfinite(hours) && hours >= 0.5 && hours <= 168.0 && std::trunc(hours * 2) == hours * 2;
    if (!valid)
        throw DrevanError::invalidSettings("Weekly target must be 0.5\u2013168 hours in half-hour steps.");
    return *this;
}

} // namespace drevan
