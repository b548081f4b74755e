/*
 * Shows the update controls, the tray panel and the main window in each stage of an update, with
 * no network involved. StillEngine reacts to nothing, so each entry calls the service's delegate
 * and user driver itself, in the order a real cycle would, until the service reaches the wanted
 * state. UpdateControlsEntry pairs each form with each state over a service of its own.
 * PlacedUpdatesHost builds a full model over a test environment whose update service uses a still
 * engine. Both hosts learn the engine only when the service's factory runs, so their play step
 * must come after configure or after the model is built.
 */
#include "DrevanApp/Gallery/Gallery.h"
#include "DrevanApp/Gallery/GalleryFixture.h"
#include "DrevanApp/MainWindow/MainPages.h"
#include "DrevanApp/MainWindow/MainWindowView.h"
#include "DrevanApp/Platform/Bundle.h"
#include "DrevanApp/Platform/UpdateEngine.h"
#include "DrevanApp/TimerPanel/TimerPopoverView.h"
#include "DrevanApp/Updates/UpdateControls.h"
#include "DrevanApp/Updates/UpdateService.h"
#include "Support/AppTestEnvironment.h"

#include <QVBoxLayout>

namespace drevan {

namespace {

// Reports a feed address and a public key only when built with updates on. The executable and
// feedback paths are absent in every case.
class GalleryBundle final : public Bundle {
public:
    explicit GalleryBundle(bool updates) : updates_(updates) {}
    std::optional<QString> mcpExecutablePath() const override { return std::nullopt; }
    std::optional<QString> updateFeedAddress() const override {
        return updates_ ? std::optional<QString>(QStringLiteral("https://updates.tarnwick.dev/appcast.xml"))
                        : std::nullopt;
    }
    std::optional<QString> updatePublicKey() const override {
        return updates_ ? std::optional<QString>(QStringLiteral("key")) : std::nullopt;
    }
    std::optional<QString> feedbackAddress() const override { return std::nullopt; }

private:
    bool updates_;
};

// An engine that does nothing by itself: the entry plays the service's callbacks to reach its state.
class StillEngine final : public UpdateEngine {
public:
    // Keeps the delegate and user driver the service handed over, so an entry can drive them
    // directly and play a cycle by hand.
    StillEngine(UpdateEngineDelegate& delegate, UpdateUserDriver& driver)
        : delegate(delegate), driver(driver) {}
    void setHttpHeaders(const QHash<QString, QString>&) override {}
    std::optional<UpdateError> start() override { return std::nullopt; }
    bool automaticallyChecksForUpdates() const override { return true; }
    void setAutomaticallyChecksForUpdates(bool) override {}
    bool sessionInProgress() const override { return false; }
    void checkForUpdates() override {}

    UpdateEngineDelegate& delegate;
    UpdateUserDriver& driver;
};

// Sets which flags are passed to UpdateControls and how wide each registered entry is.
enum class Form { settings, panel, sidebar };
// One controls entry is made for each of these in each form. availableRunning plays the same cycle
// as available and differs only in setRunning.
enum class State {
    manual,
    checking,
    downloading,
    available,
    availableRunning,
    informationOnly,
    failed,
    installing
};

// The one update that every cycle finds. Only informationOnly varies, and only the
// information-only state sets it.
UpdateItem galleryItem(bool informationOnly) {
    UpdateItem item;
    item.versionText = QStringLiteral("42");
    item.displayVersion = QStringLiteral("1.4");
    item.releaseNotesURL = QUrl(QStringLiteral("https://updates.tarnwick.dev/notes/42"));
    item.informationURL = QUrl(QStringLiteral("https://updates.tarnwick.dev/releases/1.4"));
    item.downloadURL = QUrl(QStringLiteral("https://updates.tarnwick.dev/42.tar.xz"));
    item.informationOnly = informationOnly;
    return item;
}

// The controls over a service of their own, held by the returned widget.
class UpdateControlsEntry final : public QWidget {
public:
    // Only the manual state gets a bundle with no feed or key. Every other state gets a bundle
    // that has both.
    UpdateControlsEntry(Form form, State state)
        : bundle_(state != State::manual),
          service_(bundle_, [this](UpdateEngineDelegate& delegate, UpdateUserDriver& driver) {
              auto engine = std::make_unique<StillEngine>(delegate, driver);
              engine_ = engine.get();
              return engine;
          }) {
        service_.configure(nullptr, {});
        // play needs the engine the factory recorded. If configure made none, the controls show
        // the service unplayed.
        if (engine_ != nullptr) {
            play(state);
        }
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(16, 12, 16, 12);
        // settings passes true for the first flag, sidebar passes true for the other two, and
        // panel passes false for all three.
        auto* controls = new UpdateControls(service_, form == Form::settings, form == Form::sidebar,
                                            form == Form::sidebar, this);
        controls->setRunning(state == State::availableRunning);
        layout->addWidget(controls);
        layout->addStretch(1);
    }

private:
    void play(State state) {
        auto& driver = engine_->driver;
        auto& delegate = engine_->delegate;
        // Replays a user-started check: the feed loads, one update is found that is not yet
        // downloaded, and the cycle ends with no error. The reply callbacks are empty, so choices
        // made in the gallery go nowhere.
        const auto offer = [&](bool informationOnly) {
            driver.showUserInitiatedCheck([] {});
            delegate.didFinishLoadingFeed();
            delegate.didFindValidUpdate(galleryItem(informationOnly));
            driver.showUpdateFound(galleryItem(informationOnly), UpdateStateStage::notDownloaded,
                                   [](UpdateReply) {});
            delegate.didFinishUpdateCycle(std::nullopt);
        };
        switch (state) {
        case State::manual:
            break;
        case State::checking:
            driver.showUserInitiatedCheck([] {});
            break;
        // 20,000,000 received of an expected 50,000,000 is the 40 percent that the entry name
        // downloading-40 carries.
        case State::downloading:
            offer(false);
            driver.showDownloadInitiated([] {});
            driver.showDownloadExpectedContentLength(50'000'000);
            driver.showDownloadReceivedData(20'000'000);
            break;
        case State::available:
        case State::availableRunning:
            offer(false);
            break;
        case State::informationOnly:
            offer(true);
            break;
        // A check that begins and then fails, with no feed loaded and no update found first.
        case State::failed:
            driver.showUserInitiatedCheck([] {});
            driver.showUpdaterError(
                {UpdateError::failed,
                 QStringLiteral("tarnwick could not check for updates: Host updates.tarnwick.dev not found")},
                [] {});
            break;
        // Installing follows straight after a found update, with no download replayed.
        case State::installing:
            offer(false);
            driver.showInstalling(false, [] {});
            break;
        }
    }

    // Declared before service_, so it exists when the service takes it. engine_ is also declared
    // before service_, so its nullptr initializer runs first and cannot overwrite a pointer the
    // factory stores.
    GalleryBundle bundle_;
    StillEngine* engine_ = nullptr;
    UpdateService service_;
};

// The app's own places for the controls: a model over a real store whose update service runs a still engine,
// played to the state of the entry.
class PlacedUpdatesHost final : public QWidget {
public:
    enum class Place { panel, mainWindow };
    enum class Moment { available, downloading, installing };

    // The feed and key are set on the environment's bundle, and a still-engine service replaces
    // the default one, before AppModel is built. The model therefore owns the service this host
    // plays. The service's clock reads the environment's test time.
    PlacedUpdatesHost(Place place, Moment moment) {
        env.bundle.feedAddress = QStringLiteral("https://updates.tarnwick.dev/appcast.xml");
        env.bundle.publicKey = QStringLiteral("key");
        AppServices services = env.services();
        services.updates = std::make_unique<UpdateService>(
            env.bundle,
            [this](UpdateEngineDelegate& delegate, UpdateUserDriver& driver) {
                auto engine = std::make_unique<StillEngine>(delegate, driver);
                engine_ = engine.get();
                return engine;
            },
            [this] { return env.time.now(); });
        env.model = std::make_unique<AppModel>(std::move(services));
        AppModel& model = *env.model;
        play(model.updates(), moment);

        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        if (place == Place::panel) {
            // The same model drives both places. Only the main window gets page factories, a
            // feedback link and a link handler that does nothing.
            view_ = new TimerPopoverView(model, env.windows, this);
        } else {
            view_ = new MainWindowView(
                model,
                [&model, this](MainDestination destination) {
                    return makeMainPage(model, env.time, destination);
                },
                MainWindowView::Links{QUrl(QStringLiteral("https://feedback.tarnwick.dev/")),
                                      [](const QUrl&) {}, {}},
                this);
        }
        layout->addWidget(view_);
    }
    // Deleting the view in the destructor body destroys it before env, and with env the model the
    // view was built over.
    ~PlacedUpdatesHost() override { delete view_; }

private:
    void play(UpdateService& updates, Moment moment) {
        auto& driver = engine_->driver;
        auto& delegate = engine_->delegate;
        const auto found = [&] {
            driver.showUserInitiatedCheck([] {});
            delegate.didFinishLoadingFeed();
            delegate.didFindValidUpdate(galleryItem(false));
            driver.showUpdateFound(galleryItem(false), UpdateStateStage::notDownloaded, [](UpdateReply) {});
        };
        // The service's own check call comes first. Because the still engine does nothing, the
        // callbacks replayed after it stand in for the cycle.
        updates.check();
        found();
        delegate.didFinishUpdateCycle(std::nullopt);
        if (moment == Moment::available) {
            return;
        }
        if (moment == Moment::downloading) {
            driver.showDownloadInitiated([] {});
            driver.showDownloadExpectedContentLength(50'000'000);
            driver.showDownloadReceivedData(20'000'000);
            return;
        }
        // "Update & restart": the service takes the gate and the cycle runs to the restart, which did not
        // happen, so "Retry restart" is offered.
        updates.install();
        // After install, the same update is found again, downloaded in full (50,000,000 of
        // 50,000,000), extracted, declared ready and then shown installing.
        found();
        driver.showDownloadInitiated([] {});
        driver.showDownloadExpectedContentLength(50'000'000);
        driver.showDownloadReceivedData(50'000'000);
        driver.showExtractionStarted();
        driver.showReadyToInstallAndRelaunch([](UpdateReply) {});
        driver.showInstalling(false, [] {});
    }

    testing::AppTestEnvironment env;
    StillEngine* engine_ = nullptr;
    QWidget* view_ = nullptr;
};

// Four entries place the controls inside the panel or the main window, the latter at 1040 by 720.
// Every other entry pairs one form with one state.
const GalleryRegistration registration{[](GalleryRegistry& gallery) {
    using Place = PlacedUpdatesHost::Place;
    using Moment = PlacedUpdatesHost::Moment;
    gallery.add({QStringLiteral("panel-update-installing"),
                 [](GalleryFixture&) -> std::unique_ptr<QWidget> {
                     return std::make_unique<PlacedUpdatesHost>(Place::panel, Moment::installing);
                 },
                 {}});
    gallery.add({QStringLiteral("panel-update-downloading-40"),
                 [](GalleryFixture&) -> std::unique_ptr<QWidget> {
                     return std::make_unique<PlacedUpdatesHost>(Place::panel, Moment::downloading);
                 },
                 {}});
    gallery.add({QStringLiteral("panel-update-available"),
                 [](GalleryFixture&) -> std::unique_ptr<QWidget> {
                     return std::make_unique<PlacedUpdatesHost>(Place::panel, Moment::available);
                 },
                 {}});
    gallery.add({QStringLiteral("main-window-update-available"),
                 [](GalleryFixture&) -> std::unique_ptr<QWidget> {
                     return std::make_unique<PlacedUpdatesHost>(Place::mainWindow, Moment::available);
                 },
                 QSize(1040, 720)});

    const std::vector<std::pair<Form, QString>> forms{{Form::settings, QStringLiteral("settings")},
                                                      {Form::panel, QStringLiteral("panel")},
                                                      {Form::sidebar, QStringLiteral("sidebar")}};
    const std::vector<std::pair<State, QString>> states{
        {State::manual, QStringLiteral("manual")},
        {State::checking, QStringLiteral("checking")},
        {State::downloading, QStringLiteral("downloading-40")},
        {State::available, QStringLiteral("available")},
        {State::availableRunning, QStringLiteral("available-running")},
        {State::informationOnly, QStringLiteral("information-only")},
        {State::failed, QStringLiteral("failed")},
        {State::installing, QStringLiteral("installing")},
    };
    // 3 forms by 8 states give 24 entries, with names such as
    // update-controls-panel-downloading-40.
    for (const auto& [form, formName] : forms) {
        for (const auto& [state, stateName] : states) {
            // The entry's margins around the controls' room in each place: the settings column, the panel,
            // the sidebar's footer.
            const int width = form == Form::settings ? 480
                              : form == Form::panel  ? 340
                                                     : MainWindowView::kSidebarFooterWidth + 2 * 16;
            gallery.add({QStringLiteral("update-controls-%1-%2").arg(formName, stateName),
                         [form, state](GalleryFixture&) -> std::unique_ptr<QWidget> {
                             return std::make_unique<UpdateControlsEntry>(form, state);
                         },
                         QSize(width, 0)});
        }
    }
}};

} // namespace

} // namespace drevan
