#pragma once

#include <string>
#include <vector>

namespace drevan {

// The scripts that move a database file from one schema version to the next. They define the file format
// shared by every program that opens the database, so each statement is written out exactly once, here.
// `step` runs from 1 (a new file, two scripts) to 5; each script ends by setting `user_version` to `step`.
// Throws std::out_of_range for any other step.
std::vector<std::string> schemaStepScripts(int step);

} // namespace drevan
