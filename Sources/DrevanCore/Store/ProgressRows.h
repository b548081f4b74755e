#pragma once

#include "DrevanCore/Model/UUID.h"

#include <optional>
#include <string_view>

struct sqlite3_stmt;

namespace drevan {

// Reading identifiers fast: progress reads every credited session and every replayed id on each reload.

// The UUID of exactly the 36-character 8-4-4-4-12 text; with `lowerCaseOnly` an upper-case digit refuses it.
// Never throws.
std::optional<UUID> parseUUIDText(std::string_view text, bool lowerCaseOnly) noexcept;

// The column's text as stored (no copy, no repair), empty for NULL; valid until the statement moves on.
// Never throws.
std::string_view columnText(sqlite3_stmt* statement, int column) noexcept;

} // namespace drevan
