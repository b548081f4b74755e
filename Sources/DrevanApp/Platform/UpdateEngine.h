#pragma once

#include <QHash>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace drevan {

// One release announced by the update feed.
struct UpdateItem {
    QString versionText;    // the build number as the feed writes it
    QString displayVersion; // what the user sees, e.g. "1.4"
    QUrl releaseNotesURL;
    QUrl informationURL;
    QUrl downloadURL;
    std::uint64_t contentLength = 0;
    QString edSignature; // base64 of the detached Ed25519 signature over the whole archive
    bool informationOnly = false;
    // Keyed "tarnwick:" + local name, e.g. "tarnwick:minimumSchema".
    std::map<QString, QString> customProperties;
};

// An engine failure as the user reads it. `code` is `noUpdateFound` when a cycle found nothing newer.
struct UpdateError {
    static inline const QString domain = QStringLiteral("dev.tarnwick.app.updates");
    static constexpr int noUpdateFound = 1001;
    static constexpr int failed = 1;

    int code = failed;
    QString message;
};

// The state of an offered update: not downloaded yet, downloaded in an earlier cycle, or being installed.
enum class UpdateStateStage { notDownloaded = 0, downloaded = 1, installing = 2 };

// The answer to an offered or a prepared update.
enum class UpdateReply { skip = 0, install = 1, dismiss = 2 };

// The engine's questions and reports about a cycle, answered by the update service.
class UpdateEngineDelegate {
public:
    virtual ~UpdateEngineDelegate() = default;
    // Index of the best acceptable item of a loaded feed, or none.
    virtual std::optional<std::size_t> bestValidUpdate(const std::vector<UpdateItem>& items) = 0;
    virtual void didFinishLoadingFeed() = 0;
    virtual void didFindValidUpdate(const UpdateItem& item) = 0;
    // None allows the update; an error refuses it and the cycle ends with that error.
    virtual std::optional<UpdateError> mayProceedWithUpdate(const UpdateItem& item) = 0;
    virtual void didFinishUpdateCycle(const std::optional<UpdateError>& error) = 0;
};

// The engine asks the user driver to present every step of a cycle. Every reply may be called once, later.
class UpdateUserDriver {
public:
    using Action = std::function<void()>;

    virtual ~UpdateUserDriver() = default;
    virtual void showPermissionRequest(std::function<void(bool automaticChecks, bool sendProfile)> reply) = 0;
    virtual void showUserInitiatedCheck(Action cancellation) = 0;
    virtual void showUpdateFound(const UpdateItem& item, UpdateStateStage stage,
                                 std::function<void(UpdateReply)> reply) = 0;
    virtual void showUpdateNotFound(Action acknowledgement) = 0;
    virtual void showUpdaterError(const UpdateError& error, Action acknowledgement) = 0;
    virtual void showDownloadInitiated(Action cancellation) = 0;
    virtual void showDownloadExpectedContentLength(std::uint64_t length) = 0;
    virtual void showDownloadReceivedData(std::uint64_t length) = 0;
    virtual void showExtractionStarted() = 0;
    virtual void showExtractionProgress(double progress) = 0;
    virtual void showReadyToInstallAndRelaunch(std::function<void(UpdateReply)> reply) = 0;
    virtual void showInstalling(bool applicationTerminated, Action retryTerminatingApplication) = 0;
    virtual void showInstalledAndRelaunched(Action acknowledgement) = 0;
    virtual void dismissInstallation() = 0;
};

// The updater: checks a feed, downloads, verifies, prepares and installs an update, and relaunches.
// Lives on the main thread; every delegate and user-driver call arrives on the main thread.
class UpdateEngine {
public:
    virtual ~UpdateEngine() = default;
    virtual void setHttpHeaders(const QHash<QString, QString>& headers) = 0;
    // Starts scheduling; the error's message when the engine cannot run.
    virtual std::optional<UpdateError> start() = 0;
    virtual bool automaticallyChecksForUpdates() const = 0;
    virtual void setAutomaticallyChecksForUpdates(bool on) = 0;
    virtual bool sessionInProgress() const = 0;
    virtual void checkForUpdates() = 0;
};

// Makes the one engine of the process, talking to the given delegate and user driver (which outlive it).
using UpdateEngineFactory =
    std::function<std::unique_ptr<UpdateEngine>(UpdateEngineDelegate& delegate, UpdateUserDriver& driver)>;

} // namespace drevan
