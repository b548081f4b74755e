#pragma once

#include "DrevanApp/Platform/Bundle.h"
#include "DrevanApp/Platform/UpdateEngine.h"
#include "DrevanCore/Model/Time.h"
#include "DrevanCore/Store/SQLiteStore.h"
#include "DrevanCore/Store/UpdateInstallationGate.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace drevan {

// The app's own driver of software updates. It shows no window: every step of an update cycle becomes state
// that the update controls display, and it owns the update-installation gate while an install is under way.
// It is the engine's delegate and user driver at once. Main thread only.
class UpdateService final : public QObject, private UpdateEngineDelegate, private UpdateUserDriver {
    Q_OBJECT
public:
    enum class Stage { idle, checking, available, downloading, preparing, installing, failed };

    // `bundle` must outlive the service. `engineFactory` makes the updater when updates are configured; an
    // empty one leaves updates off. `now` is the clock the timer is read at before installing.
    explicit UpdateService(const Bundle& bundle, UpdateEngineFactory engineFactory = {}, Clock now = {},
                           QObject* parent = nullptr);
    ~UpdateService() override;

    Stage stage() const noexcept { return stage_; }
    const std::optional<QString>& version() const noexcept { return version_; }
    const std::optional<QString>& message() const noexcept { return message_; }
    // 0 ... 1; nullopt while indeterminate.
    const std::optional<double>& progress() const noexcept { return progress_; }
    bool enabled() const noexcept { return enabled_; }
    bool automaticChecks() const noexcept { return automaticChecks_; }
    const std::optional<QUrl>& notesURL() const noexcept { return notesURL_; }
    bool informationOnly() const noexcept { return informationOnly_; }
    bool canRetryRestart() const noexcept { return canRetryRestart_; }

    // checking, downloading, preparing and installing.
    static bool isBusy(Stage stage) noexcept;
    bool canCancel() const noexcept;
    // Held exactly while an install is under way; a focus run cannot start meanwhile.
    const UpdateInstallationGate* gate() const noexcept { return gate_.get(); }
    bool holdsGate() const noexcept { return gate_ != nullptr; }
    bool discardingPreparedUpdate() const noexcept { return discardingPreparedUpdate_; }
    // The store the service reads the timer from and takes the gate on; null until configured.
    const std::shared_ptr<SQLiteStore>& store() const noexcept { return store_; }

    // Starts updates once. Without both the feed address and the signing key of the bundle, updates stay
    // off. Called again after the updater exists, it only takes the newer store (a reopened database), so
    // the service never keeps one the model has dropped.
    void configure(std::shared_ptr<SQLiteStore> store, const QMap<QString, QString>& requestHeaders);

    // A user-initiated check; ignored while busy, while the gate is held or with updates off.
    void check();
    // A check that downloads and installs the update, holding the gate from now to the end of the cycle.
    void install();
    // Cancels the download, or asks a running preparation to be thrown away when it is done.
    void cancel();
    // Asks the engine again to quit the app for the install.
    void retryRestart();
    // The settings toggle: a different value is kept and handed to the updater.
    void setAutomaticChecks(bool on);

    // Settles the state when the engine reports the end of a cycle.
    void completeCycle(const std::optional<UpdateError>& error);
    // Decides what to do with an update the engine found.
    void offer(const UpdateItem& item, UpdateStateStage stage, bool fromFreshFeed,
               const std::function<void(UpdateReply)>& reply);

    // The feed item to offer: the highest version among those greater than 0 whose schema range holds this
    // build's schema; the earliest of equals. None when no item qualifies.
    static std::optional<std::size_t> bestItem(const std::vector<UpdateItem>& items);
    // `link` when it is https, on the feed's own host (exact text, port ignored) and carries no user name
    // or password; otherwise none.
    static std::optional<QUrl> trustedURL(const QUrl& link, const QString& feedAddress);

signals:
    // Any published value changed.
    void changed();

private:
    class Publication;

    std::optional<QUrl> trusted(const QUrl& link) const;
    void finish();
    void runCheck();
    void assertMainThread() const;

    // UpdateEngineDelegate
    std::optional<std::size_t> bestValidUpdate(const std::vector<UpdateItem>& items) override;
    void didFinishLoadingFeed() override;
    void didFindValidUpdate(const UpdateItem& item) override;
    std::optional<UpdateError> mayProceedWithUpdate(const UpdateItem& item) override;
    void didFinishUpdateCycle(const std::optional<UpdateError>& error) override;

    // UpdateUserDriver
    void showPermissionRequest(std::function<void(bool, bool)> reply) override;
    void showUserInitiatedCheck(Action cancellation) override;
    void showUpdateFound(const UpdateItem& item, UpdateStateStage stage,
                         std::function<void(UpdateReply)> reply) override;
    void showUpdateNotFound(Action acknowledgement) override;
    void showUpdaterError(const UpdateError& error, Action acknowledgement) override;
    void showDownloadInitiated(Action cancellation) override;
    void showDownloadExpectedContentLength(std::uint64_t length) override;
    void showDownloadReceivedData(std::uint64_t length) override;
    void showExtractionStarted() override;
    void showExtractionProgress(double progress) override;
    void showReadyToInstallAndRelaunch(std::function<void(UpdateReply)> reply) override;
    void showInstalling(bool applicationTerminated, Action retryTerminatingApplication) override;
    void showInstalledAndRelaunched(Action acknowledgement) override;
    void dismissInstallation() override;

    const Bundle& bundle_;
    UpdateEngineFactory engineFactory_;
    Clock now_;

    // Published.
    Stage stage_ = Stage::idle;
    std::optional<QString> version_;
    std::optional<QString> message_;
    std::optional<double> progress_;
    bool enabled_ = false;
    bool automaticChecks_ = true;
    std::optional<QUrl> notesURL_;
    bool informationOnly_ = false;
    bool canRetryRestart_ = false;

    // Private state of a cycle.
    Action retryTermination_;
    Action performCheck_;
    std::function<bool()> sessionInProgress_ = [] { return false; };
    std::shared_ptr<SQLiteStore> store_;
    std::unique_ptr<UpdateInstallationGate> gate_;
    bool checkAfterCycle_ = false;
    bool loadedFeed_ = false;
    bool discardingPreparedUpdate_ = false;
    bool installRequested_ = false;
    bool cancelRequested_ = false;
    Action cancellation_;
    std::uint64_t expected_ = 0;
    std::uint64_t received_ = 0;
    std::unique_ptr<UpdateEngine> updater_;
    // Stays valid for the actions handed out while the updater lives.
    std::shared_ptr<UpdateEngine*> updaterHandle_;
    int publicationDepth_ = 0;
};

} // namespace drevan
