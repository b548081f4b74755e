#pragma once

#include "DrevanApp/Platform/Bundle.h"

namespace drevan::testing {

class FakeBundle final : public Bundle {
public:
    std::optional<QString> mcpExecutablePath() const override { return mcpPath; }
    std::optional<QString> updateFeedAddress() const override { return feedAddress; }
    std::optional<QString> updatePublicKey() const override { return publicKey; }
    std::optional<QString> feedbackAddress() const override { return feedback; }

    std::optional<QString> mcpPath;
    std::optional<QString> feedAddress;
    std::optional<QString> publicKey;
    std::optional<QString> feedback;
};

} // namespace drevan::testing
