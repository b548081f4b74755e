#pragma once

#include "DrevanApp/Platform/Bundle.h"
#include "DrevanCore/Store/SQLiteStore.h"
#include "DrevanCore/Store/UpdateInstallationGate.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace drevan {

// The app's own driver of software updates. It shows no window: every step of an update cycle becomes state
// that the update controls display, and it owns the update-installation gate while an install is under way.
// Main thread only.
class UpdateService final : public QObject {
    Q_OBJECT
public:
    enum class Stage { idle, checking, available, downloading, preparing, installing, failed };

    // `bundle` must outlive the service.
    explicit UpdateService(const Bundle& bundle, QObject* parent = nullptr);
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

signals:
    // Any published value changed.
    void changed();

private:
    const Bundle& bundle_;
    Stage stage_ = Stage::idle;
    std::optional<QString> version_;
    std::optional<QString> message_;
    std::optional<double> progress_;
    bool enabled_ = false;
    bool automaticChecks_ = true;
    std::optional<QUrl> notesURL_;
    bool informationOnly_ = false;
    bool canRetryRestart_ = false;

    std::shared_ptr<SQLiteStore> store_;
    std::unique_ptr<UpdateInstallationGate> gate_;
    bool cancelRequested_ = false;
    bool discardingPreparedUpdate_ = false;
    bool updaterStarted_ = false;
    QMap<QString, QString> requestHeaders_;
};

} // namespace drevan
