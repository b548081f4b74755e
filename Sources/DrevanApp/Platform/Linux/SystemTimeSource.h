#pragma once

#include "DrevanApp/Platform/TimeSource.h"

namespace drevan {

// The system clock and the process's zone (`TZ`, else /etc/localtime).
class SystemTimeSource final : public TimeSource {
public:
    Instant now() const override { return systemNow(); }
    TimeZone timeZone() const override { return TimeZone::current(); }
};

} // namespace drevan
