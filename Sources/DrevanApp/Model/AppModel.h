#pragma once

#include "DrevanApp/Model/AppModelTypes.h"
#include "DrevanApp/Model/TimerChangeWords.h"
#include "DrevanApp/Platform/Appearance.h"
#include "DrevanApp/Platform/Bundle.h"
#include "DrevanApp/Platform/Desktop.h"
#include "DrevanApp/Platform/GlobalShortcut.h"
#include "DrevanApp/Platform/LoginItem.h"
#include "DrevanApp/Platform/MainDestination.h"
#include "DrevanApp/Platform/Notifier.h"
#include "DrevanApp/Platform/Scheduler.h"
#include "DrevanApp/Platform/SoundPlayer.h"
#include "DrevanApp/Platform/SystemEvents.h"
#include "DrevanApp/Platform/TimeSource.h"
#include "DrevanApp/Platform/UserDefaults.h"
#include "DrevanApp/Platform/WindowCoordinator.h"
#include "DrevanApp/Updates/UpdateService.h"
#include "DrevanCore/Model/DrevanError.h"
#include "DrevanCore/Model/FocusModels.h"
#include "DrevanCore/Model/Models.h"
#include "DrevanCore/Model/TimerSettings.h"
#include "DrevanCore/Model/UUID.h"
#include "DrevanCore/Store/SQLiteStore.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace drevan {

class TimerService;
struct HistoryReadState;

// A read away from the main thread (the whole history, or a check of the sessions the progress holds): reads
// on a connection of its own and gives back the hand-over, which then runs on the main thread while the model
// lives (empty when the read was cancelled).
using HistoryHandOver = std::function<void()>;
using HistoryRead = std::function<HistoryHandOver()>;

// Everything the model reaches outside itself. The references must outlive the model.
struct AppServices final {
    TimeSource& time;
    UUIDMaker makeID;
    Scheduler& scheduler;
    UserDefaults& defaults;
    Notifier& notifier;
    SoundPlayer& sounds;
    LoginItem& loginItem;
    Desktop& desktop;
    SystemEvents& systemEvents;
    GlobalShortcut& shortcut;
    Bundle& bundle;
    Appearance& appearance;
    WindowCoordinator& windows;
    // The database file; empty: the default location ($HOME/.local/share/tarnwick/tarnwick.sqlite3).
    // Throws what opening may throw.
    std::function<std::string()> databaseLocation{};
    // The update service; null: the model makes one over `bundle`.
    std::unique_ptr<UpdateService> updates{};
    // Runs a read of the whole history. Empty: on a thread of the model's own, handing over by a queued
    // call; tests run the read and the hand-over when they choose.
    std::function<void(HistoryRead)> historyReader{};
    // Runs a check of the sessions the progress holds against the table, as `historyReader` runs a read.
    std::function<void(HistoryRead)> progressChecker{};
};

// The one state object of the app: owns the database and the timer over it, mirrors the stored data into
// published values with one change signal each (sent only when the value differs), refreshes once a second,
// announces each completed session once and carries every user action. Views read its getters and call its
// methods; no method throws to a view: failures become a sentence in `storageError`, `planningError` or
// `lastError`. Main thread only.
class AppModel final : public QObject {
    Q_OBJECT
public:
    // The refusal of every data-changing action while the data is not loaded.
    static const QString dataUnavailableMessage;
    // Told once saving works again after `savingRefused`.
    static const QString savingResumedMessage;
    static QString savingRefusedMessage(DrevanError::WriteRefusal refusal);

    // The start-up sequence: opens the database (or enters storage-failure mode), works out the first-run
    // step, loads the domain data with present rewards taken as seen, reconciles the login item, applies
    // the appearance and installs the ticker, the system-event hooks and the shortcut.
    explicit AppModel(AppServices services, QObject* parent = nullptr);
    ~AppModel() override;

    // ---- Published state ----
    const TimerStatus& timerStatus() const noexcept { return timerStatus_; }
    const TimerSettings& settings() const noexcept { return settings_; }
    MainDestination destination() const noexcept { return destination_; }
    void setDestination(MainDestination destination);
    const std::vector<FocusGoal>& goals() const noexcept { return goals_; }
    const std::vector<FocusProject>& projects() const noexcept { return projects_; }
    const AppPreferences& preferences() const noexcept { return preferences_; }
    const std::unordered_map<UUID, std::int64_t>& goalSessionCounts() const noexcept {
        return goalSessionCounts_;
    }
    // The whole history, oldest first. Read when first asked for, not at launch: a heavy user's history is
    // large, and only the history pages show it. The first ask reads this week's sessions at once and the
    // rest away from the main thread: until that read is in (`historyReadFrom()`), only the sessions that
    // started from the week's start on are here, and its arrival sends `sessionRecordsChanged`. Later
    // reloads take in the sessions this app added on the main thread; any other change (a session this
    // app changed, or whatever another process did) is read away from it too, the history meanwhile staying
    // as it was with this app's own changes already in. A first read that fails sets `historyReadError`,
    // the history staying as it was until `retryHistoryRead()`; a later one is tried again with the next
    // reload, the whole history staying shown meanwhile.
    const std::vector<SessionRecord>& sessionRecords();
    // While the whole history is still being read: the instant from which `sessionRecords()` already holds
    // every session. Nullopt when it holds the whole history, or before anything asked for it.
    const std::optional<Instant>& historyReadFrom() const noexcept;
    // Whether the history is being read away from the main thread (the first read or a later one).
    bool historyBeingRead() const noexcept;
    // Whether the sessions the progress holds are being checked against the table away from the main
    // thread, after another process added rows.
    bool progressBeingChecked() const noexcept;
    // Whether the store holds any session, known before the whole history is in.
    bool hasStoredSessions() const noexcept;
    // Why the history could not be read away from the main thread, until a read gets through: the history
    // pages say they could not load it and offer to try again. The rest of the app works on.
    const std::optional<QString>& historyReadError() const noexcept { return historyReadError_; }
    // Reads the history again after a failed read.
    void retryHistoryRead();
    const std::optional<FocusProgress>& focusProgress() const noexcept { return focusProgress_; }
    const DailyGoalProgress& dailyGoalProgress() const noexcept { return dailyGoalProgress_; }
    const std::optional<QString>& planningError() const noexcept { return planningError_; }
    const std::optional<QString>& storageError() const noexcept { return storageError_; }
    // While reloads find the disk full or the data file read-only: what they could not save, told once in
    // `lastError`. The data and the run stay shown meanwhile; reloads try again at their usual pace, and the
    // first that gets through clears it and announces `savingResumedMessage`.
    const std::optional<QString>& savingRefused() const noexcept { return savingRefused_; }
    const std::optional<QString>& rewardMessage() const noexcept { return rewardMessage_; }
    const std::optional<std::int64_t>& rewardRankIndex() const noexcept { return rewardRankIndex_; }
    const QString& insightsTab() const noexcept { return insightsTab_; }
    void setInsightsTab(const QString& tab);
    std::int64_t dailyGoalInsightsRequest() const noexcept { return dailyGoalInsightsRequest_; }
    const std::optional<Instant>& contributionDay() const noexcept { return contributionDay_; }
    void setContributionDay(std::optional<Instant> day);
    const std::optional<UUID>& contributionProjectID() const noexcept { return contributionProjectID_; }
    void setContributionProjectID(std::optional<UUID> projectID);
    const QString& mcpStatusText() const noexcept { return mcpStatusText_; }
    const QString& mcpStatusDetail() const noexcept { return mcpStatusDetail_; }
    OnboardingStep onboardingStep() const noexcept { return onboardingStep_; }
    void setOnboardingStep(OnboardingStep step);
    const std::optional<QString>& lastError() const noexcept { return lastError_; }
    // The alert clears it when dismissed.
    void setLastError(std::optional<QString> message);
    const QString& notificationStatus() const noexcept { return notificationStatus_; }

    // ---- Other state ----
    UpdateService& updates() noexcept { return *updates_; }
    const UpdateService& updates() const noexcept { return *updates_; }
    // The database file, shown on the Data & MCP page.
    const QString& databaseURL() const noexcept { return databaseURL_; }
    // The model's clock and zone, for views that derive values at the current instant.
    Instant now() const;
    TimeZone timeZone() const;
    // Services views hand on: the shortcut recorder's shortcut, the file manager for revealing files, and
    // the scheduler a view's own periodic work runs on (so that tests drive it like the model's).
    GlobalShortcut& globalShortcut() noexcept;
    Desktop& desktop() noexcept;
    Scheduler& scheduler() noexcept;

    // ---- Derived values ----
    std::optional<PresentedTimerPhase> phase() const;
    // The status's remaining seconds, else the focus duration setting.
    std::int64_t remainingSeconds() const;
    // The share of the run still to go, 0 ... 1; 1 while idle or without a planned duration.
    double progress() const;
    // "MM:SS" while a run goes and the countdown setting is on; minutes may exceed two digits.
    std::optional<QString> menuBarTitle() const;
    // The open goal chosen for the next run.
    std::optional<FocusGoal> selectedGoal() const;
    // The goal of the running run, or of the focus run a break continues with, whatever its state.
    std::optional<FocusGoal> activeGoal() const;
    std::optional<QString> currentGoalTitle() const;

    // ---- Refresh loop ----
    // Lets the timer finish an expired run, publishes the status, announces completions once and reloads
    // the domain data when due. Does nothing in storage-failure mode.
    void refresh();
    // Reloads goals, projects, preferences, the history, progress, the daily goal and the settings.
    void refreshDomain(bool allowRewardFeedback, bool baselineRewards);
    // Reopens the database after a storage failure.
    void retryStorage();
    // "Weekly target reached.", "<rank> · reached", "<title> · discovered", ...
    static QString rewardSummary(const RewardFeedback& feedback);

    // ---- Timer actions (failures in `lastError`) ----
    void startFocus();
    void startGoal(const FocusGoal& goal);
    void stop();
    void skipBreak();
    void clearHistory();
    // Plays the configured session sound, or beeps when no sound has its name.
    void playSessionSound();

    // ---- Planning actions (failures in `planningError`) ----
    bool createGoal(const QString& title, std::optional<std::int64_t> estimate, std::optional<UUID> projectID,
                    bool selectWhenIdle);
    bool saveGoal(const FocusGoal& goal);
    // Whether the goal is stored done (or open again); the failure's message is in `planningError`.
    bool setGoalDone(const FocusGoal& goal, bool done);
    void archiveGoal(const FocusGoal& goal);
    void restoreGoal(const FocusGoal& goal);
    void bringGoalToToday(const FocusGoal& goal);
    bool moveGoal(const UUID& id, const UUID& relativeTo, bool after);
    // The new (or same-named existing) project's id; nullopt on failure.
    std::optional<UUID> createProject(const QString& name, ProjectColor color);
    bool saveProject(const FocusProject& project);
    void archiveProject(const FocusProject& project);
    void restoreProject(const FocusProject& project);
    // Applies `change` to the stored preferences (read afresh) and saves them.
    void updatePreferences(const std::function<void(AppPreferences&)>& change);
    void selectGoal(const std::optional<FocusGoal>& goal);
    void selectProject(std::optional<UUID> projectID);
    bool setDailyGoal(bool enabled, std::int64_t sessions, std::optional<bool> onboardingComplete);
    bool assignSessionGoal(const SessionRecord& session, std::optional<UUID> goalID);

    // ---- Navigation ----
    void openDailyGoalInsights();
    void openRewardInsights();
    void openContributingSessions(Instant day, std::optional<UUID> projectID);
    void dismissReward();
    // Holds the reward banner while the keyboard is on it: its 8 seconds wait, and start again once the
    // keyboard leaves it (`held` false). A banner that went while a screen-reader user was reaching its
    // "View" took the keyboard away with it.
    void holdRewardBanner(bool held);
    // Gives back what the store keeps cached from launch's reads of the whole history; later reads are
    // small and fill it again only as far as they need.
    void releaseStoreCache();

    // ---- Settings (failures in `lastError`) ----
    void setFocusMinutes(std::int64_t minutes);
    void setShortBreakMinutes(std::int64_t minutes);
    void setLongBreakMinutes(std::int64_t minutes);
    void setLongBreakCadence(std::int64_t cadence);
    void setStopAfterBreak(bool on);
    void setMenuBarCountdown(bool on);
    void setSoundEnabled(bool on);
    void setSoundName(const QString& name);
    void setVolume(double volume);
    void setAppearance(AppearancePreference appearance);
    void setLaunchAtLogin(bool enabled);

    // ---- Onboarding and notifications ----
    void completeWelcome();
    // The daily-goal step saved: it is no longer pending, and the flow moves on to notifications.
    void completeDailyGoalStep();
    // Asks for permission when told to, records the step, completes onboarding, reads the status, then
    // closes the first-run window and shows the main window; `done` runs at the end.
    void finishNotificationStep(bool requestPermission, std::function<void()> done = {});
    // Reads the authorisation and publishes its text; `done` runs once it is published.
    void refreshNotificationStatus(std::function<void()> done = {});
    void requestNotificationsFromSettings();
    // Whether the desktop has notification settings that openNotificationSettings() can show.
    bool canOpenNotificationSettings() const;
    void openNotificationSettings();

    // ---- Export ----
    // Encodes the given sessions (nullopt: the whole stored history), asks where to save and writes the
    // file atomically.
    void exportSessions(ExportFormat format, const std::optional<std::vector<SessionRecord>>& sessions);

    // ---- MCP setup ----
    std::optional<QString> mcpExecutablePath() const;
    void copyMCPPath();
    void copyMCPConfiguration();
    void copyMCPSetupPrompt();
    // Reads the live MCP connections, at most once per 5 seconds.
    void refreshMCPStatus();
    // The client configuration for a program path, byte for byte as put on the clipboard.
    static QString mcpConfiguration(const QString& executablePath);
    static QString mcpSetupPrompt(const QString& executablePath);

signals:
    void timerStatusChanged();
    void settingsChanged();
    void destinationChanged();
    void goalsChanged();
    void projectsChanged();
    void preferencesChanged();
    void goalSessionCountsChanged();
    void sessionRecordsChanged();
    void focusProgressChanged();
    void dailyGoalProgressChanged();
    void planningErrorChanged();
    void storageErrorChanged();
    void savingRefusedChanged();
    void historyReadErrorChanged();
    void rewardMessageChanged();
    void rewardRankIndexChanged();
    void insightsTabChanged();
    void dailyGoalInsightsRequestChanged();
    void contributionDayChanged();
    void contributionProjectIDChanged();
    void mcpStatusTextChanged();
    void mcpStatusDetailChanged();
    void onboardingStepChanged();
    void lastErrorChanged();
    void notificationStatusChanged();
    // The local date or the zone changed (seen by the refresh loop): day-based views derive again.
    void calendarKeyChanged();
    // The update service changed any of its values.
    void updatesChanged();
    // The timer changed: a run started, stopped, was skipped, completed, or another program changed it.
    // `words` are what a screen reader says for it, once per change (TimerChangeWords.h); a tick that only
    // counts down sends none.
    void timerChangeAnnounced(const QString& words);
    // A change in what the app can do with its data that no view's focus shows, for screen readers, once.
    void storageNoticeAnnounced(const QString& words);

private:
    struct Private;
    std::unique_ptr<Private> d;

    // Assigns and signals only when the value differs.
    template <class T> void publish(T& field, T value, void (AppModel::*changed)()) {
        if (field == value)
            return;
        field = std::move(value);
        emit(this->*changed)();
    }

    bool dataLoaded() const noexcept;
    void setStorageError(std::optional<QString> message);
    // A reload's write was refused: nothing it read is published, and the refusal is told once.
    void refuseSaving(DrevanError::WriteRefusal refusal, Instant now);
    // A reload got through: a refusal told before is over.
    void resumeSaving();
    void setPlanningError(std::optional<QString> message);
    void setRewardBanner(std::optional<QString> message, std::optional<std::int64_t> rankIndex);
    void cancelRewardDismissal();
    void scheduleRewardDismissal();
    void applyAppearance();
    void installRuntimeHooks();
    void workOutOnboardingStep();
    void reconcileLaunchAtLoginPreference();
    void performTimerAction(const std::function<void()>& body);
    bool plan(const std::function<void()>& body);
    bool updateSettings(const std::function<void(TimerSettings&)>& change);
    // False when the recent-session query failed.
    bool consumeRecentExternalCompletions(Instant now, bool baseline);
    bool rememberCompletion(const UUID& sessionID);
    void presentCompletion(const SessionRecord& session);
    void announceTimerChange(const TimerChange& change);
    void reportRefreshFailure(const QString& message);
    // True when neither another connection nor this model changed the database since the last reload.
    bool unchangedSinceReload() const;
    // True when neither the database nor this model changed since the last reconciliation and no run is
    // due at `now`.
    bool timerUnchangedSinceReconcile(Instant now);
    // One reconciliation with its announcements and sweep; false when it failed (reported).
    bool reconcileTimer();
    // While a run counts down, moves the ticker to fire just after the run's next whole second.
    void alignTicker();
    // Takes a read of the history: a whole read replaces it, the sessions added since the mark go each into
    // its place, those changed since take the place of what they were. True when the history changed.
    bool takeHistory(SQLiteStore::HistoryRead&& read);
    // Whether two marks add up the same rows.
    static bool sameRows(const SQLiteStore::HistoryMark& a, const SQLiteStore::HistoryMark& b);
    // Reads this week's sessions now and starts the whole history's read elsewhere.
    void beginHistoryRead();
    // The hand-over of the read `generation` on the main thread: its sessions with those written since,
    // or its error (nullopt sessions).
    void finishHistoryRead(std::uint64_t generation, std::shared_ptr<SQLiteStore::HistoryRead> read,
                           const QString& error);
    void failHistoryRead(const QString& error);
    // Starts a check elsewhere of the sessions the progress holds, when it took in rows another process added
    // without one and no check of the same is under way; while the history is read elsewhere, its hand-over
    // starts it.
    void beginProgressCheck();
    // The hand-over of the check `generation` on the main thread: what the table holds (nullopt when it
    // could not be read).
    void finishProgressCheck(std::uint64_t generation, const SQLiteStore::CreditedCheck& check,
                             const std::optional<SQLiteStore::CreditedRows>& found);
    // Runs `read` through `runner`, or on a thread of its own that nothing waits for: a quit or a newer read
    // stops it through `state`, and a stopped read hands nothing over.
    void readElsewhere(const std::shared_ptr<HistoryReadState>& state, HistoryRead read,
                       const std::function<void(HistoryRead)>& runner);
    // Puts a session this model has just changed in the store in its place in the history in memory, so
    // that it shows at once, before the history is read again.
    void showOwnEdit(const SessionRecord& session);

    // Published values.
    TimerStatus timerStatus_{};
    TimerSettings settings_{};
    MainDestination destination_ = MainDestination::focus;
    std::vector<FocusGoal> goals_;
    std::vector<FocusProject> projects_;
    AppPreferences preferences_{};
    std::unordered_map<UUID, std::int64_t> goalSessionCounts_;
    std::vector<SessionRecord> sessionRecords_;
    std::optional<FocusProgress> focusProgress_;
    DailyGoalProgress dailyGoalProgress_{};
    std::optional<QString> planningError_;
    std::optional<QString> storageError_;
    std::optional<QString> savingRefused_;
    std::optional<QString> historyReadError_;
    std::optional<QString> rewardMessage_;
    std::optional<std::int64_t> rewardRankIndex_;
    QString insightsTab_ = QStringLiteral("Overview");
    std::int64_t dailyGoalInsightsRequest_ = 0;
    std::optional<Instant> contributionDay_;
    std::optional<UUID> contributionProjectID_;
    QString mcpStatusText_ = QStringLiteral("Ready");
    QString mcpStatusDetail_ = QStringLiteral("Waiting for a client");
    OnboardingStep onboardingStep_ = OnboardingStep::welcome;
    std::optional<QString> lastError_;
    QString notificationStatus_ = QStringLiteral("Checking\u2026");

    std::unique_ptr<UpdateService> updates_;
    QString databaseURL_;

    friend struct AppModelAccess;
};

} // namespace drevan
