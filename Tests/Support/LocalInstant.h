#pragma once

#include "DrevanCore/Model/Calendar.h"
#include "DrevanCore/Model/Time.h"

#include <date/date.h>
#include <date/tz.h>

#include <chrono>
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
    using namespace std::chrono;
    const date::local_seconds local =
        date::local_days{date::year{year} / month / day} + hours{hour} + minutes{minute} + seconds{second};
    const auto* tz = zone.tzdbZone();
    const auto sys =
        tz ? tz->to_sys(local, date::choose::earliest) : date::sys_seconds{local.time_since_epoch()};
    return static_cast<double>(sys.time_since_epoch().count());
}

} // namespace drevan::testing
