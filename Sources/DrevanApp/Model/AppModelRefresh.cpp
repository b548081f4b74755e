#include "DrevanApp/Model/AppModel.h"

#include "DrevanApp/Model/AppModelPrivate.h"
#include "DrevanCore/Model/FocusModels.h"
#include "DrevanCore/Progress/ReportCalendar.h"
#include "DrevanCore/Progress/ReportingService.h"

#include <QPointer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

namespace drevan {

namespace {

constexpr double recentWindowBefore = 300.0;
constexpr double recentWindowAfter = 1.0;
constexpr double domainReloadInterval = 15.0;
constexpr int consumedCompletionLimit = 256;
constexpr std::chrono::seconds rewardBannerDuration{8};
// A tick lands this long after the run's whole second, so that the second has surely turned when it reads the
// clock, and is moved only when it strays further than the tolerance from there.
constexpr double tickLag = 0.01;
constexpr double tickTolerance = 0.02;

} // namespace

const QString AppModel::savingResumedMessage = QStringLiteral("Changes are saved again.");

void AppModel::refresh() {
    if (!d->timerService || storageError_)
        return;
    const Instant now = d->now();
    if (timerUnchangedSinceReconcile(now)) {
        // The stored row is the one last read, and its run (if any) is not due: a reconciliation would
        // find nothing to do and hand back the same row, only with its remaining seconds counted anew.
        publish(timerStatus_, timerStatusAt(timerStatus_, now), &AppModel::timerStatusChanged);
    } else if (!reconcileTimer()) {
        return;
    }

    // Between reloads the day is told by its bounds in the zone it was worked out in, so a tick works no
    // day key out.
    const bool reloadDue = now - d->lastDomainRefresh >= domainReloadInterval;
    std::string calendarKey;
    std::optional<DayBounds> calendarDay;
    try {
        TimeZone zone = d->zone();
        if (!reloadDue && d->calendarDay && now >= d->calendarDay->start && now < d->calendarDay->end &&
            zone.identifier() == d->calendarZoneID)
            return;
        calendarKey = PlanningDay::key(now, zone) + zone.identifier();
        calendarDay = ReportCalendar(zone).day(now);
        d->calendarZoneID = zone.identifier();
    } catch (const std::exception& error) {
        reportRefreshFailure(describe(error));
        return;
    }
    bool sameDay = calendarKey == d->lastCalendarKey;
    d->calendarDay = calendarDay;
    if (sameDay && !reloadDue)
        return;
    d->lastCalendarKey = calendarKey;
    // Nothing to read when neither another process nor this model changed the database since the last
    // reload, which was for this same day and zone: the reload would publish what is already there.
    if (calendarKey == d->reloadCalendarKey && unchangedSinceReload() && !savingRefused_) {
        d->lastDomainRefresh = now;
    } else {
        refreshDomain(false, false);
    }
    if (!sameDay)
        emit calendarKeyChanged();
}

void AppModel::alignTicker() {
    // The remaining time shown is rounded up, so it turns exactly on the run's whole seconds; a ticker in
    // any other phase would show each second up to a second late.
    if (!timerStatus_.isRunning() || !timerStatus_.plannedEndAt)
        return;
    const double left = *timerStatus_.plannedEndAt - d->now();
    if (!(left > 0) || !std::isfinite(left))
        return;
    double untilTurn = left - std::floor(left);
    if (untilTurn == 0)
        untilTurn = 1;
    const double untilTick = untilTurn + tickLag;
    // In phase, the ticker's own next call is one second away.
    if (std::abs(untilTick - 1.0) <= tickTolerance)
        return;
    d->services.scheduler.shiftTicker(
        d->ticker, std::chrono::milliseconds(static_cast<long long>(std::ceil(untilTick * 1000))));
}

bool AppModel::timerUnchangedSinceReconcile(Instant now) {
    if (!d->reconciledDataVersion || !d->didPerformInitialCompletionSweep ||
        d->localWrites != d->localWritesAtReconcile)
        return false;
    if (timerStatus_.isRunning() && !(timerStatus_.plannedEndAt && now < *timerStatus_.plannedEndAt))
        return false;
    try {
        return d->store->dataVersion() == *d->reconciledDataVersion;
    } catch (const std::exception&) {
        return false;
    }
}

bool AppModel::reconcileTimer() {
    TimerStatus previous = timerStatus_;
    TimerTransition transition;
    std::optional<std::int64_t> dataVersion;
    try {
        // Read before the row, so that a commit racing with the reconciliation shows as a change next time.
        dataVersion = d->store->dataVersion();
        transition = d->timerService->reconcile();
    } catch (const std::exception& error) {
        d->reconciledDataVersion.reset();
        reportRefreshFailure(describe(error));
        return false;
    }
    d->reportedRefreshFailure.reset();
    if (transition.outcome != TransitionOutcome::unchanged)
        d->noteWrite(true);
    publish(timerStatus_, transition.status, &AppModel::timerStatusChanged);

    const std::uint64_t announced = d->announcedTimerChanges;
    bool sweepSucceeded = true;
    if (transition.outcome == TransitionOutcome::completed && transition.finalizedSession) {
        if (rememberCompletion(transition.finalizedSession->id)) {
            presentCompletion(*transition.finalizedSession);
            refreshDomain(true, false);
        }
    } else if (transition.outcome == TransitionOutcome::cancelled && transition.finalizedSession) {
        // A run finished too late is never announced as completed; its rewards are taken as seen. Found while
        // the app runs (it slept through the run's end), it is said stopped, as the history lists it.
        if (d->didPerformInitialCompletionSweep)
            announceTimerChange({.cause = TimerChange::Cause::stopped, .running = phase()});
        refreshDomain(false, true);
    } else if (!d->didPerformInitialCompletionSweep || transition.status.version != previous.version) {
        sweepSucceeded = consumeRecentExternalCompletions(d->now(), !d->didPerformInitialCompletionSweep);
    }
    // A run that another program started, stopped or finished without an announcement here is still a change
    // the user hears of; the first reconciliation after launch only finds what was there.
    if (d->announcedTimerChanges == announced && d->didPerformInitialCompletionSweep &&
        transition.status.id != previous.id)
        announceTimerChange({.cause = TimerChange::Cause::found, .running = phase()});
    // A first sweep that failed stays a baseline sweep, so completions from before launch are never
    // announced.
    if (sweepSucceeded)
        d->didPerformInitialCompletionSweep = true;
    d->reconciledDataVersion = dataVersion;
    d->localWritesAtReconcile = d->localWrites;
    return true;
}

bool AppModel::unchangedSinceReload() const {
    if (!d->store || !d->reloadDataVersion || d->localWrites != d->localWritesAtReload)
        return false;
    try {
        return d->store->dataVersion() == *d->reloadDataVersion;
    } catch (const std::exception&) {
        return false;
    }
}

void AppModel::reportRefreshFailure(const QString& message) {
    // The same failure on every tick is reported once, not re-raised every second.
    if (d->reportedRefreshFailure == message)
        return;
    d->reportedRefreshFailure = message;
    setLastError(message);
}

bool AppModel::consumeRecentExternalCompletions(Instant now, bool baseline) {
    std::vector<SessionRecord> recent;
    try {
        SessionQuery query;
        query.limit = 100;
        query.offset = 0;
        query.sort = SessionSort::newestFirst;
        recent = d->store->sessions(query);
    } catch (const std::exception& error) {
        setLastError(QStringLiteral("tarnwick could not check recent completions: ") + describe(error));
        return false;
    }
    std::erase_if(recent, [now](const SessionRecord& session) {
        return session.createdAt < now - recentWindowBefore || session.createdAt > now + recentWindowAfter;
    });
    // Equal creation times fall back on the identifiers' upper-case texts, which order like their bytes.
    std::sort(recent.begin(), recent.end(), [](const SessionRecord& a, const SessionRecord& b) {
        if (a.createdAt != b.createdAt)
            return a.createdAt < b.createdAt;
        return a.id < b.id;
    });
    bool sawNew = false;
    for (std::size_t i = 0; i < recent.size(); ++i) {
        const SessionRecord& session = recent[i];
        if (session.status != SessionStatus::completed)
            continue;
        if (!rememberCompletion(session.id))
            continue;
        sawNew = true;
        if (!baseline && i + 1 == recent.size())
            presentCompletion(session);
    }
    bool latestCancelled = !recent.empty() && recent.back().status == SessionStatus::cancelled;
    bool baselineRewards = baseline || latestCancelled;
    // A reload that only takes rewards as seen, right after one that did the same over the same data on the
    // same day, would change nothing (the launch's first sweep, just after the start-up reload).
    if (baselineRewards && !sawNew && d->reloadTookRewardsAsSeen && unchangedSinceReload()) {
        try {
            TimeZone zone = d->zone();
            if (PlanningDay::key(now, zone) + zone.identifier() == d->reloadCalendarKey)
                return true;
        } catch (const std::exception&) {
            // Reloaded below, which reports the failure.
        }
    }
    refreshDomain(sawNew && !baselineRewards, baselineRewards);
    return true;
}

bool AppModel::rememberCompletion(const UUID& sessionID) {
    QString key = QString::fromStdString(sessionID.lowercased());
    QStringList consumed = d->services.defaults.stringList(DefaultsKey::consumedCompletionIDs);
    if (consumed.contains(key))
        return false;
    consumed.append(key);
    if (consumed.size() > consumedCompletionLimit)
        consumed.erase(consumed.begin(), consumed.begin() + (consumed.size() - consumedCompletionLimit));
    d->services.defaults.setStringList(DefaultsKey::consumedCompletionIDs, consumed);
    return true;
}

void AppModel::presentCompletion(const SessionRecord& session) {
    playSessionSound();
    bool dailyGoalReached = false;
    if (d->store) {
        d->noteWrite(false);
        try {
            dailyGoalReached = d->store->consumeDailyGoalNotification(session.id);
        } catch (const std::exception&) {
            // Announced as if the daily goal had not been met.
        }
    }
    bool nextFocusStarted = timerStatus_.phase == TimerPhase::focus;
    bool onBreak =
        timerStatus_.phase == TimerPhase::shortBreak || timerStatus_.phase == TimerPhase::longBreak;
    d->notifications.deliver(presentedPhase(session.phase), session.id, nextFocusStarted, dailyGoalReached,
                             onBreak);
    announceTimerChange({.cause = TimerChange::Cause::completed,
                         .running = phase(),
                         .finished = presentedPhase(session.phase),
                         .dailyGoalReached = dailyGoalReached});
}

void AppModel::announceTimerChange(const TimerChange& change) {
    ++d->announcedTimerChanges;
    emit timerChangeAnnounced(timerChangeWords(change));
}

void AppModel::refreshDomain(bool allowRewardFeedback, bool baselineRewards) {
    if (!d->store || storageError_)
        return;
    SQLiteStore& store = *d->store;
    Instant now = d->now();
    TimeZone zone = d->zone();
    std::vector<FocusGoal> goals;
    std::vector<FocusProject> projects;
    AppPreferences preferences;
    std::optional<SQLiteStore::HistoryRead> history;
    std::optional<SQLiteStore::RecentRead> recent;
    bool startHistoryRead = false;
    std::unordered_map<UUID, std::int64_t> counts;
    FocusProgress progress;
    DailyGoalProgress daily;
    std::optional<RewardFeedback> feedback;
    std::int64_t dataVersion = 0;
    std::string calendarKey;
    bool consumedBaseline = false;
    std::uint64_t localWrites = d->localWrites;
    std::uint64_t localSessionWrites = d->localSessionWrites;
    bool reuseHistory = false;
    try {
        calendarKey = PlanningDay::key(now, zone) + zone.identifier();
        // Read before the data, so that a commit racing with the reads shows as a change next time.
        dataVersion = store.dataVersion();
        reuseHistory = focusProgress_ && d->reloadDataVersion == dataVersion &&
                       d->localSessionWritesAtReload == localSessionWrites;
        goals = store.goals(true);
        projects = store.projects(true);
        preferences = store.preferences();
        // Only the sessions this app added or gave another goal since the history in memory was read, when
        // that is all that changed; anything else is read elsewhere, the history in memory staying meanwhile.
        // While the whole history is first read elsewhere, the week in memory is read again instead. A
        // history that could not be read waits for a retry.
        if (!reuseHistory && d->historyWanted && !historyReadError_) {
            if (d->historyReadFrom) {
                recent = store.sessionsStartedSince(*d->historyReadFrom);
            } else if (store.path() == SQLiteStore::inMemoryPath) {
                history = store.sessionsSince(d->historyMark);
            } else if (!d->historyReading) {
                // Another process's commits are looked into elsewhere: only all of the rows tell what they
                // did. A read under way takes in, at its hand-over, what was written meanwhile.
                if (d->historyMark && d->historyMark->dataVersion == dataVersion)
                    history = store.sessionsChangedSince(*d->historyMark);
                startHistoryRead = !history;
            }
        }
        // Counted from the same table: unchanged with it.
        if (!reuseHistory)
            counts = store.goalSessionCounts();
        progress = store.progress(zone, now);
        daily = store.dailyGoalProgress(now, zone);
        bool hadProgress = focusProgress_.has_value();
        bool consume = baselineRewards || !hadProgress || allowRewardFeedback;
        if (consume) {
            bool baselineOnly = baselineRewards || !hadProgress || !allowRewardFeedback;
            consumedBaseline = baselineOnly;
            feedback = store.consumeRewardFeedback(baselineOnly, zone, now);
        }
    } catch (const std::exception& error) {
        // A write the disk or the file refused (the rank state every reload stores) says nothing against
        // the data already shown, which stay with the run going; only a model that has shown none yet has
        // nothing to keep.
        const auto* drevanError = dynamic_cast<const DrevanError*>(&error);
        if (drevanError && drevanError->writeRefusal() != DrevanError::WriteRefusal::none && focusProgress_) {
            refuseSaving(drevanError->writeRefusal(), now);
            return;
        }
        setStorageError(describe(error));
        return;
    }
    resumeSaving();
    publish(goals_, std::move(goals), &AppModel::goalsChanged);
    publish(projects_, std::move(projects), &AppModel::projectsChanged);
    publish(preferences_, preferences, &AppModel::preferencesChanged);
    if (history && takeHistory(std::move(*history)))
        emit sessionRecordsChanged();
    if (recent) {
        d->historyStored = recent->mark.count > 0;
        publish(sessionRecords_, std::move(recent->sessions), &AppModel::sessionRecordsChanged);
    }
    if (!reuseHistory)
        publish(goalSessionCounts_, std::move(counts), &AppModel::goalSessionCountsChanged);
    publish(focusProgress_, std::optional<FocusProgress>(std::move(progress)),
            &AppModel::focusProgressChanged);
    publish(dailyGoalProgress_, std::move(daily), &AppModel::dailyGoalProgressChanged);
    try {
        publish(settings_, store.settings(), &AppModel::settingsChanged);
    } catch (const std::exception& error) {
        setStorageError(describe(error));
        return;
    }
    d->lastDomainRefresh = now;
    d->reloadCalendarKey = calendarKey;
    d->reloadTookRewardsAsSeen = consumedBaseline;
    d->reloadDataVersion = dataVersion;
    d->localWritesAtReload = localWrites;
    d->localSessionWritesAtReload = localSessionWrites;

    if (!preferences.rewardMoments) {
        cancelRewardDismissal();
        setRewardBanner(std::nullopt, std::nullopt);
    } else if (feedback) {
        d->rewardHasAchievements = !feedback->achievementTitles.empty();
        setRewardBanner(rewardSummary(*feedback), feedback->rankIndex);
        cancelRewardDismissal();
        if (!d->rewardHeld)
            scheduleRewardDismissal();
    }
    // The reward sound plays whatever the session-sound setting says; a missing sound is skipped silently.
    if (feedback && preferences.rewardSound)
        d->services.sounds.play(QStringLiteral("Glass"), static_cast<float>(settings_.volume));
    if (startHistoryRead)
        beginHistoryRead();
    // Rows another process added went into the progress as additions alone: the rows it held before are
    // compared with the table elsewhere.
    beginProgressCheck();
}

void AppModel::refuseSaving(DrevanError::WriteRefusal refusal, Instant now) {
    // Tried again at the reload's usual pace, not on every tick, whatever changed meanwhile.
    d->lastDomainRefresh = now;
    QString message = savingRefusedMessage(refusal);
    if (savingRefused_ == message)
        return;
    publish(savingRefused_, std::optional<QString>(message), &AppModel::savingRefusedChanged);
    setLastError(std::move(message));
}

void AppModel::resumeSaving() {
    if (!savingRefused_)
        return;
    // The alert still open says what is no longer true.
    if (lastError_ == savingRefused_)
        setLastError(std::nullopt);
    publish(savingRefused_, std::optional<QString>(), &AppModel::savingRefusedChanged);
    emit storageNoticeAnnounced(savingResumedMessage);
}

QString AppModel::savingRefusedMessage(DrevanError::WriteRefusal refusal) {
    if (refusal == DrevanError::WriteRefusal::readOnly)
        return QStringLiteral("Changes can\u2019t be saved while the data file is read-only. Everything "
                              "shown is kept.");
    return QStringLiteral("Changes can\u2019t be saved until space is freed on the disk. Everything shown is "
                          "kept.");
}

void AppModel::releaseStoreCache() {
    if (d->store)
        d->store->releaseCachedPages();
}

void AppModel::setRewardBanner(std::optional<QString> message, std::optional<std::int64_t> rankIndex) {
    publish(rewardRankIndex_, rankIndex, &AppModel::rewardRankIndexChanged);
    publish(rewardMessage_, std::move(message), &AppModel::rewardMessageChanged);
}

void AppModel::cancelRewardDismissal() {
    if (d->rewardDismissal) {
        d->services.scheduler.cancel(d->rewardDismissal);
        d->rewardDismissal = 0;
    }
}

void AppModel::scheduleRewardDismissal() {
    QPointer<AppModel> weak(this);
    d->rewardDismissal = d->services.scheduler.schedule(rewardBannerDuration, [weak] {
        if (!weak)
            return;
        weak->d->rewardDismissal = 0;
        weak->setRewardBanner(std::nullopt, std::nullopt);
    });
}

void AppModel::holdRewardBanner(bool held) {
    if (d->rewardHeld == held)
        return;
    d->rewardHeld = held;
    cancelRewardDismissal();
    if (!held && rewardMessage_)
        scheduleRewardDismissal();
}

void AppModel::dismissReward() {
    cancelRewardDismissal();
    setRewardBanner(std::nullopt, std::nullopt);
}

QString AppModel::rewardSummary(const RewardFeedback& feedback) {
    const QString separator = QStringLiteral(" \u00b7 ");
    auto count = static_cast<long long>(feedback.achievementTitles.size());
    if (!feedback.rankName) {
        if (count == 0)
            return QStringLiteral("Weekly target reached.");
        if (count == 1)
            return QString::fromStdString(feedback.achievementTitles.front()) + separator +
                   QStringLiteral("discovered");
        return QString::number(count) + QStringLiteral(" achievements discovered");
    }
    QString rank = QString::fromStdString(*feedback.rankName);
    if (count == 0)
        return rank + separator + QStringLiteral("reached");
    return rank + separator + QString::number(count) + QStringLiteral(" achievement") +
           (count == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" discovered");
}

} // namespace drevan
