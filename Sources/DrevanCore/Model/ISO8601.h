#pragma once

#include "DrevanCore/Model/Time.h"

#include <string>

namespace drevan {

// ISO 8601 internet date-time text in UTC with exactly three fractional digits, for example
// "2024-05-01T08:30:00.000Z". The milliseconds are cut off, never rounded up, so an instant never shows
// the next second. Throws DrevanError::database for NaN, an infinity or an instant outside the years
// 0001 ... 9999.
std::string iso8601Milliseconds(Instant instant);

// The same text appended to `out`, for writers that build large outputs. Same failures.
void appendISO8601Milliseconds(std::string& out, Instant instant);

// ISO 8601 internet date-time text in UTC without fractional seconds, "2024-05-01T08:30:00Z"; the
// seconds are cut off. Same failures.
std::string iso8601Seconds(Instant instant);

} // namespace drevan
