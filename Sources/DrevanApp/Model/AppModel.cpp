/*
 * Builds the app's one state object and its simple derived values. The constructor opens the
 * database at the services' location, and a failure there becomes `storageError_` instead of an
 * exception. It then works out the onboarding step, loads the domain data, reconciles the login
 * item, applies the appearance and installs the once-a-second ticker, the system-event hooks and
 * the shortcut. `retryStorage` repeats the opening into a local bundle and swaps it in only when
 * every step succeeded, then resets the marks and generations tied to the old connection. Every
 * setter goes through `publish`, so a signal is sent only when the value differs.
 */
#include "DrevanApp/Model/AppModel.h"

#include "DrevanApp/Model/AppModelPrivate.h"

#include <QPointer>

#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>

namespace drevan {

const QString AppModel::dataUnavailableMessage =
    QStringLiteral("Couldn\u2019t load your data. Try again before making changes.");

namespace {

// Holds what `retryStorage` opens until every step has succeeded, so a failure partway leaves the
// model's current store and timer untouched.
struct OpenedStore final {
    std::string path;
    std::shared_ptr<SQLiteStore> store;
    std::unique_ptr<TimerService> timerService;
};

} // namespace

AppModel::AppModel(AppServices services, QObject* parent) : QObject(parent) {
    // The update service is taken out before `services` is moved into Private, so the model keeps
    // it as its own member; when none was given, one is made over the bundle.
    std::unique_ptr<UpdateService> updates = std::move(services.updates);
    d = std::make_unique<Private>(std::move(services));
    updates_ = updates ? std::move(updates) : std::make_unique<UpdateService>(d->services.bundle);
    if (!d->services.databaseLocation)
        d->services.databaseLocation = [] { return SQLiteStore::defaultDatabasePath(); };

    // Until the store reports where the database is, its usual place is shown, under the home the store
    // itself looks up.
    try {
        // `homeFolder()` may throw; the catch leaves `databasePath` empty and the real open below
        // reports the error.
        d->databasePath = (SQLiteStore::homeFolder() / ".local/share/tarnwick/tarnwick.sqlite3").string();
    } catch (const std::exception&) {
        // No home anywhere: opening below fails and says why.
    }
    databaseURL_ = QString::fromStdString(d->databasePath);

    // A database that opened keeps its store and timer even when the first reads fail.
    try {
        std::string path = d->services.databaseLocation();
        // Path and URL are assigned only after the store's constructor returns, so a failed open
        // keeps the guessed default path on display.
        auto store = std::make_shared<SQLiteStore>(path, SQLiteAccessMode::readWrite);
        d->databasePath = path;
        databaseURL_ = QString::fromStdString(path);
        d->store = std::move(store);
        TimeSource& time = d->services.time;
        // The clock lambda captures the TimeSource by reference, which relies on AppServices' rule
        // that its references outlive the model.
        d->timerService = std::make_unique<TimerService>(
            *d->store, [&time] { return time.now(); }, d->services.makeID);
        // If this read or the settings read throws, store and timer stay set but `storageError_`
        // is set, so `dataLoaded()` is false.
        timerStatus_ = d->timerService->status(false);
        settings_ = d->store->settings();
    } catch (const std::exception& error) {
        storageError_ = describe(error);
    }

    // Runs after the open attempt because the daily-goal step consults the store when it exists.
    workOutOnboardingStep();

    connect(updates_.get(), &UpdateService::changed, this, &AppModel::updatesChanged);

    refreshDomain(false, true);
    reconcileLaunchAtLoginPreference();
    applyAppearance();
    installRuntimeHooks();
    // The update service is configured only with a store that opened; `retryStorage` configures it
    // later otherwise.
    if (d->store)
        updates_->configure(d->store, {});
}

AppModel::~AppModel() {
    // The reads' hand-overs are queued on this model, which goes now: the reads stop before it, and are not
    // waited for.
    if (d) {
        d->stopHistoryRead();
        d->stopProgressCheck();
    }
    if (d && d->rewardDismissal)
        d->services.scheduler.cancel(d->rewardDismissal);
}

Instant AppModel::now() const {
    return d->now();
}

TimeZone AppModel::timeZone() const {
    return d->zone();
}

GlobalShortcut& AppModel::globalShortcut() noexcept {
    return d->services.shortcut;
}

Desktop& AppModel::desktop() noexcept {
    return d->services.desktop;
}

Scheduler& AppModel::scheduler() noexcept {
    return d->services.scheduler;
}

bool AppModel::dataLoaded() const noexcept {
    // A store that opened but whose first reads failed still counts as not loaded, because
    // `storageError_` is set.
    return d->store && d->timerService && !storageError_;
}

void AppModel::workOutOnboardingStep() {
    UserDefaults& defaults = d->services.defaults;
    bool didShowWelcome = defaults.boolValue(DefaultsKey::didShowWelcome);
    bool didShowNotificationIntro = defaults.boolValue(DefaultsKey::didShowNotificationIntro);
    bool dailyGoalPending = defaults.boolValue(DefaultsKey::dailyGoalOnboardingPending);
    if (!didShowWelcome) {
        onboardingStep_ = OnboardingStep::welcome;
        return;
    }
    // Example: welcome already shown, pending flag set, and the store missing or throwing leaves
    // `complete` false, so the step is dailyGoal. A stored onboardingComplete skips to
    // notifications, or to complete once the intro was shown.
    if (dailyGoalPending) {
        bool complete = false;
        if (d->store) {
            try {
                complete = d->store->dailyGoalSettings().onboardingComplete;
            } catch (const std::exception&) {
                // The pending flag alone decides.
            }
        }
        if (!complete) {
            onboardingStep_ = OnboardingStep::dailyGoal;
            return;
        }
    }
    onboardingStep_ = didShowNotificationIntro ? OnboardingStep::complete : OnboardingStep::notifications;
}

void AppModel::applyAppearance() {
    d->services.appearance.apply(settings_.appearance);
}

void AppModel::installRuntimeHooks() {
    // Each hook holds only a QPointer, so a post that runs after the model is gone does nothing.
    QPointer<AppModel> weak(this);
    Scheduler& scheduler = d->services.scheduler;
    // Every hook defers the refresh to a turn of its own, so it never runs inside a timer or event callback.
    auto deferredRefresh = [weak, &scheduler] {
        scheduler.post([weak] {
            if (weak)
                weak->refresh();
        });
    };
    // Each tick posts `refresh` and then `alignTicker`, so the ticker is realigned to the run's
    // next second after every refresh.
    d->ticker = scheduler.startTicker(std::chrono::seconds(1), [weak, &scheduler] {
        scheduler.post([weak] {
            if (!weak)
                return;
            weak->refresh();
            weak->alignTicker();
        });
    });
    connect(&d->services.systemEvents, &SystemEvents::woke, this, deferredRefresh);
    connect(&d->services.systemEvents, &SystemEvents::applicationActivated, this, deferredRefresh);
    // The shortcut toggles: it stops a running run, else starts a focus run.
    d->services.shortcut.install([weak] {
        if (!weak)
            return;
        if (weak->timerStatus_.isRunning())
            weak->stop();
        else
            weak->startFocus();
    });
    refreshNotificationStatus();
}

void AppModel::retryStorage() {
    OpenedStore opened;
    TimerStatus status;
    TimerSettings settings;
    try {
        // Any of these steps may throw; the catch reports the message and returns before anything
        // in `d` changes.
        opened.path = d->services.databaseLocation();
        opened.store = std::make_shared<SQLiteStore>(opened.path, SQLiteAccessMode::readWrite);
        TimeSource& time = d->services.time;
        opened.timerService = std::make_unique<TimerService>(
            *opened.store, [&time] { return time.now(); }, d->services.makeID);
        status = opened.timerService->status(false);
        settings = opened.store->settings();
    } catch (const std::exception& error) {
        setStorageError(describe(error));
        return;
    }
    d->databasePath = opened.path;
    databaseURL_ = QString::fromStdString(opened.path);
    // The old timer service goes before the store it refers to.
    d->timerService = std::move(opened.timerService);
    d->store = std::move(opened.store);
    // Status and settings are published before the error clears, so views reacting to
    // `storageErrorChanged` already see the new values.
    publish(timerStatus_, status, &AppModel::timerStatusChanged);
    publish(settings_, settings, &AppModel::settingsChanged);
    setStorageError(std::nullopt);
    d->didPerformInitialCompletionSweep = false;
    d->reportedRefreshFailure.reset();
    // The data version belongs to the connection just replaced.
    d->reloadDataVersion.reset();
    d->reconciledDataVersion.reset();
    d->historyMark.reset();
    // A read of the replaced store's history is of no use; the reload below starts another.
    d->stopHistoryRead();
    // Bumping the generation lets a hand-over still carrying the old number be told apart from the
    // read the reload below starts.
    ++d->historyReadGeneration;
    // So is a check of what the replaced store's progress held.
    d->stopProgressCheck();
    ++d->progressCheckGeneration;
    d->historyReadFrom.reset();
    d->historyReadMark.reset();
    // A history-read error from the old store no longer applies to the new one.
    publish(historyReadError_, std::optional<QString>(), &AppModel::historyReadErrorChanged);
    // Also while updates run: the service must never keep the store this model has just replaced.
    updates_->configure(d->store, {});
    refreshDomain(false, true);
    // Skipped while the data could not be read: it runs now that the stored settings are known.
    reconcileLaunchAtLoginPreference();
    applyAppearance();
    refresh();
}

void AppModel::setStorageError(std::optional<QString> message) {
    publish(storageError_, std::move(message), &AppModel::storageErrorChanged);
}

void AppModel::setPlanningError(std::optional<QString> message) {
    publish(planningError_, std::move(message), &AppModel::planningErrorChanged);
}

void AppModel::setLastError(std::optional<QString> message) {
    publish(lastError_, std::move(message), &AppModel::lastErrorChanged);
}

void AppModel::setDestination(MainDestination destination) {
    publish(destination_, destination, &AppModel::destinationChanged);
}

void AppModel::setInsightsTab(const QString& tab) {
    publish(insightsTab_, tab, &AppModel::insightsTabChanged);
}

void AppModel::setContributionDay(std::optional<Instant> day) {
    publish(contributionDay_, day, &AppModel::contributionDayChanged);
}

void AppModel::setContributionProjectID(std::optional<UUID> projectID) {
    publish(contributionProjectID_, projectID, &AppModel::contributionProjectIDChanged);
}

void AppModel::setOnboardingStep(OnboardingStep step) {
    publish(onboardingStep_, step, &AppModel::onboardingStepChanged);
}

// ---- Derived values ----

std::optional<PresentedTimerPhase> AppModel::phase() const {
    if (!timerStatus_.phase)
        return std::nullopt;
    return presentedPhase(*timerStatus_.phase);
}

std::int64_t AppModel::remainingSeconds() const {
    // Example: idle with no remaining seconds and a focus duration of 1500 gives 1500.
    return timerStatus_.remainingSeconds.value_or(settings_.focusDurationSeconds);
}

double AppModel::progress() const {
    // The guard below 1 keeps the division from dividing by zero. Example: 300 remaining of 1500
    // planned gives 0.2; negative shares clamp to 0.
    if (!timerStatus_.isRunning() || !timerStatus_.plannedDurationSeconds ||
        *timerStatus_.plannedDurationSeconds < 1)
        return 1.0;
    double share = double(remainingSeconds()) / double(*timerStatus_.plannedDurationSeconds);
    return std::clamp(share, 0.0, 1.0);
}

std::optional<QString> AppModel::menuBarTitle() const {
    if (!settings_.menuBarCountdown || !timerStatus_.isRunning())
        return std::nullopt;
    // A negative remainder shows as 00:00. Example: 3725 seconds gives "62:05", so minutes can
    // exceed two digits.
    std::int64_t seconds = std::max<std::int64_t>(remainingSeconds(), 0);
    return QString::asprintf("%02lld:%02lld", static_cast<long long>(seconds / 60),
                             static_cast<long long>(seconds % 60));
}

std::optional<FocusGoal> AppModel::selectedGoal() const {
    if (!preferences_.selectedGoalID)
        return std::nullopt;
    for (const FocusGoal& goal : goals_)
        if (goal.id == *preferences_.selectedGoalID)
            return goal.isDone() || goal.isArchived() ? std::nullopt : std::optional<FocusGoal>(goal);
    return std::nullopt;
}

std::optional<FocusGoal> AppModel::activeGoal() const {
    // The running run's own goal takes precedence over the goal a break continues with.
    std::optional<UUID> id = timerStatus_.goalID ? timerStatus_.goalID : timerStatus_.continuationGoalID;
    if (!id)
        return std::nullopt;
    for (const FocusGoal& goal : goals_)
        if (goal.id == *id)
            return goal;
    return std::nullopt;
}

std::optional<QString> AppModel::currentGoalTitle() const {
    // While running, the title stored in the status comes first, then the active goal's; the
    // selected goal is used only when no run is going.
    if (timerStatus_.isRunning()) {
        if (timerStatus_.goalTitle)
            return QString::fromStdString(*timerStatus_.goalTitle);
        if (auto goal = activeGoal())
            return QString::fromStdString(goal->title);
        return std::nullopt;
    }
    if (auto goal = selectedGoal())
        return QString::fromStdString(goal->title);
    return std::nullopt;
}

} // namespace drevan
