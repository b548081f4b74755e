/*
 * Builds the conflict error, whose message names both timer versions and which keeps both numbers
 * for callers through expected() and actual().
 */
#include "DrevanCore/Model/DrevanError.h"

namespace drevan {

DrevanError DrevanError::conflict(std::int64_t expected, std::int64_t actual) {
    DrevanError error(Kind::conflict, "Timer state changed (expected version " + std::to_string(expected) +
                                          ", found " + std::to_string(actual) + ").");
    error.expected_ = expected;
    error.actual_ = actual;
    return error;
}

} // namespace drevan
