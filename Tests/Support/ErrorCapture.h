#pragma once

#include "DrevanCore/Model/DrevanError.h"

#include <gtest/gtest.h>

#include <optional>

namespace drevan::testing {

// The DrevanError that `f` throws. When it throws none, the test fails and a placeholder error comes back.
template <class F> DrevanError captureError(F&& f) {
    try {
        f();
    } catch (const DrevanError& error) {
        return error;
    }
    ADD_FAILURE() << "no DrevanError thrown";
    return DrevanError::database("<none>");
}

// The DrevanError that `body` throws, if any.
template <class F> std::optional<DrevanError> errorOf(F&& body) {
    try {
        body();
    } catch (const DrevanError& error) {
        return error;
    }
    return std::nullopt;
}

} // namespace drevan::testing
