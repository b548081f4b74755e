#pragma once

#include "DrevanCore/Model/Calendar.h"
#include "DrevanCore/Model/FocusModels.h"

#include <string>

namespace drevan::focustest {

inline TimeZone berlin() {
    return *TimeZone::named("Europe/Berlin");
}

// 2025-06-14 plus `dayOffset` days at hh:mm in Berlin.
inline Instant berlinAt(int dayOffset, int hour, int minute = 0) {
    const Instant noon = instantOfLocalTime(LocalDate{2025, 6, 14}, 12 * 3600, berlin());
    const LocalDate day = localDate(noon + dayOffset * 86400.0, berlin());
    return instantOfLocalTime(day, hour * 3600 + minute * 60, berlin());
}

inline FocusGoal goal(const std::string& title, const std::string& planned = "2025-06-14") {
    FocusGoal g;
    g.id = UUID::random();
    g.title = title;
    g.plannedLocalDate = planned;
    return g;
}

} // namespace drevan::focustest
