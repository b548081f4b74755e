/*
 * Runs the update cycle for Linux installs. It reads a feed over https, offers a newer build
 * through the user driver, and downloads its tar.xz archive into a cache folder. Once the
 * archive's signature checks against the configured libsodium key, a worker thread unpacks it into
 * a build folder, and the current build is switched, possibly followed by a relaunch. Network
 * replies, the timer and worker results all come back to the engine's thread through context_. A
 * step counter, bumped whenever the cycle moves on, turns every queued result and driver reply
 * from an earlier step into a no-op.
 */
#include "DrevanApp/Platform/Linux/LinuxUpdateEngine.h"

#include "DrevanApp/Platform/Linux/UpdateArchive.h"
#include "DrevanApp/Platform/Linux/UpdateFeed.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <QSettings>
#include <QSslConfiguration>
#include <QThreadPool>
#include <QTimer>

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <limits>

namespace drevan {

namespace {

const QString automaticChecksKey = QStringLiteral("tarnwick.updates.automaticChecks");
const QString lastCheckKey = QStringLiteral("tarnwick.updates.lastCheckTime");
// 2 GiB: the largest contentLength an item may announce before download() refuses it.
constexpr std::uint64_t maximumDownloadBytes = std::uint64_t{2} * 1024 * 1024 * 1024;
// This limit applies to every request, and each hop is still checked by guardRedirects.
constexpr int maximumRedirects = 5;

UpdateError failure(const QString& message) {
    return UpdateError{UpdateError::failed, message};
}

// Builds the cache sidecar for an item; contentLength is kept as a decimal string and read back
// with toULongLong.
QJsonObject itemToJson(const UpdateItem& item) {
    QJsonObject properties;
    for (const auto& [key, value] : item.customProperties) {
        properties.insert(key, value);
    }
    return QJsonObject{{QStringLiteral("version"), item.versionText},
                       {QStringLiteral("displayVersion"), item.displayVersion},
                       {QStringLiteral("releaseNotes"), item.releaseNotesURL.toString()},
                       {QStringLiteral("information"), item.informationURL.toString()},
                       {QStringLiteral("download"), item.downloadURL.toString()},
                       {QStringLiteral("length"), QString::number(item.contentLength)},
                       {QStringLiteral("signature"), item.edSignature},
                       {QStringLiteral("properties"), properties}};
}

// Missing keys come back as empty strings and empty URLs; nothing is validated here.
UpdateItem itemFromJson(const QJsonObject& json) {
    UpdateItem item;
    item.versionText = json.value(QStringLiteral("version")).toString();
    item.displayVersion = json.value(QStringLiteral("displayVersion")).toString();
    item.releaseNotesURL = QUrl(json.value(QStringLiteral("releaseNotes")).toString());
    item.informationURL = QUrl(json.value(QStringLiteral("information")).toString());
    item.downloadURL = QUrl(json.value(QStringLiteral("download")).toString());
    // A missing or malformed length reads as 0.
    item.contentLength = json.value(QStringLiteral("length")).toString().toULongLong();
    item.edSignature = json.value(QStringLiteral("signature")).toString();
    const auto properties = json.value(QStringLiteral("properties")).toObject();
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        item.customProperties[it.key()] = it.value().toString();
    }
    return item;
}

// Flushes a file's data to the disk; false when it cannot be opened or synced.
bool syncToDisk(const QString& path) {
    // fsync works on a read-only descriptor. O_CLOEXEC keeps the descriptor from passing into a
    // launched process.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

class LinuxUpdateEngine final : public UpdateEngine {
public:
    LinuxUpdateEngine(LinuxUpdateEngineConfig config, UpdateEngineDelegate& delegate,
                      UpdateUserDriver& driver)
        : config_(std::move(config)), delegate_(delegate), driver_(driver),
          settings_(config_.settingsPath, QSettings::IniFormat) {
        // With a single worker thread, cleanup, verification, unpacking and discarding run one
        // after another, never two at once over the same folders.
        pool_.setMaxThreadCount(1);
        // Every redirect needs redirectAllowed to be emitted. guardRedirects emits it only for
        // https targets and fails the cycle otherwise.
        network_.setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
        scheduleTimer_.setSingleShot(true);
        // The timeout runs through context_, the object every queued callback targets.
        QObject::connect(&scheduleTimer_, &QTimer::timeout, &context_, [this] { scheduledCheck(); });
    }

    // stopWork_ asks a running extraction to stop, and waiting for the pool keeps workers from
    // reaching the engine after it is gone. alive_ dies with the members, so later driver replies
    // are dropped by once().
    ~LinuxUpdateEngine() override {
        stopWork_ = true;
        abortTransfer();
        pool_.waitForDone();
    }

    void setHttpHeaders(const QHash<QString, QString>& headers) override { headers_ = headers; }

    std::optional<UpdateError> start() override {
        // start() returns only configuration errors; the rest happens on later turns of the event
        // loop.
        if (config_.feedURL.scheme() != QStringLiteral("https") || config_.feedURL.host().isEmpty()) {
            return failure(QStringLiteral("The update feed address must use https."));
        }
        if (config_.publicKey.size() != crypto_sign_PUBLICKEYBYTES) {
            return failure(QStringLiteral("The update signing key is not valid."));
        }
        if (sodium_init() < 0) {
            return failure(QStringLiteral("The update signature check could not start."));
        }
        if (config_.layout.root.isEmpty() || config_.cacheFolder.isEmpty()) {
            return failure(QStringLiteral("This installation cannot be updated."));
        }
        // automatic_ defaults to true. contains() tells whether the user has ever answered, and
        // only then are checks scheduled without asking.
        automatic_ = settings_.value(automaticChecksKey, true).toBool();
        const bool asked = settings_.contains(automaticChecksKey);
        const auto layout = config_.layout;
        // removeOlderBuilds runs on the worker while start() returns.
        pool_.start([layout] { removeOlderBuilds(layout); });
        // This is posted so the permission request, or the first timer start, happens after
        // start() returns.
        post([this, asked] {
            if (asked) {
                scheduleChecks();
                return;
            }
            // The reply is wrapped by once, so a second answer, or one arriving after destruction,
            // is ignored.
            driver_.showPermissionRequest(once<bool, bool>([this](bool automaticChecks, bool) {
                post([this, automaticChecks] { setAutomaticallyChecksForUpdates(automaticChecks); });
            }));
        });
        return std::nullopt;
    }

    bool automaticallyChecksForUpdates() const override { return automatic_; }

    // Storing the choice also answers the permission request for later starts, since contains() is
    // then true.
    void setAutomaticallyChecksForUpdates(bool on) override {
        automatic_ = on;
        settings_.setValue(automaticChecksKey, on);
        settings_.sync();
        scheduleChecks();
    }

    bool sessionInProgress() const override { return inSession_; }

    void checkForUpdates() override {
        // A check asked for while a cycle runs is dropped, not queued.
        if (!inSession_) {
            beginCycle(true);
        }
    }

private:
    // --- plumbing -----------------------------------------------------------------------------------

    void post(std::function<void()> work) { QTimer::singleShot(0, &context_, std::move(work)); }

    // Runs `work` on the worker thread and `done` with its result back on this thread, unless the cycle
    // step has moved on by then.
    template <typename Result> void offload(std::function<Result()> work, std::function<void(Result)> done) {
        // The step is captured when the work starts. If the cycle has moved on by the time the
        // result arrives, done is skipped and the result dropped.
        const auto step = step_;
        pool_.start([this, work = std::move(work), done = std::move(done), step]() mutable {
            auto result = work();
            // Queued to context_, so done always runs on the engine's thread, never on the worker.
            QMetaObject::invokeMethod(
                &context_,
                [this, done = std::move(done), result = std::move(result), step]() mutable {
                    if (step == step_) {
                        done(std::move(result));
                    }
                },
                Qt::QueuedConnection);
        });
    }

    // Wraps a reply handed to the driver: at most one call counts, and none after the engine is gone.
    template <typename... Args, typename Handler> std::function<void(Args...)> once(Handler handler) {
        // used is shared by every copy of the returned function, so copying it does not allow a
        // second call.
        auto used = std::make_shared<bool>(false);
        // Only a weak reference is kept. Once the engine is destroyed it expires and a call does
        // nothing, even though handler captures this.
        std::weak_ptr<int> alive = alive_;
        return [alive, used, handler = std::move(handler)](Args... args) {
            if (*used || alive.expired()) {
                return;
            }
            *used = true;
            handler(args...);
        };
    }

    // An action valid for the current step only; it takes effect on the next turn.
    UpdateUserDriver::Action stepAction(std::function<void()> effect) {
        const auto step = step_;
        // There are two guards. once drops repeated presses, and the posted check drops a press
        // whose step has passed: for example, the cancel of a user-started check stops acting once
        // download() or fail() bumps the step.
        auto guarded = once<>([this, step, effect = std::move(effect)] {
            // Posting runs the effect on a later turn, outside whatever driver code called the
            // action.
            post([this, step, effect] {
                if (step == step_ && inSession_) {
                    effect();
                }
            });
        });
        return [guarded] { guarded(); };
    }

    // Same guards as stepAction, for a reply that carries the user's choice.
    std::function<void(UpdateReply)> replyHandler(std::function<void(UpdateReply)> handler) {
        const auto step = step_;
        return once<UpdateReply>([this, step, handler = std::move(handler)](UpdateReply reply) {
            post([this, step, handler, reply] {
                if (step == step_ && inSession_) {
                    handler(reply);
                }
            });
        });
    }

    QNetworkRequest request(const QUrl& url, bool withHeaders) const {
        QNetworkRequest request(url);
        request.setMaximumRedirectsAllowed(maximumRedirects);
        // AlwaysNetwork bypasses Qt's cache, so each check sees the feed as served now.
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setHeader(QNetworkRequest::UserAgentHeader,
                          QStringLiteral("tarnwick/%1").arg(config_.layout.build));
        // Extra certificates are added to the default ones, not put in their place.
        if (!config_.extraCaCertificates.isEmpty()) {
            auto ssl = QSslConfiguration::defaultConfiguration();
            ssl.addCaCertificates(config_.extraCaCertificates);
            request.setSslConfiguration(ssl);
        }
        // Custom headers go only to the feed; download() builds its request without them.
        if (withHeaders) {
            for (auto it = headers_.begin(); it != headers_.end(); ++it) {
                request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
            }
        }
        return request;
    }

    // Follows a redirect only to another https address.
    void guardRedirects(QNetworkReply* reply) {
        QObject::connect(reply, &QNetworkReply::redirected, &context_, [this, reply](const QUrl& target) {
            // A redirect of a reply that was since aborted or replaced is ignored.
            if (reply != transfer_) {
                return;
            }
            if (target.scheme() != QStringLiteral("https")) {
                fail(QStringLiteral("The update server redirected to an address without https."));
                return;
            }
            emit reply->redirectAllowed();
        });
    }

    void abortTransfer() {
        // transfer_ is cleared first, so the reply's later signals, which all compare against
        // transfer_, are ignored; disconnecting from context_ drops them as well.
        if (auto* reply = transfer_.data()) {
            transfer_ = nullptr;
            reply->disconnect(&context_);
            // deleteLater, since this can run inside one of the reply's own signal handlers, as
            // when guardRedirects calls fail.
            reply->abort();
            reply->deleteLater();
        }
        // Closing leaves the part file on disk; callers that want it gone call removeDownload.
        if (partFile_.isOpen()) {
            partFile_.close();
        }
    }

    // For build 1234 in cache folder C, the three paths are C/1234.tar.xz, C/1234.tar.xz.part and
    // C/1234.json.
    QString archivePath(qint64 build) const {
        return config_.cacheFolder + QStringLiteral("/%1.tar.xz").arg(build);
    }
    QString partPath(qint64 build) const { return archivePath(build) + QStringLiteral(".part"); }
    QString sidecarPath(qint64 build) const {
        return config_.cacheFolder + QStringLiteral("/%1.json").arg(build);
    }

    void removeDownload(qint64 build) {
        QFile::remove(partPath(build));
        QFile::remove(archivePath(build));
        QFile::remove(sidecarPath(build));
    }

    // Canonical paths resolve the current link to the folder it points at before comparing.
    bool isCurrentBuild(qint64 build) const {
        return QFileInfo(config_.layout.currentLink()).canonicalFilePath() ==
               QFileInfo(config_.layout.buildFolder(build)).canonicalFilePath();
    }

    // --- scheduling ---------------------------------------------------------------------------------

    void scheduleChecks() {
        // Any pending timer is stopped first, so turning checks off also cancels it.
        scheduleTimer_.stop();
        if (!automatic_) {
            return;
        }
        const auto now = config_.now();
        // With no stored last check, a check is due at once.
        qint64 waitMs = 0;
        const auto last = settings_.value(lastCheckKey);
        if (last.isValid()) {
            const auto lastCheck = QDateTime::fromSecsSinceEpoch(last.toLongLong(), Qt::UTC);
            const auto due = lastCheck.addMSecs(config_.checkInterval.count());
            // With a one-hour interval and the last check 40 minutes ago, due is 20 minutes from
            // now, so waitMs is 1,200,000.
            waitMs = std::max<qint64>(0, now.msecsTo(due));
            // A last check in the future (a clock set back) counts as due now.
            if (lastCheck > now) {
                waitMs = 0;
            }
        }
        // QTimer takes an int, so the wait is capped at INT_MAX milliseconds, about 24.8 days.
        scheduleTimer_.start(static_cast<int>(std::min<qint64>(waitMs, std::numeric_limits<int>::max())));
    }

    void scheduledCheck() {
        // The timer may fire during a user-started cycle or after checks were turned off. Then
        // nothing happens, and the end of the cycle schedules again.
        if (!inSession_ && automatic_) {
            beginCycle(false);
        }
    }

    // --- the cycle ----------------------------------------------------------------------------------

    void beginCycle(bool userInitiated) {
        // Bumping step_ invalidates anything left from a previous cycle.
        inSession_ = true;
        userInitiated_ = userInitiated;
        ++step_;
        scheduleTimer_.stop();
        if (userInitiated) {
            // A user-started check shows progress with a cancel action that ends the cycle without
            // an error.
            driver_.showUserInitiatedCheck(stepAction([this] { endCycle(std::nullopt); }));
        }
        if (offerStaleDownload()) {
            return;
        }
        fetchFeed();
    }

    // Every way out of a cycle comes here. The transfer stops, the step moves on so pending
    // replies and worker results are dropped, the delegate hears the outcome and the timer
    // restarts.
    void endCycle(const std::optional<UpdateError>& error) {
        abortTransfer();
        ++step_;
        inSession_ = false;
        item_.reset();
        delegate_.didFinishUpdateCycle(error);
        scheduleChecks();
    }

    void fail(const QString& message) {
        abortTransfer();
        const auto error = failure(message);
        // A background failure goes straight to the delegate. A user-started one shows the error
        // and ends the cycle only when it is dismissed.
        if (!userInitiated_) {
            endCycle(error);
            return;
        }
        // The step is bumped so earlier driver actions, such as a download's cancel, no longer act
        // while the error shows.
        ++step_;
        driver_.showUpdaterError(error, stepAction([this, error] { endCycle(error); }));
    }

    void noUpdateFound() {
        // This is reported as an error kind, so the delegate sees it in didFinishUpdateCycle even
        // for a background check.
        const UpdateError error{UpdateError::noUpdateFound, QStringLiteral("You’re up to date.")};
        if (!userInitiated_) {
            endCycle(error);
            return;
        }
        ++step_;
        driver_.showUpdateNotFound(stepAction([this, error] { endCycle(error); }));
    }

    // A download finished in an earlier cycle is offered before the feed is read again; a prepared
    // folder for it means the earlier cycle got as far as installing.
    bool offerStaleDownload() {
        const QDir cache(config_.cacheFolder);
        // Part files are incomplete downloads from an interrupted cycle and are always removed.
        for (const auto& name : cache.entryList({QStringLiteral("*.part")}, QDir::Files)) {
            QFile::remove(cache.filePath(name));
        }
        // Archives are named by build number, which chopped(7) recovers by stripping ".tar.xz":
        // "1234.tar.xz" gives 1234. The first usable one by name is offered.
        for (const auto& name : cache.entryList({QStringLiteral("*.tar.xz")}, QDir::Files, QDir::Name)) {
            const auto build = parseBuildNumber(name.chopped(7));
            QFile sidecar(build ? sidecarPath(*build) : QString());
            // An archive is removed with its sidecar when its name is no build number, its build
            // is not newer than the running one, or it has no sidecar.
            if (!build || *build <= config_.layout.build || !sidecar.open(QIODevice::ReadOnly)) {
                QFile::remove(cache.filePath(name));
                if (build) {
                    QFile::remove(sidecarPath(*build));
                }
                continue;
            }
            // At most 64 KiB of the sidecar is read; a sidecar that does not parse gives an item
            // with empty fields.
            const auto item = itemFromJson(QJsonDocument::fromJson(sidecar.read(64 * 1024)).object());
            item_ = item;
            itemBuild_ = *build;
            // An existing build folder that is not the current one means unpacking finished
            // earlier, so the user can go straight to installing.
            const bool prepared =
                QFileInfo(config_.layout.buildFolder(*build)).isDir() && !isCurrentBuild(*build);
            driver_.showUpdateFound(item,
                                    prepared ? UpdateStateStage::installing : UpdateStateStage::downloaded,
                                    replyHandler([this, prepared](UpdateReply reply) {
                                        // skip removes the archive, and the unpacked folder when
                                        // prepared. install either asks to relaunch or verifies
                                        // the archive again. Any other reply leaves the files for
                                        // the next cycle.
                                        if (reply == UpdateReply::skip) {
                                            discard(true);
                                        } else if (reply == UpdateReply::install) {
                                            if (prepared) {
                                                askReadyToInstall();
                                            } else {
                                                // With no part file present, verifyAndPrepare checks
                                                // the archive under its final name.
                                                verifyAndPrepare();
                                            }
                                        } else {
                                            endCycle(std::nullopt);
                                        }
                                    }));
            return true;
        }
        return false;
    }

    void fetchFeed() {
        abortTransfer();
        feed_.clear();
        auto* reply = network_.get(request(config_.feedURL, true));
        transfer_ = reply;
        guardRedirects(reply);
        QObject::connect(reply, &QNetworkReply::metaDataChanged, &context_, [this, reply] {
            const auto length = reply->header(QNetworkRequest::ContentLengthHeader);
            // A declared length over the limit fails before any body is read. Without a declared
            // length, the count while reading still enforces it.
            if (reply == transfer_ && length.isValid() && length.toLongLong() > maximumUpdateFeedBytes) {
                fail(QStringLiteral("The update feed is too large."));
            }
        });
        QObject::connect(reply, &QNetworkReply::readyRead, &context_, [this, reply] {
            if (reply != transfer_) {
                return;
            }
            // At most one byte past the limit is read. With limit L and nothing read yet, up to
            // L+1 bytes are taken, and reaching L+1 is what proves the feed too large.
            feed_ += reply->read(maximumUpdateFeedBytes + 1 - feed_.size());
            if (feed_.size() > maximumUpdateFeedBytes) {
                fail(QStringLiteral("The update feed is too large."));
            }
        });
        QObject::connect(reply, &QNetworkReply::finished, &context_, [this, reply] {
            if (reply != transfer_) {
                return;
            }
            // transfer_ is cleared before fail can run, so abortTransfer does not abort a reply
            // that already finished.
            transfer_ = nullptr;
            reply->deleteLater();
            if (reply->error() != QNetworkReply::NoError) {
                fail(QStringLiteral("tarnwick could not check for updates: ") + reply->errorString());
                return;
            }
            // finished can arrive with data readyRead has not taken, so the rest is read here
            // under the same limit.
            feed_ += reply->read(maximumUpdateFeedBytes + 1 - feed_.size());
            if (feed_.size() > maximumUpdateFeedBytes) {
                fail(QStringLiteral("The update feed is too large."));
                return;
            }
            feedLoaded();
        });
    }

    void feedLoaded() {
        QString reason;
        // Items are filtered by the configured OS and architecture; when nothing can be returned,
        // reason says why.
        auto items = parseUpdateFeed(feed_, config_.os, config_.arch, &reason);
        feed_.clear();
        if (!items) {
            fail(QStringLiteral("The update feed could not be read: ") + reason);
            return;
        }
        // The time is stored once the feed parses, before an item is picked, so a feed with
        // nothing new still counts as a check.
        settings_.setValue(lastCheckKey, config_.now().toSecsSinceEpoch());
        settings_.sync();
        delegate_.didFinishLoadingFeed();
        const auto best = delegate_.bestValidUpdate(*items);
        // The delegate gives an index into items; none, or one out of range, both mean no update.
        if (!best || *best >= items->size()) {
            noUpdateFound();
            return;
        }
        const auto& item = (*items)[*best];
        // The version text is read as the build number, the same number that names the cache files
        // and build folders.
        const auto build = parseBuildNumber(item.versionText);
        // Only a newer build is an update: anything else would be a downgrade.
        if (!build || *build <= config_.layout.build) {
            noUpdateFound();
            return;
        }
        item_ = item;
        itemBuild_ = *build;
        delegate_.didFindValidUpdate(item);
        // A refusal fails the cycle with the delegate's message, so a user-started check shows it.
        if (auto refusal = delegate_.mayProceedWithUpdate(item)) {
            fail(refusal->message);
            return;
        }
        driver_.showUpdateFound(item, UpdateStateStage::notDownloaded,
                                replyHandler([this](UpdateReply reply) { foundReply(reply); }));
    }

    void foundReply(UpdateReply reply) {
        // An information-only item is never downloaded; install on it ends the cycle like a
        // dismissal.
        if (reply == UpdateReply::install && !item_->informationOnly) {
            download();
        } else if (reply == UpdateReply::skip) {
            discard(false);
        } else {
            endCycle(std::nullopt);
        }
    }

    // --- download -----------------------------------------------------------------------------------

    void download() {
        const auto& item = *item_;
        // The download address comes from the feed and is checked on its own, apart from the feed
        // address.
        if (item.downloadURL.scheme() != QStringLiteral("https")) {
            fail(QStringLiteral("The update download address must use https."));
            return;
        }
        // The announced length bounds the whole download: zero, or over 2 GiB, is refused before
        // anything is written.
        if (item.contentLength == 0 || item.contentLength > maximumDownloadBytes) {
            fail(QStringLiteral("The update does not state a valid size."));
            return;
        }
        if (!QDir().mkpath(config_.cacheFolder)) {
            fail(QStringLiteral("tarnwick could not create its download folder."));
            return;
        }
        // The cache folder is made private to its owner: read, write and search for the owner
        // only.
        QFile::setPermissions(config_.cacheFolder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        partFile_.setFileName(partPath(itemBuild_));
        // Truncate starts a fresh part file even if an old one survived.
        if (!partFile_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            fail(QStringLiteral("tarnwick could not save the update: ") + partFile_.errorString());
            return;
        }
        // The step moves on, so the found-update reply can no longer act; the cancel action below
        // belongs to the new step.
        ++step_;
        expected_ = item.contentLength;
        received_ = 0;
        driver_.showDownloadInitiated(stepAction([this] {
            abortTransfer();
            removeDownload(itemBuild_);
            endCycle(std::nullopt);
        }));
        driver_.showDownloadExpectedContentLength(expected_);

        auto* reply = network_.get(request(item.downloadURL, false));
        // At most a mebibyte waits for each turn of the main thread, so no single write to the file
        // holds it up.
        reply->setReadBufferSize(1024 * 1024);
        transfer_ = reply;
        guardRedirects(reply);
        QObject::connect(reply, &QNetworkReply::metaDataChanged, &context_, [this, reply] {
            const auto length = reply->header(QNetworkRequest::ContentLengthHeader);
            // A Content-Length other than the feed's length fails at once. With no header, the
            // counts in receive and finished still hold the download to that length.
            if (reply == transfer_ && length.isValid() && length.toULongLong() != expected_) {
                downloadFailed(QStringLiteral("The update download does not have the announced size."));
            }
        });
        QObject::connect(reply, &QNetworkReply::readyRead, &context_, [this, reply] { receive(reply); });
        QObject::connect(reply, &QNetworkReply::finished, &context_, [this, reply] {
            if (reply != transfer_) {
                return;
            }
            // Drains data left before finished. That can itself fail and clear transfer_, hence
            // the second check.
            receive(reply);
            if (reply != transfer_) {
                return;
            }
            transfer_ = nullptr;
            reply->deleteLater();
            if (reply->error() != QNetworkReply::NoError) {
                downloadFailed(QStringLiteral("tarnwick could not download the update: ") +
                               reply->errorString());
                return;
            }
            if (received_ != expected_) {
                downloadFailed(QStringLiteral("The update download ended early."));
                return;
            }
            // Syncing tens of megabytes to disk takes long: the worker does it before it verifies.
            if (!partFile_.flush()) {
                downloadFailed(QStringLiteral("tarnwick could not save the update."));
                return;
            }
            // Closed before verification, so everything written is in the file when the worker
            // opens it.
            partFile_.close();
            verifyAndPrepare();
        });
    }

    void receive(QNetworkReply* reply) {
        if (reply != transfer_) {
            return;
        }
        const auto chunk = reply->readAll();
        if (chunk.isEmpty()) {
            return;
        }
        received_ += static_cast<std::uint64_t>(chunk.size());
        // The count is checked before writing, so bytes beyond the announced length never reach
        // the disk.
        if (received_ > expected_) {
            downloadFailed(QStringLiteral("The update download is larger than announced."));
            return;
        }
        if (partFile_.write(chunk) != chunk.size()) {
            downloadFailed(QStringLiteral("tarnwick could not save the update: ") + partFile_.errorString());
            return;
        }
        // The driver receives each chunk's size, not a running total.
        driver_.showDownloadReceivedData(static_cast<std::uint64_t>(chunk.size()));
    }

    void downloadFailed(const QString& message) {
        // The partial download is removed before the error shows, so the next cycle does not find
        // it.
        abortTransfer();
        removeDownload(itemBuild_);
        fail(message);
    }

    // --- verification and preparation ---------------------------------------------------------------

    // The signature is checked before a single member is unpacked; the download only takes its final
    // name once it holds, so a file in the cache under that name has been verified.
    void verifyAndPrepare() {
        // A part file means this cycle downloaded the update. Otherwise an earlier cycle kept the
        // archive under its final name.
        const bool fresh = QFileInfo::exists(partPath(itemBuild_));
        const auto source = fresh ? partPath(itemBuild_) : archivePath(itemBuild_);
        // The worker gets copies of everything it needs and reads no engine members.
        const auto key = config_.publicKey;
        const auto signature = item_->edSignature;
        offload<std::optional<QString>>(
            [source, key, signature, fresh]() -> std::optional<QString> {
                // Only a fresh download is synced here; a kept archive was synced before it was
                // renamed.
                if (fresh && !syncToDisk(source)) {
                    return QStringLiteral("tarnwick could not save the update.");
                }
                if (auto problem = verifyUpdateSignature(source, key, signature)) {
                    return QStringLiteral("The update is not signed by tarnwick: ") + *problem;
                }
                return std::nullopt;
            },
            [this, fresh](std::optional<QString> problem) {
                if (problem) {
                    removeDownload(itemBuild_);
                    fail(*problem);
                    return;
                }
                // The sidecar and the final name are written on this thread, only after the
                // signature has held.
                if (fresh && !keepDownload()) {
                    removeDownload(itemBuild_);
                    fail(QStringLiteral("tarnwick could not save the update."));
                    return;
                }
                prepare();
            });
    }

    bool keepDownload() {
        // QSaveFile writes to a temporary file and replaces the sidecar only on commit. Since the
        // commit comes before the rename, any archive under its final name already has a sidecar.
        QSaveFile sidecar(sidecarPath(itemBuild_));
        if (!sidecar.open(QIODevice::WriteOnly)) {
            return false;
        }
        sidecar.write(QJsonDocument(itemToJson(*item_)).toJson(QJsonDocument::Compact));
        return sidecar.commit() && QFile::rename(partPath(itemBuild_), archivePath(itemBuild_));
    }

    void prepare() {
        driver_.showExtractionStarted();
        const auto layout = config_.layout;
        const auto build = itemBuild_;
        const auto archive = archivePath(build);
        // The step is captured so progress from an extraction the cycle has left is not shown.
        const auto step = step_;
        // The destructor sets stopWork_ and then waits for the pool, so this pointer stays valid
        // for as long as the worker uses it.
        auto* stop = &stopWork_;
        auto report = [this, step](double share) {
            QMetaObject::invokeMethod(
                &context_,
                [this, step, share] {
                    if (step == step_) {
                        driver_.showExtractionProgress(share);
                    }
                },
                Qt::QueuedConnection);
        };
        offload<std::optional<QString>>(
            [layout, build, archive, stop, report]() -> std::optional<QString> {
                // Unpacking goes into a partial folder, and only a complete, checked tree is
                // renamed to the build folder.
                const auto partial = layout.partialFolder(build);
                QDir(partial).removeRecursively();
                if (auto problem = extractUpdateArchive(archive, partial, report, stop)) {
                    QDir(partial).removeRecursively();
                    return QStringLiteral("The update could not be unpacked: ") + *problem;
                }
                // The unpacked tree must hold bin/DrevanApp as a regular executable file, not a
                // symlink.
                const QFileInfo program(partial + QStringLiteral("/bin/DrevanApp"));
                if (!program.isFile() || program.isSymLink() || !program.isExecutable()) {
                    QDir(partial).removeRecursively();
                    return QStringLiteral("The update does not contain tarnwick.");
                }
                const auto target = layout.buildFolder(build);
                // Replacing the folder the current link points at would take the running build
                // away from under it.
                if (QFileInfo(layout.currentLink()).canonicalFilePath() ==
                    QFileInfo(target).canonicalFilePath()) {
                    QDir(partial).removeRecursively();
                    return QStringLiteral(
                        "This update is already installed. Quit and open tarnwick to use it.");
                }
                // A leftover folder from an earlier attempt is removed first so the rename can
                // take its name.
                QDir(target).removeRecursively();
                if (!QDir().rename(partial, target)) {
                    QDir(partial).removeRecursively();
                    return QStringLiteral("tarnwick could not put the update in place.");
                }
                return std::nullopt;
            },
            [this](std::optional<QString> problem) {
                if (problem) {
                    fail(*problem);
                    return;
                }
                askReadyToInstall();
            });
    }

    void askReadyToInstall() {
        // Anything but install counts as declining: the unpacked build is discarded along with its
        // archive.
        driver_.showReadyToInstallAndRelaunch(replyHandler([this](UpdateReply reply) {
            if (reply == UpdateReply::install) {
                install();
            } else {
                driver_.dismissInstallation();
                discard(true);
            }
        }));
    }

    // Throws away the download and anything prepared from it (never the build in use), then ends the cycle.
    void discard(bool prepared) {
        const auto build = itemBuild_;
        removeDownload(build);
        if (!prepared) {
            endCycle(std::nullopt);
            return;
        }
        const auto layout = config_.layout;
        // The step moves on so driver replies stop acting while folders are removed; the result
        // handler is captured under the new step and ends the cycle.
        ++step_;
        offload<bool>(
            [layout, build] {
                QDir(layout.partialFolder(build)).removeRecursively();
                // The build in use keeps its folder even when it is the build being discarded.
                if (QFileInfo(layout.currentLink()).canonicalFilePath() !=
                    QFileInfo(layout.buildFolder(build)).canonicalFilePath()) {
                    QDir(layout.buildFolder(build)).removeRecursively();
                }
                return true;
            },
            [this](bool) { endCycle(std::nullopt); });
    }

    // --- installation -------------------------------------------------------------------------------

    void install() {
        // The switch comes first; if it fails, the cycle ends in an error before anything asks the
        // application to quit.
        if (auto problem = switchCurrentBuild(config_.layout, itemBuild_)) {
            fail(QStringLiteral("tarnwick could not switch to the update: ") + *problem);
            return;
        }
        ++step_;
        // Termination is asked for at once. If it is granted the relaunch follows; otherwise the
        // driver gets an action that asks again.
        const bool terminated = config_.requestTermination && config_.requestTermination();
        if (terminated) {
            // No action is offered, since the application is already quitting.
            driver_.showInstalling(true, {});
            relaunch();
            return;
        }
        driver_.showInstalling(false, stepAction([this] {
                                   if (config_.requestTermination && config_.requestTermination()) {
                                       relaunch();
                                   }
                               }));
    }

    // The cycle ends first, so the update gate is released before the new build can run.
    void relaunch() {
        // Once the new build is current, its archive and sidecar are no longer needed.
        removeDownload(itemBuild_);
        endCycle(std::nullopt);
        if (config_.launch) {
            // The command waits for this process id to exit before it starts the new executable.
            const auto [program, arguments] = relaunchCommand(config_.layout, config_.processId);
            config_.launch(program, arguments);
        }
    }

    LinuxUpdateEngineConfig config_;
    UpdateEngineDelegate& delegate_;
    UpdateUserDriver& driver_;
    QSettings settings_;
    QObject context_;
    QNetworkAccessManager network_;
    QTimer scheduleTimer_;
    QThreadPool pool_;
    std::atomic<bool> stopWork_{false};
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    QHash<QString, QString> headers_;

    bool automatic_ = true;
    bool inSession_ = false;
    bool userInitiated_ = false;
    std::uint64_t step_ = 0;
    QPointer<QNetworkReply> transfer_;
    QByteArray feed_;
    QFile partFile_;
    std::optional<UpdateItem> item_;
    qint64 itemBuild_ = 0;
    std::uint64_t expected_ = 0;
    std::uint64_t received_ = 0;
};

} // namespace

// The script polls kill -0 on the old process every 0.1 s for at most 100 tries, about 10 seconds,
// then execs the current executable. With sh -c, the word after the script becomes $0, the process
// id $1 and the executable $2.
std::pair<QString, QStringList> relaunchCommand(const UpdateInstallLayout& layout, qint64 processId) {
    static const QString script = QStringLiteral(
        "i=0; while kill -0 \"$1\" 2>/dev/null && [ \"$i\" -lt 100 ]; do sleep 0.1; i=$((i+1)); done; "
        "exec \"$2\"");
    return {QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), script, QStringLiteral("tarnwick-relaunch"), QString::number(processId),
             layout.currentExecutable()}};
}

// The engine class is local to this file; this function is the only way to create one.
std::unique_ptr<UpdateEngine> makeLinuxUpdateEngine(LinuxUpdateEngineConfig config,
                                                    UpdateEngineDelegate& delegate,
                                                    UpdateUserDriver& driver) {
    return std::make_unique<LinuxUpdateEngine>(std::move(config), delegate, driver);
}

} // namespace drevan
