/*
 * Validates a session query, returning it unchanged when every rule passes and throwing at the
 * first rule it breaks.
 */
#include "DrevanCore/Model/Models.h"

#include "DrevanCore/Model/DrevanError.h"

namespace drevan {

SessionQuery SessionQuery::validated(std::int64_t maximumLimit) const {
    if (limit < 1 || limit > maximumLimit)
        throw DrevanError::invalidQuery("Limit must be between 1 and " + std::to_string(maximumLimit) + ".");
    if (offset < 0)
        throw DrevanError::invalidQuery("Offset cannot be negative.");
    // The bounds are compared only when both are set; equal bounds pass.
    if (from && to && *from > *to)
        throw DrevanError::invalidQuery("The start date must not be after the end date.");
    return *this;
}

} // namespace drevan
