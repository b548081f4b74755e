#pragma once

#include "DrevanApp/Platform/LoginItem.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace drevan::testing {

// A login item whose registration the test controls: it can fail with a message, or ignore requests (the
// state the desktop keeps then differs from the one asked for).
class FakeLoginItem final : public LoginItem {
public:
    bool isEnabled() const override { return enabled; }
    void setEnabled(bool wanted) override {
        requests.push_back(wanted);
        if (wanted == enabled)
            return;
        if (failure)
            throw std::runtime_error(*failure);
        if (!ignoreRequests)
            enabled = wanted;
    }

    bool enabled = false;
    std::optional<std::string> failure;
    bool ignoreRequests = false;
    std::vector<bool> requests;
};

} // namespace drevan::testing
