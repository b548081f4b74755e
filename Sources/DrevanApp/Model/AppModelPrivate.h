#pragma once

#include "DrevanApp/Model/AppModel.h"
#include "DrevanApp/Model/NotificationService.h"
#include "DrevanCore/Timer/TimerService.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace drevan {

// What the main thread shares with a read running elsewhere: whether it is still wanted. Its connection looks
// at it inside every statement and while it waits for a lock, so that a stop is never lost and ends the read
// at once, whatever it was doing. The read's thread hands over under `handingOver`, and only while the read
// is wanted: once `stop()` returns, nothing is handed over, and the model may go without waiting for the
// thread, wherever the read is held.
struct HistoryReadState final {
    std::atomic<bool> stopped{false};
    std::mutex handingOver;

    void stop() {
        const std::lock_guard<std::mutex> guard(handingOver);
        stopped.store(true, std::memory_order_relaxed);
    }
};

// The model's state that no view reads.
struct AppModel::Private final {
    explicit Private(AppServices&& given) : services(std::move(given)), notifications(services.notifier) {}

    AppServices services;
    NotificationService notifications;

    std::string databasePath;
    // Declared before the timer service, which holds a reference to it and so must go first.
    std::shared_ptr<SQLiteStore> store;
    std::unique_ptr<TimerService> timerService;

    bool didPerformInitialCompletionSweep = false;
    Instant lastDomainRefresh = -std::numeric_limits<double>::infinity();
    Instant lastMCPRefresh = -std::numeric_limits<double>::infinity();
    std::string lastCalendarKey;
    bool rewardHasAchievements = false;
    Scheduler::DelayID rewardDismissal = 0;
    // The keyboard is on the reward banner: it is not dismissed by itself meanwhile.
    bool rewardHeld = false;
    Scheduler::TickerID ticker = 0;
    // How many changes of the timer were announced, so that a refresh tells one it found only when nothing
    // on its way (a completion) told it already.
    std::uint64_t announcedTimerChanges = 0;
    // The message of the refresh failure already reported, until a refresh gets through again.
    std::optional<QString> reportedRefreshFailure;

    // A reload's results depend only on the database and the calendar day. These tell whether anything
    // changed since the last reload: the connection's data version moves when another process commits, and
    // the counters when this model writes (any write, and writes that can add or change sessions).
    std::optional<std::int64_t> reloadDataVersion;
    std::uint64_t localWrites = 0;
    std::uint64_t localSessionWrites = 0;
    std::uint64_t localWritesAtReload = 0;
    std::uint64_t localSessionWritesAtReload = 0;
    // The calendar key of the last reload, and whether it took every reward as seen.
    std::string reloadCalendarKey;
    bool reloadTookRewardsAsSeen = false;
    // The local day of `lastCalendarKey`, while the zone stays.
    std::optional<DayBounds> calendarDay;
    std::string calendarZoneID;
    // The data version and the count of this model's writes when the timer was last reconciled: while
    // both stay and no run is due, a reconciliation would change nothing.
    std::optional<std::int64_t> reconciledDataVersion;
    std::uint64_t localWritesAtReconcile = 0;
    // Whether anything has asked for the history; until then reloads leave it unread.
    bool historyWanted = false;
    // Where the store's history stood when `sessionRecords_` was read whole.
    std::optional<SQLiteStore::HistoryMark> historyMark;
    // Whether `sessionRecords_` holds exactly the rows `historyMark` adds up, so that a read whose rows add
    // up the same holds the same sessions.
    bool historyShowsMark = false;
    // While the whole history is first read elsewhere: the start of the sessions already in memory, and
    // whether the store held any session when they were read.
    std::optional<Instant> historyReadFrom;
    bool historyStored = false;
    // While the history is read elsewhere: where this connection stood before that read began.
    std::optional<SQLiteStore::HistoryMark> historyReadMark;
    // The read wanted now; a hand-over of any other is stale.
    std::uint64_t historyReadGeneration = 0;
    // Set from a read's start to its hand-over (or its stop).
    bool historyReading = false;
    std::shared_ptr<HistoryReadState> historyRead;
    // Set while `sessionRecords()` fills the history for its caller, who reads it without a signal.
    bool askingForHistory = false;

    // The check elsewhere of the sessions the progress holds, while one runs, and what it checks.
    std::shared_ptr<HistoryReadState> progressCheck;
    std::optional<SQLiteStore::CreditedCheck> progressChecked;
    // The check wanted now; a hand-over of any other is stale.
    std::uint64_t progressCheckGeneration = 0;

    // Stops a read still running: it hands nothing over.
    void stopHistoryRead() noexcept {
        if (historyRead)
            historyRead->stop();
        historyRead.reset();
        historyReading = false;
    }
    void stopProgressCheck() noexcept {
        if (progressCheck)
            progressCheck->stop();
        progressCheck.reset();
        progressChecked.reset();
    }

    void noteWrite(bool mayChangeSessions) {
        ++localWrites;
        if (mayChangeSessions)
            ++localSessionWrites;
    }

    Instant now() const { return services.time.now(); }
    TimeZone zone() const { return services.time.timeZone(); }
};

// The sentence of any error the core or the platform throws.
inline QString describe(const std::exception& error) {
    if (auto* drevanError = dynamic_cast<const DrevanError*>(&error))
        return QString::fromStdString(drevanError->errorDescription());
    return QString::fromUtf8(error.what());
}

inline std::optional<QString> optionalText(const std::optional<std::string>& text) {
    if (!text)
        return std::nullopt;
    return QString::fromStdString(*text);
}

} // namespace drevan
