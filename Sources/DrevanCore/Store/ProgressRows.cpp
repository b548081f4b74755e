/*
 * Parses UUID text, first refusing any upper-case hex digit A–F when only lower case is accepted.
 */
#include "DrevanCore/Store/ProgressRows.h"

#include <algorithm>

namespace drevan {

std::optional<UUID> parseUUIDText(std::string_view text, bool lowerCaseOnly) noexcept {
    if (lowerCaseOnly && std::any_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'F'; }))
        return std::nullopt;
    return UUID::parse(text);
}

} // namespace drevan
