/*
 * Drives update cycles through an engine made by the factory, serving as both its delegate and its
 * user driver. Each engine callback becomes published state (stage, version, message, progress and
 * flags) that observers read after changed(). check() and install() start a cycle through
 * runCheck(), which defers while an engine session is open. The engine then reports through
 * offer(), the download and extraction callbacks and showReadyToInstallAndRelaunch().
 * completeCycle() settles the stage, and finish() clears the cycle's private state, including the
 * installation gate that install() takes from the store.
 */
#include "DrevanApp/Updates/UpdateService.h"

#include "DrevanApp/Platform/UpdateNumbers.h"

#include <QThread>
#include <QTimer>

#include <exception>
#include <limits>
#include <tuple>
#include <utility>

namespace drevan {

namespace {

const QString notesForInformation = QStringLiteral("See What’s new for information about this release.");
const QString afterYourSession = QStringLiteral("Update available after your session");
const QString cancelling = QStringLiteral("Cancelling update…");

// A missing key gives none; otherwise parseUpdateNumber decides, bounded to the 32-bit signed
// range.
std::optional<qint64> schemaProperty(const UpdateItem& item, const QString& key) {
    const auto found = item.customProperties.find(key);
    if (found == item.customProperties.end()) {
        return std::nullopt;
    }
    return parseUpdateNumber(found->second, std::numeric_limits<std::int32_t>::min(),
                             std::numeric_limits<std::int32_t>::max());
}

} // namespace

// Tells observers once per outermost call when any value they can see has changed.
class UpdateService::Publication final {
public:
    // Every Publication records its own snapshot, but only the one that brings the depth back to
    // zero compares. Nested calls therefore emit changed() once, measured against the state before
    // the outermost call.
    explicit Publication(UpdateService& service) : service_(service), before_(snapshot(service)) {
        ++service_.publicationDepth_;
    }
    ~Publication() {
        if (--service_.publicationDepth_ == 0 && snapshot(service_) != before_) {
            emit service_.changed();
        }
    }
    Publication(const Publication&) = delete;
    Publication& operator=(const Publication&) = delete;

private:
    using Snapshot = std::tuple<Stage, std::optional<QString>, std::optional<QString>, std::optional<double>,
                                bool, bool, std::optional<QUrl>, bool, bool, bool, bool, bool>;
    // The derived holdsGate() and canCancel() are included, so a change in the gate or the
    // cancellation alone still emits changed().
    static Snapshot snapshot(const UpdateService& s) {
        return {s.stage_,           s.version_,         s.message_,    s.progress_,
                s.enabled_,         s.automaticChecks_, s.notesURL_,   s.informationOnly_,
                s.canRetryRestart_, s.holdsGate(),      s.canCancel(), s.discardingPreparedUpdate_};
    }

    UpdateService& service_;
    Snapshot before_;
};

// An empty clock falls back to systemNow.
UpdateService::UpdateService(const Bundle& bundle, UpdateEngineFactory engineFactory, Clock now,
                             QObject* parent)
    : QObject(parent), bundle_(bundle), engineFactory_(std::move(engineFactory)),
      now_(now ? std::move(now) : Clock(&systemNow)) {}

// Clears the pointer that the handed-out actions reach the updater through, so a live handle never
// points at a destroyed updater.
UpdateService::~UpdateService() {
    if (updaterHandle_) {
        *updaterHandle_ = nullptr;
    }
}

bool UpdateService::isBusy(Stage stage) noexcept {
    switch (stage) {
    case Stage::checking:
    case Stage::downloading:
    case Stage::preparing:
    case Stage::installing:
        return true;
    case Stage::idle:
    case Stage::available:
    case Stage::failed:
        return false;
    }
    return false;
}

// Cancellable while the engine has given a cancellation action, or while preparing, where cancel()
// only marks the request. It is never offered again after a request, and never while installing.
bool UpdateService::canCancel() const noexcept {
    return (cancellation_ || stage_ == Stage::preparing) && !cancelRequested_ && stage_ != Stage::installing;
}

void UpdateService::assertMainThread() const {
    Q_ASSERT(QThread::currentThread() == thread());
}

// --- operations -------------------------------------------------------------------------------------

void UpdateService::configure(std::shared_ptr<SQLiteStore> store,
                              const QMap<QString, QString>& requestHeaders) {
    assertMainThread();
    Publication publication(*this);
    // Once an updater exists, only the store is replaced; headers and the updater stay as they
    // were.
    if (updater_) {
        // A reopened database replaces the one the model dropped.
        store_ = std::move(store);
        return;
    }
    // Without both bundle values, nothing is stored and enabled_ stays false, so check() and
    // install() do nothing.
    if (!bundle_.updatePublicKey() || !bundle_.updateFeedAddress()) {
        return;
    }
    store_ = std::move(store);
    if (!engineFactory_) {
        return;
    }
    // The service is passed twice, once as delegate and once as user driver.
    updater_ = engineFactory_(*this, *this);
    if (!updater_) {
        return;
    }
    QHash<QString, QString> headers;
    for (auto it = requestHeaders.begin(); it != requestHeaders.end(); ++it) {
        headers.insert(it.key(), it.value());
    }
    updater_->setHttpHeaders(headers);
    // The actions reach the updater only through a weak handle. Once it is cleared, performCheck_
    // does nothing and sessionInProgress_ answers false.
    updaterHandle_ = std::make_shared<UpdateEngine*>(updater_.get());
    std::weak_ptr<UpdateEngine*> weak = updaterHandle_;
    performCheck_ = [weak] {
        if (auto handle = weak.lock(); handle && *handle) {
            (*handle)->checkForUpdates();
        }
    };
    sessionInProgress_ = [weak] {
        auto handle = weak.lock();
        return handle && *handle && (*handle)->sessionInProgress();
    };
    // On a start error, everything just made is dropped and the error is kept as a failed stage;
    // enabled_ stays false.
    if (const auto error = updater_->start()) {
        *updaterHandle_ = nullptr;
        updaterHandle_.reset();
        updater_.reset();
        performCheck_ = {};
        sessionInProgress_ = [] { return false; };
        message_ = error->message;
        stage_ = Stage::failed;
        finish();
        return;
    }
    enabled_ = true;
    automaticChecks_ = updater_->automaticallyChecksForUpdates();
}

// While the engine's session is open, the check is only noted, and completeCycle() starts it when
// that cycle ends.
void UpdateService::runCheck() {
    if (sessionInProgress_()) {
        checkAfterCycle_ = true;
    } else if (performCheck_) {
        performCheck_();
    }
}

void UpdateService::check() {
    assertMainThread();
    // The guard comes before the Publication, so an ignored call never emits.
    if (!enabled_ || gate_ || isBusy(stage_)) {
        return;
    }
    Publication publication(*this);
    message_.reset();
    stage_ = Stage::checking;
    runCheck();
}

void UpdateService::install() {
    assertMainThread();
    if (!enabled_ || gate_ || isBusy(stage_) || informationOnly_ || !store_) {
        return;
    }
    Publication publication(*this);
    try {
        // If taking the gate throws, the exception's text becomes the message, the stage becomes
        // failed, and finish() clears the cycle state.
        gate_ = store_->acquireUpdateInstallationGate();
    } catch (const std::exception& error) {
        message_ = QString::fromUtf8(error.what());
        stage_ = Stage::failed;
        finish();
        return;
    }
    // The cycle runs as an ordinary check; installRequested_ together with the gate makes offer()
    // answer install rather than dismiss.
    installRequested_ = true;
    stage_ = Stage::checking;
    message_.reset();
    runCheck();
}

void UpdateService::cancel() {
    assertMainThread();
    Publication publication(*this);
    // Preparation has no cancellation action, so the request is only marked.
    // showReadyToInstallAndRelaunch() then skips, and completeCycle() clears the cancelling text.
    if (stage_ == Stage::preparing) {
        cancelRequested_ = true;
        message_ = cancelling;
        return;
    }
    if (cancellation_) {
        // The action is taken out before it runs, so a reentrant cancel() finds none and
        // canCancel() turns false.
        auto action = std::exchange(cancellation_, Action{});
        installRequested_ = false;
        cancelRequested_ = true;
        action();
    }
}

void UpdateService::retryRestart() {
    assertMainThread();
    if (stage_ == Stage::installing && canRetryRestart_ && retryTermination_) {
        Publication publication(*this);
        // A copy is called, so the stored action can be replaced while it runs.
        auto action = retryTermination_;
        action();
    }
}

void UpdateService::setAutomaticChecks(bool on) {
    assertMainThread();
    // An equal value returns before publishing, and the updater is not told.
    if (on == automaticChecks_) {
        return;
    }
    Publication publication(*this);
    automaticChecks_ = on;
    if (updater_) {
        updater_->setAutomaticallyChecksForUpdates(on);
    }
}

// Clears all private cycle state, the gate included, plus progress and the retry flag. Stage,
// version, message and notes stay for the caller to set.
void UpdateService::finish() {
    gate_.reset();
    checkAfterCycle_ = false;
    installRequested_ = false;
    cancelRequested_ = false;
    cancellation_ = {};
    progress_.reset();
    retryTermination_ = {};
    canRetryRestart_ = false;
    loadedFeed_ = false;
    discardingPreparedUpdate_ = false;
}

void UpdateService::completeCycle(const std::optional<UpdateError>& error) {
    assertMainThread();
    Publication publication(*this);
    loadedFeed_ = false;
    discardingPreparedUpdate_ = false;
    // A check noted during the cycle starts now unless a cancel came. The gate and install request
    // survive because finish() is not called, and the run is posted to the event loop so it begins
    // after this call returns.
    if (checkAfterCycle_ && !cancelRequested_) {
        checkAfterCycle_ = false;
        cancellation_ = {};
        message_.reset();
        stage_ = Stage::checking;
        // The gate and the install request carry over into the cycle this starts.
        QTimer::singleShot(0, this, [this] {
            // The deferred run happens outside any other call, so it needs its own Publication.
            Publication later(*this);
            runCheck();
        });
        return;
    }
    // No update found: the offered version and its notes are cleared and the stage returns to
    // idle.
    if (error && error->code == UpdateError::noUpdateFound) {
        version_.reset();
        notesURL_.reset();
        informationOnly_ = false;
        stage_ = Stage::idle;
    } else if (error && stage_ == Stage::installing) {
        message_ = error->message;
        stage_ = Stage::failed;
    } else if (stage_ != Stage::failed) {
        stage_ = version_ ? Stage::available : Stage::idle;
    }
    // After a cancel, no message such as the cancelling text remains.
    if (cancelRequested_) {
        message_.reset();
    }
    finish();
}

void UpdateService::offer(const UpdateItem& item, UpdateStateStage stage, bool fromFreshFeed,
                          const std::function<void(UpdateReply)>& reply) {
    assertMainThread();
    Publication publication(*this);
    // Only an update not yet downloaded, from a feed read in this cycle, is acted on. Anything
    // else is skipped, and a re-check follows unless a cancel came.
    if (!fromFreshFeed || stage != UpdateStateStage::notDownloaded) {
        // Whatever an earlier cycle left is thrown away and the feed read again when this cycle ends.
        discardingPreparedUpdate_ = stage == UpdateStateStage::installing;
        checkAfterCycle_ = !cancelRequested_;
        cancellation_ = {};
        stage_ = Stage::checking;
        reply(UpdateReply::skip);
        return;
    }
    version_ = item.displayVersion;
    notesURL_ = trusted(item.releaseNotesURL);
    cancellation_ = {};
    informationOnly_ = item.informationOnly;
    // An information-only item is shown as available, with the information link and a fixed note,
    // and is dismissed, never installed.
    if (item.informationOnly) {
        message_ = notesForInformation;
        stage_ = Stage::available;
        notesURL_ = trusted(item.informationURL);
        reply(UpdateReply::dismiss);
        return;
    }
    // Installs only for an install() cycle that still holds the gate, with no re-check pending and
    // no cancel.
    if (installRequested_ && gate_ && !checkAfterCycle_ && !cancelRequested_) {
        stage_ = Stage::downloading;
        reply(UpdateReply::install);
        return;
    }
    // With a re-check pending, the stage stays checking for the cycle that follows.
    stage_ = checkAfterCycle_ ? Stage::checking : Stage::available;
    reply(UpdateReply::dismiss);
}

// For example, items with versions 5, 7 and 7 and valid ranges give index 1, because the strict
// comparison keeps the earlier 7. An item with version 9 but a maximum schema below the current
// one is skipped. Starting bestVersion at 0 is harmless, since only versions above 0 pass.
std::optional<std::size_t> UpdateService::bestItem(const std::vector<UpdateItem>& items) {
    std::optional<std::size_t> best;
    qint64 bestVersion = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto version = parseUpdateNumber(items[i].versionText);
        if (!version || *version <= 0) {
            continue;
        }
        const auto maximum = schemaProperty(items[i], QStringLiteral("tarnwick:maximumSchema"));
        const auto minimum = schemaProperty(items[i], QStringLiteral("tarnwick:minimumSchema"));
        // Both bounds are required; a missing or unparsable one excludes the item.
        if (!maximum || *maximum < SQLiteStore::currentSchemaVersion || !minimum ||
            *minimum > SQLiteStore::currentSchemaVersion) {
            continue;
        }
        if (!best || *version > bestVersion) {
            best = i;
            bestVersion = *version;
        }
    }
    return best;
}

std::optional<QUrl> UpdateService::trustedURL(const QUrl& link, const QString& feedAddress) {
    // A plain http link, a link to another host, or one carrying a user name or password gives
    // none. With no feed address, the feed's host is empty and any link with a host is refused.
    if (link.isEmpty() || !link.isValid() || link.scheme() != QStringLiteral("https")) {
        return std::nullopt;
    }
    const QUrl feed(feedAddress);
    if (link.host() != feed.host() || !link.userName().isEmpty() || !link.password().isEmpty()) {
        return std::nullopt;
    }
    return link;
}

std::optional<QUrl> UpdateService::trusted(const QUrl& link) const {
    return trustedURL(link, bundle_.updateFeedAddress().value_or(QString()));
}

// --- the engine's delegate ------------------------------------------------------------------------

std::optional<std::size_t> UpdateService::bestValidUpdate(const std::vector<UpdateItem>& items) {
    assertMainThread();
    return bestItem(items);
}

// Marks the feed as fresh for this cycle. showUpdateFound() hands the mark to offer(), and
// completeCycle() and finish() clear it.
void UpdateService::didFinishLoadingFeed() {
    assertMainThread();
    loadedFeed_ = true;
}

void UpdateService::didFindValidUpdate(const UpdateItem& item) {
    assertMainThread();
    Publication publication(*this);
    version_ = item.displayVersion;
    notesURL_ = trusted(item.releaseNotesURL);
}

std::optional<UpdateError> UpdateService::mayProceedWithUpdate(const UpdateItem& item) {
    assertMainThread();
    // An information-only item is checked by its information link, any other by its download link.
    // An untrusted one returns a failed error instead of proceeding.
    const auto& link = item.informationOnly ? item.informationURL : item.downloadURL;
    if (trusted(link)) {
        return std::nullopt;
    }
    return UpdateError{UpdateError::failed,
                       QStringLiteral("The update’s address is not on tarnwick’s update server.")};
}

void UpdateService::didFinishUpdateCycle(const std::optional<UpdateError>& error) {
    completeCycle(error);
}

// --- the engine's user driver ---------------------------------------------------------------------

void UpdateService::showPermissionRequest(std::function<void(bool, bool)> reply) {
    assertMainThread();
    // Answers at once with the current setting and false, asking no one.
    reply(automaticChecks_, false);
}

void UpdateService::showUserInitiatedCheck(Action cancellation) {
    assertMainThread();
    Publication publication(*this);
    stage_ = Stage::checking;
    cancellation_ = std::move(cancellation);
}

void UpdateService::showUpdateFound(const UpdateItem& item, UpdateStateStage stage,
                                    std::function<void(UpdateReply)> reply) {
    offer(item, stage, loadedFeed_, reply);
}

// The Publication closes before the acknowledgement runs, so observers see the new state first and
// any callback made from within the acknowledgement publishes on its own.
void UpdateService::showUpdateNotFound(Action acknowledgement) {
    assertMainThread();
    {
        Publication publication(*this);
        version_.reset();
        notesURL_.reset();
        stage_ = Stage::idle;
    }
    acknowledgement();
}

void UpdateService::showUpdaterError(const UpdateError& error, Action acknowledgement) {
    assertMainThread();
    {
        Publication publication(*this);
        message_ = error.message;
        stage_ = Stage::failed;
        cancellation_ = {};
    }
    acknowledgement();
}

void UpdateService::showDownloadInitiated(Action cancellation) {
    assertMainThread();
    Publication publication(*this);
    stage_ = Stage::downloading;
    // The counters start over for each download.
    expected_ = 0;
    received_ = 0;
    progress_.reset();
    cancellation_ = std::move(cancellation);
}

void UpdateService::showDownloadExpectedContentLength(std::uint64_t length) {
    assertMainThread();
    expected_ = length;
}

// Adds with saturation, so received_ caps at the maximum instead of wrapping. Progress is the
// ratio capped at 1: 600 received of an expected 400 gives 1.0. With no expected length, progress
// stays indeterminate.
void UpdateService::showDownloadReceivedData(std::uint64_t length) {
    assertMainThread();
    Publication publication(*this);
    const auto room = std::numeric_limits<std::uint64_t>::max() - received_;
    received_ = length > room ? std::numeric_limits<std::uint64_t>::max() : received_ + length;
    if (expected_ != 0) {
        progress_ = std::min(static_cast<double>(received_) / static_cast<double>(expected_), 1.0);
    } else {
        progress_.reset();
    }
}

void UpdateService::showExtractionStarted() {
    assertMainThread();
    Publication publication(*this);
    // Extraction has no cancellation action; from here on, cancel() only marks the request.
    cancellation_ = {};
    stage_ = Stage::preparing;
    progress_.reset();
}

void UpdateService::showExtractionProgress(double progress) {
    assertMainThread();
    Publication publication(*this);
    progress_ = progress;
}

void UpdateService::showReadyToInstallAndRelaunch(std::function<void(UpdateReply)> reply) {
    assertMainThread();
    Publication publication(*this);
    if (cancelRequested_) {
        reply(UpdateReply::skip);
        return;
    }
    // Installs only for an install() cycle that holds the gate, and only when the store's timer is
    // not running at the clock's current time. Otherwise the update waits, with a failed stage and
    // the after-session text. A timer read that throws fails with its own text.
    if (installRequested_ && gate_ && store_) {
        bool running = false;
        try {
            running = store_->timerStatus(now_()).state == TimerRunState::running;
        } catch (const std::exception& error) {
            message_ = QString::fromUtf8(error.what());
            stage_ = Stage::failed;
            reply(UpdateReply::skip);
            return;
        }
        if (!running) {
            stage_ = Stage::installing;
            cancellation_ = {};
            reply(UpdateReply::install);
            return;
        }
    }
    message_ = afterYourSession;
    stage_ = Stage::failed;
    reply(UpdateReply::skip);
}

void UpdateService::showInstalling(bool applicationTerminated, Action retryTerminatingApplication) {
    assertMainThread();
    Publication publication(*this);
    stage_ = Stage::installing;
    cancellation_ = {};
    // When the engine could not quit the app, it hands over a retry action that retryRestart()
    // calls.
    if (!applicationTerminated) {
        retryTermination_ = std::move(retryTerminatingApplication);
        canRetryRestart_ = true;
    } else {
        retryTermination_ = {};
        canRetryRestart_ = false;
    }
}

void UpdateService::showInstalledAndRelaunched(Action acknowledgement) {
    assertMainThread();
    {
        Publication publication(*this);
        stage_ = Stage::idle;
    }
    acknowledgement();
}

// Only the cancellation and progress are dropped; the stage stays as it was.
void UpdateService::dismissInstallation() {
    assertMainThread();
    Publication publication(*this);
    cancellation_ = {};
    progress_.reset();
}

} // namespace drevan
