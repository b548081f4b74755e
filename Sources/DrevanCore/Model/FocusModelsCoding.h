#pragma once

#include "DrevanCore/Model/FocusModels.h"

#include <string>
#include <string_view>

namespace drevan {

// Keyed JSON documents of the planning records in the platform's default coding: the keys are the field
// names in declaration order, UUIDs upper-case text, instants seconds since 2001-01-01 as numbers, the
// colour its stored value; an absent optional has no key. The database columns are the records' stored
// form; these documents are only an interchange form.

// Compact JSON; a non-finite number is written as null. Never throws except std::bad_alloc.
std::string encodeJSON(const FocusProject& project);
std::string encodeJSON(const FocusGoal& goal);
std::string encodeJSON(const AppPreferences& preferences);

// Every non-optional key is required; an optional one may be missing or null. Throws
// DrevanError::database when the text is not such a document.
FocusProject decodeFocusProject(std::string_view json);
FocusGoal decodeFocusGoal(std::string_view json);
AppPreferences decodeAppPreferences(std::string_view json);

} // namespace drevan
