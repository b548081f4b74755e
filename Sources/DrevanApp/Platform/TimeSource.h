#pragma once

#include "DrevanCore/Model/Calendar.h"
#include "DrevanCore/Model/Time.h"

namespace drevan {

// The wall clock and the process's time zone, as one seam so that tests can move both.
class TimeSource {
public:
    virtual ~TimeSource() = default;

    // The current instant. Never throws.
    virtual Instant now() const = 0;
    // The zone days and reports are computed in, read afresh at each call. Never throws.
    virtual TimeZone timeZone() const = 0;
};

} // namespace drevan
