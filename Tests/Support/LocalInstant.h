#pragma once

#include "DrevanCore/Model/Calendar.h"
#include "DrevanCore/Model/Time.h"

#include <stdexcept>
#include <string>

namespace drevan::testing {

// The zone of that identifier; throws std::runtime_error when there is none.
inline TimeZone zoneNamed(const std::string& id) {
    auto zone = TimeZone::named(id);
    if (!zone)
        throw std::runtime_error("unknown zone " + id);
    return *zone;
}

// The instant of a wall-clock time in a zone (the earlier one when it occurs twice).
inline Instant localInstant(const TimeZone& zone, int year, unsigned month, unsigned day, int hour = 0,
                            int minute = 0, int second = 0) {
    return instantOfLocalTime(LocalDate{year, month, day}, hour * 3600 + minute * 60 + second, zone);
}

} // namespace drevan::testing
