#pragma once

#include "DrevanCore/Model/UUID.h"

#include <optional>
#include <string_view>

namespace drevan {

// The UUID of exactly the 36-character 8-4-4-4-12 text; with `lowerCaseOnly` an upper-case digit refuses it
// (replayed session ids match only the lower-case text the rank evaluation writes). Never throws.
std::optional<UUID> parseUUIDText(std::string_view text, bool lowerCaseOnly) noexcept;

} // namespace drevan
