#pragma once

#include "DrevanCore/Model/Models.h"

#include <span>
#include <string>

namespace drevan {

// Turns finished sessions into the bytes of an export file. Pure: keeps the sessions in the order given
// and reads or writes nothing. Instants are ISO 8601 UTC text with three fractional digits; text that is
// not valid UTF-8 is written with U+FFFD in place of each ill-formed sequence, so the output always is.
struct SessionExporter final {
    SessionExporter() = delete;

    // A JSON array of session objects with sorted keys, upper-case UUIDs and "\/" for every slash;
    // compact, or indented by two spaces with " : " between key and value. No final line break.
    // Throws DrevanError::database only for an instant outside the years 0001 ... 9999 (or NaN).
    static std::string json(std::span<const SessionRecord> sessions, bool prettyPrinted);

    // A header line and one line per session, lower-case UUIDs, every line ending with CR LF.
    // Throws DrevanError::database only for an instant outside the years 0001 ... 9999 (or NaN).
    static std::string csv(std::span<const SessionRecord> sessions);
};

} // namespace drevan
