#pragma once

#include "DrevanCore/Model/Models.h"
#include "DrevanCore/Model/Time.h"
#include "DrevanCore/Model/TimerSettings.h"
#include "DrevanCore/Model/UUID.h"

#include <cstdint>
#include <optional>
#include <string>

namespace drevan {

// The status as a read of the same stored row at `at` gives it: the remaining seconds worked out anew.
TimerStatus timerStatusAt(TimerStatus status, Instant at);

class SQLiteStore;

// The timer state machine over the store's one timer row. The row, not this object, is the timer: any
// process that opens the same database drives the same run, and every transition is one immediate
// transaction that checks the row, writes it with a new version and stores the run that ended exactly once.
// The clock and the identifier maker are called before the transaction begins, outside the store's lock.
class TimerService final {
public:
    // How late a reconciliation may come and still count an expired run as completed.
    static constexpr double completionGraceSeconds = 60.0;

    // The store must outlive the service. Never throws.
    explicit TimerService(SQLiteStore& store, Clock now = systemNow, UUIDMaker makeID = UUID::random);

    // With `reconcile`, the status after `reconcile()`; without, the row as stored at `now()` (an expired
    // run still shows running with 0 seconds left). Throws DrevanError (database).
    TimerStatus status(bool reconcile);

    // Finishes a run whose planned end has passed: completed within the grace (and the next phase starts),
    // cancelled when later (and the timer goes idle). `unchanged` when nothing is due.
    // Throws DrevanError (database, or the run context's errors when a break ends).
    TimerTransition reconcile();

    // Starts a focus run for the goal, else the project, else the free-text label; `expectedVersion` is the
    // version the caller last saw. Takes the shared update gate for the length of its write.
    // Throws DrevanError: conflict; invalidTransition ("A timer is already running.", the update gate's
    // refusal, an unavailable goal); invalidQuery (unavailable project); invalidProjectLabel; database.
    TimerStatus startFocus(const std::optional<std::string>& projectLabel = std::nullopt,
                           std::optional<std::int64_t> expectedVersion = std::nullopt,
                           const std::optional<UUID>& goalID = std::nullopt,
                           const std::optional<UUID>& projectID = std::nullopt);

    // Stops the running focus run or break and stores it as cancelled.
    // Throws DrevanError: conflict; invalidTransition ("There is no active timer to stop."); database.
    TimerTransition stop(std::optional<std::int64_t> expectedVersion = std::nullopt);

    // Ends the running break as cancelled and continues into focus when the break's goal or project allows.
    // Throws DrevanError: conflict; invalidTransition ("Only an active break can be skipped."); database.
    TimerTransition skipBreak(std::optional<std::int64_t> expectedVersion = std::nullopt);

    // Validates and stores the settings and returns them as stored. A running run keeps its planned end.
    // Throws DrevanError (invalidSettings, nothing written; database).
    TimerSettings updateSettings(const TimerSettings& settings);

private:
    SQLiteStore& store_;
    Clock now_;
    UUIDMaker makeID_;
};

} // namespace drevan
