#pragma once

#include <optional>

namespace drevan {

// The quick-start composer's inline editors. `estimate` exists for completeness and is never opened.
enum class ComposerEditor { duration, goal, project, editProject, editGoal, estimate };

using OpenEditor = std::optional<ComposerEditor>;

} // namespace drevan
