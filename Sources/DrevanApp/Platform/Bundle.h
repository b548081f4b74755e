#pragma once

#include <QString>

#include <optional>

namespace drevan {

// What the app knows about its own installation.
class Bundle {
public:
    virtual ~Bundle() = default;

    // The DrevanMCP program shipped with this build, when it is there as an executable regular file;
    // looked up afresh at every call.
    virtual std::optional<QString> mcpExecutablePath() const = 0;
    // The update feed's address and its public signing key; without both, updates are off.
    virtual std::optional<QString> updateFeedAddress() const = 0;
    virtual std::optional<QString> updatePublicKey() const = 0;
    // Where feedback goes, when this build names a place.
    virtual std::optional<QString> feedbackAddress() const = 0;
};

} // namespace drevan
