/*
 * Turns user requests into writes on the timer service, the store and the settings, through three
 * wrappers. Each wrapper refuses when data is not loaded, notes the write, runs the change and
 * reports any failure. performTimerAction handles timer changes: on failure it sets the last error
 * and reloads. plan handles goals, projects and preferences: it keeps a separate planning error
 * and returns success, and both wrappers refresh the domain after a success. updateSettings edits
 * a copy of the settings and publishes what the service stored. The navigation helpers only set
 * view state.
 */
#include "DrevanApp/Model/AppModel.h"

#include "DrevanApp/Model/AppModelPrivate.h"

#include <utility>

namespace drevan {

namespace {

// The refusal is thrown inside the wrappers, so a missing data load takes the same catch path and
// error reporting as a failed write.
DrevanError refusal() {
    return DrevanError::invalidSettings(AppModel::dataUnavailableMessage.toStdString());
}

} // namespace

// ---- Wrappers ----

void AppModel::performTimerAction(const std::function<void()>& body) {
    try {
        if (!dataLoaded())
            throw refusal();
        // Timer actions note the write with true; plan and updateSettings pass false.
        d->noteWrite(true);
        body();
    } catch (const std::exception& error) {
        setLastError(describe(error));
        // A timer another process changed, or one that has just expired, is read again at once.
        refresh();
        return;
    }
    // Reached only on success, because a failure has already reloaded everything through refresh
    // and returned.
    refreshDomain(false, false);
}

bool AppModel::plan(const std::function<void()>& body) {
    try {
        if (!dataLoaded())
            throw refusal();
        d->noteWrite(false);
        body();
    } catch (const std::exception& error) {
        // A planning failure is kept apart from the last error and triggers no reload; the false
        // return lets callers such as createProject discard partial results.
        setPlanningError(describe(error));
        return false;
    }
    // A success clears any planning error left from an earlier attempt.
    setPlanningError(std::nullopt);
    refreshDomain(false, false);
    return true;
}

bool AppModel::updateSettings(const std::function<void(TimerSettings&)>& change) {
    // Unlike the other wrappers, this refusal sets the last error directly, and change is never
    // called.
    if (!dataLoaded()) {
        setLastError(dataUnavailableMessage);
        return false;
    }
    // The change is applied to a copy, so settings_ stays untouched if the service throws.
    // settings_ then takes what the service returned, which may differ from the copy.
    TimerSettings changed = settings_;
    change(changed);
    d->noteWrite(false);
    try {
        TimerSettings stored = d->timerService->updateSettings(changed);
        publish(settings_, stored, &AppModel::settingsChanged);
        return true;
    } catch (const std::exception& error) {
        setLastError(describe(error));
        return false;
    }
}

// ---- Timer actions ----

void AppModel::startFocus() {
    // Starting while already running is silently ignored, with no error set.
    if (timerStatus_.isRunning())
        return;
    performTimerAction([this] {
        std::optional<FocusGoal> goal = selectedGoal();
        std::optional<UUID> goalID = goal ? std::optional<UUID>(goal->id) : std::nullopt;
        // A selected goal wins over the standalone project, so at most one ID is sent. With a goal
        // selected the service gets (goalID, none); without one it gets (none,
        // standaloneProjectID).
        std::optional<UUID> projectID = goal ? std::nullopt : preferences_.standaloneProjectID;
        TimerStatus status =
            d->timerService->startFocus(std::nullopt, timerStatus_.version, goalID, projectID);
        publish(timerStatus_, status, &AppModel::timerStatusChanged);
        // The sound plays only after the new status has been published.
        playSessionSound();
        announceTimerChange({.cause = TimerChange::Cause::started, .running = phase()});
    });
}

void AppModel::startGoal(const FocusGoal& goal) {
    if (timerStatus_.isRunning())
        return;
    UUID goalID = goal.id;
    performTimerAction([this, goalID] {
        TimerStatus status =
            d->timerService->startFocus(std::nullopt, timerStatus_.version, goalID, std::nullopt);
        publish(timerStatus_, status, &AppModel::timerStatusChanged);
        playSessionSound();
        announceTimerChange({.cause = TimerChange::Cause::started, .running = phase()});
    });
}

void AppModel::stop() {
    performTimerAction([this] {
        TimerTransition transition = d->timerService->stop(timerStatus_.version);
        publish(timerStatus_, transition.status, &AppModel::timerStatusChanged);
        announceTimerChange({.cause = TimerChange::Cause::stopped, .running = phase()});
    });
}

void AppModel::skipBreak() {
    performTimerAction([this] {
        TimerTransition transition = d->timerService->skipBreak(timerStatus_.version);
        publish(timerStatus_, transition.status, &AppModel::timerStatusChanged);
        // A sound plays only when skipping leaves a running focus phase; a skip that leaves the
        // timer stopped stays silent.
        if (transition.status.isRunning() && transition.status.phase == TimerPhase::focus)
            playSessionSound();
        announceTimerChange({.cause = TimerChange::Cause::skipped, .running = phase()});
    });
}

void AppModel::clearHistory() {
    performTimerAction([this] {
        if (!dataLoaded())
            throw refusal();
        d->store->clearHistory();
        // Shown at once; the reload below has the empty table read elsewhere, as any change but an addition.
        if (!sessionRecords_.empty()) {
            sessionRecords_.clear();
            emit sessionRecordsChanged();
        }
        // The stored consumed completion IDs are dropped along with the history, and any shown
        // reward is dismissed.
        d->services.defaults.remove(DefaultsKey::consumedCompletionIDs);
        dismissReward();
        refreshDomain(false, true);
    });
}

void AppModel::playSessionSound() {
    // Written as !(volume > 0) so that a NaN volume also counts as silent, as does zero.
    if (!settings_.soundEnabled || !(settings_.volume > 0))
        return;
    QString name =
        settings_.soundName ? QString::fromStdString(*settings_.soundName) : QStringLiteral("Glass");
    // If the named sound cannot be played, the plain beep is used instead.
    if (!d->services.sounds.play(name, static_cast<float>(settings_.volume)))
        d->services.sounds.beep();
}

// ---- Planning actions ----

bool AppModel::createGoal(const QString& title, std::optional<std::int64_t> estimate,
                          std::optional<UUID> projectID, bool selectWhenIdle) {
    // Capturing by reference is fine here because plan runs the body before it returns, while the
    // arguments still exist.
    return plan(
        [&] { d->store->createGoal(title.toStdString(), estimate, projectID, d->now(), selectWhenIdle); });
}

bool AppModel::saveGoal(const FocusGoal& goal) {
    TimeSource& time = d->services.time;
    // updateGoal takes a clock callable rather than an instant; it reads services.time through a
    // reference taken before plan runs.
    return plan([&] { d->store->updateGoal(goal, [&time] { return time.now(); }); });
}

bool AppModel::setGoalDone(const FocusGoal& goal, bool done) {
    return plan([&] { d->store->setGoalDone(goal.id, done, d->now()); });
}

void AppModel::archiveGoal(const FocusGoal& goal) {
    plan([&] { d->store->archiveGoal(goal.id, d->now()); });
}

void AppModel::restoreGoal(const FocusGoal& goal) {
    plan([&] { d->store->restoreGoal(goal.id, d->now()); });
}

void AppModel::bringGoalToToday(const FocusGoal& goal) {
    plan([&] { d->store->bringGoalToToday(goal.id, d->now()); });
}

bool AppModel::moveGoal(const UUID& id, const UUID& relativeTo, bool after) {
    return plan([&] { d->store->moveGoal(id, relativeTo, after); });
}

std::optional<UUID> AppModel::createProject(const QString& name, ProjectColor color) {
    std::optional<UUID> created;
    // created is only assigned if createProject returns. On any failure plan returns false and the
    // result is nullopt, even if an ID had been produced.
    bool stored = plan([&] { created = d->store->createProject(name.toStdString(), color, d->now()).id; });
    return stored ? created : std::nullopt;
}

bool AppModel::saveProject(const FocusProject& project) {
    TimeSource& time = d->services.time;
    return plan([&] { d->store->updateProject(project, [&time] { return time.now(); }); });
}

void AppModel::archiveProject(const FocusProject& project) {
    plan([&] { d->store->archiveProject(project.id, d->now()); });
}

void AppModel::restoreProject(const FocusProject& project) {
    plan([&] { d->store->restoreProject(project.id, d->now()); });
}

void AppModel::updatePreferences(const std::function<void(AppPreferences&)>& change) {
    plan([&] {
        // Read afresh, so that a change made elsewhere is not overwritten.
        AppPreferences stored = d->store->preferences();
        change(stored);
        // dataLoaded is checked again after the caller's change runs, just before the write.
        if (!dataLoaded())
            throw refusal();
        d->store->updatePreferences(stored, d->now(), d->zone());
    });
}

void AppModel::selectGoal(const std::optional<FocusGoal>& goal) {
    // The selection is frozen while the timer runs.
    if (timerStatus_.isRunning())
        return;
    std::optional<UUID> id = goal ? std::optional<UUID>(goal->id) : std::nullopt;
    updatePreferences([id](AppPreferences& preferences) { preferences.selectedGoalID = id; });
}

void AppModel::selectProject(std::optional<UUID> projectID) {
    if (timerStatus_.isRunning())
        return;
    updatePreferences(
        [projectID](AppPreferences& preferences) { preferences.standaloneProjectID = projectID; });
}

bool AppModel::setDailyGoal(bool enabled, std::int64_t sessions, std::optional<bool> onboardingComplete) {
    return plan([&] { d->store->setDailyGoal(enabled, sessions, onboardingComplete, d->now(), d->zone()); });
}

bool AppModel::assignSessionGoal(const SessionRecord& session, std::optional<UUID> goalID) {
    // This uses its own wrapper rather than plan because it needs the stored record back. Unlike
    // plan, it also refreshes after a failure.
    SessionRecord stored;
    try {
        if (!dataLoaded())
            throw refusal();
        d->noteWrite(true);
        stored = d->store->assignSessionGoal(session, goalID);
    } catch (const std::exception& error) {
        setPlanningError(describe(error));
        refreshDomain(false, false);
        return false;
    }
    setPlanningError(std::nullopt);
    // Shown at once; the reload below has the history read again elsewhere, as after any change of a session.
    showOwnEdit(stored);
    // Re-crediting a session can change progress: recorded, not celebrated.
    refreshDomain(false, true);
    return true;
}

// ---- Navigation ----

void AppModel::openDailyGoalInsights() {
    // The counter is bumped on every call, so listeners see a change even when insights is already
    // showing.
    publish(dailyGoalInsightsRequest_, dailyGoalInsightsRequest_ + 1,
            &AppModel::dailyGoalInsightsRequestChanged);
    setInsightsTab(QStringLiteral("Overview"));
    setDestination(MainDestination::insights);
    d->services.windows.showMain(MainDestination::insights);
}

void AppModel::openRewardInsights() {
    // The tab depends on whether the reward had achievements, which is read before dismissReward
    // runs.
    setInsightsTab(d->rewardHasAchievements ? QStringLiteral("Achievements") : QStringLiteral("Overview"));
    setDestination(MainDestination::insights);
    dismissReward();
}

void AppModel::openContributingSessions(Instant day, std::optional<UUID> projectID) {
    setContributionDay(day);
    setContributionProjectID(projectID);
    setDestination(MainDestination::sessions);
}

// ---- Settings ----

void AppModel::setFocusMinutes(std::int64_t minutes) {
    // Minutes are stored as seconds: 25 becomes 1500.
    updateSettings([minutes](TimerSettings& s) { s.focusDurationSeconds = minutes * 60; });
}

void AppModel::setShortBreakMinutes(std::int64_t minutes) {
    updateSettings([minutes](TimerSettings& s) { s.shortBreakDurationSeconds = minutes * 60; });
}

void AppModel::setLongBreakMinutes(std::int64_t minutes) {
    updateSettings([minutes](TimerSettings& s) { s.longBreakDurationSeconds = minutes * 60; });
}

void AppModel::setLongBreakCadence(std::int64_t cadence) {
    updateSettings([cadence](TimerSettings& s) { s.longBreakCadence = cadence; });
}

void AppModel::setStopAfterBreak(bool on) {
    updateSettings([on](TimerSettings& s) { s.stopAfterBreak = on; });
}

void AppModel::setMenuBarCountdown(bool on) {
    updateSettings([on](TimerSettings& s) { s.menuBarCountdown = on; });
}

void AppModel::setSoundEnabled(bool on) {
    updateSettings([on](TimerSettings& s) { s.soundEnabled = on; });
}

void AppModel::setSoundName(const QString& name) {
    updateSettings([name](TimerSettings& s) { s.soundName = name.toStdString(); });
}

void AppModel::setVolume(double volume) {
    updateSettings([volume](TimerSettings& s) { s.volume = volume; });
}

void AppModel::setAppearance(AppearancePreference appearance) {
    // The appearance is applied only once the service has stored it; a failed update leaves the
    // current look.
    if (updateSettings([appearance](TimerSettings& s) { s.appearance = appearance; }))
        applyAppearance();
}

} // namespace drevan
