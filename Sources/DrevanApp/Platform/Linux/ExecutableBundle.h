#pragma once

#include "DrevanApp/Platform/Bundle.h"

#include <QString>

#include <optional>

namespace drevan {

// The installation the running program belongs to: DrevanMCP lives in the same folder as DrevanApp.
class ExecutableBundle final : public Bundle {
public:
    struct UpdateConfiguration final {
        std::optional<QString> feedAddress;
        std::optional<QString> publicKey;
        std::optional<QString> feedbackAddress;
    };

    // `programFolder`: the folder of the running executable.
    explicit ExecutableBundle(QString programFolder, UpdateConfiguration configuration = {});
    // The running executable's folder (QCoreApplication must exist).
    static ExecutableBundle forRunningProgram(UpdateConfiguration configuration = {});

    std::optional<QString> mcpExecutablePath() const override;
    std::optional<QString> updateFeedAddress() const override { return configuration_.feedAddress; }
    std::optional<QString> updatePublicKey() const override { return configuration_.publicKey; }
    std::optional<QString> feedbackAddress() const override { return configuration_.feedbackAddress; }

private:
    QString programFolder_;
    UpdateConfiguration configuration_;
};

} // namespace drevan
