#include "DrevanApp/Model/AppModel.h"

#include "DrevanApp/Model/AppModelPrivate.h"
#include "DrevanCore/Progress/ReportingService.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <utility>

namespace drevan {

namespace {

// How long a read away from the main thread waits for a database another connection has locked before it
// gives up and says the history could not be read. Stopping it never waits for this.
constexpr std::chrono::milliseconds historyLockWait{1000};

} // namespace

const std::vector<SessionRecord>& AppModel::sessionRecords() {
    if (d->historyWanted)
        return sessionRecords_;
    d->historyWanted = true;
    if (!d->store || storageError_)
        return sessionRecords_;
    // Whoever asked reads it now: no signal.
    d->askingForHistory = true;
    beginHistoryRead();
    d->askingForHistory = false;
    return sessionRecords_;
}

const std::optional<Instant>& AppModel::historyReadFrom() const noexcept {
    return d->historyReadFrom;
}

bool AppModel::historyBeingRead() const noexcept {
    return d->historyReading;
}

bool AppModel::progressBeingChecked() const noexcept {
    return d->progressCheck != nullptr;
}

bool AppModel::hasStoredSessions() const noexcept {
    return !sessionRecords_.empty() || (d->historyReadFrom && d->historyStored);
}

bool AppModel::takeHistory(SQLiteStore::HistoryRead&& read) {
    bool changed = false;
    bool shown = true;
    if (read.complete) {
        // Rows that add up as the ones the history in memory was read from are those rows: 50,000 sessions
        // need no comparing. Rows that do not add up differ.
        if (d->historyShowsMark && d->historyMark && sameRows(*d->historyMark, read.mark)) {
            changed = false;
        } else {
            changed = (d->historyShowsMark && d->historyMark) || sessionRecords_ != read.sessions;
            if (changed)
                sessionRecords_ = std::move(read.sessions);
        }
    } else {
        // Each in its place in start order, ties by id, as a whole read would have put it.
        for (SessionRecord& session : read.sessions) {
            const auto at = std::upper_bound(sessionRecords_.begin(), sessionRecords_.end(), session,
                                             SQLiteStore::inSnapshotOrder);
            sessionRecords_.insert(at, std::move(session));
            changed = true;
        }
        // A change of its goal leaves a session where it was in start order.
        for (SessionRecord& session : read.rewritten) {
            const auto at = std::lower_bound(sessionRecords_.begin(), sessionRecords_.end(), session,
                                             SQLiteStore::inSnapshotOrder);
            if (at == sessionRecords_.end() || at->id != session.id) {
                shown = false;
            } else if (!(*at == session)) {
                *at = std::move(session);
                changed = true;
            }
        }
    }
    d->historyMark = std::move(read.mark);
    d->historyShowsMark = shown;
    // A history in memory that lacks a session the store changed is not the one its mark says: the next
    // read reads it whole.
    if (!shown)
        d->historyMark->usable = false;
    return changed;
}

bool AppModel::sameRows(const SQLiteStore::HistoryMark& a, const SQLiteStore::HistoryMark& b) {
    return a.usable && b.usable && a.maxRowID == b.maxRowID && a.count == b.count && a.lastID == b.lastID &&
           a.checksum == b.checksum && a.inMemoryOrder == b.inMemoryOrder;
}

void AppModel::showOwnEdit(const SessionRecord& session) {
    // A change of its goal leaves a session where it was in start order.
    const auto at = std::lower_bound(sessionRecords_.begin(), sessionRecords_.end(), session,
                                     SQLiteStore::inSnapshotOrder);
    if (at == sessionRecords_.end() || at->id != session.id || *at == session)
        return;
    *at = session;
    // Until the store's mark takes the change in, the history in memory is not the one it was read as.
    d->historyShowsMark = false;
    emit sessionRecordsChanged();
}

void AppModel::failHistoryRead(const QString& error) {
    d->historyReading = false;
    d->historyReadMark.reset();
    // A whole history in memory stays shown as it was, and the next reload has it read again.
    if (!d->historyReadFrom) {
        d->reloadDataVersion.reset();
        return;
    }
    // The pages waiting for it say that it could not be read.
    publish(historyReadError_, std::optional<QString>(error), &AppModel::historyReadErrorChanged);
}

void AppModel::retryHistoryRead() {
    if (!historyReadError_ || !d->store || storageError_)
        return;
    publish(historyReadError_, std::optional<QString>(), &AppModel::historyReadErrorChanged);
    beginHistoryRead();
}

void AppModel::beginHistoryRead() {
    // A read still running is of a table that has changed since.
    d->stopHistoryRead();
    const std::uint64_t generation = ++d->historyReadGeneration;
    SQLiteStore& store = *d->store;
    // No other connection can open a database in memory: it is read here, whole.
    if (store.path() == SQLiteStore::inMemoryPath) {
        try {
            if (takeHistory(store.sessionsSince(std::nullopt)) && !d->askingForHistory)
                emit sessionRecordsChanged();
        } catch (const std::exception& error) {
            setStorageError(describe(error));
        }
        return;
    }
    // The whole history in memory stays shown while it is brought up to date elsewhere, from its mark: only
    // the sessions added since are read when none of those it holds changed.
    std::optional<SQLiteStore::HistoryMark> held;
    if (d->historyMark && !d->historyReadFrom) {
        try {
            d->historyReadMark = store.historyStamp();
        } catch (const std::exception& error) {
            setStorageError(describe(error));
            return;
        }
        held = d->historyMark;
    } else {
        // The page opens on this week: its sessions come at once through the start index, the rest later.
        Instant from = 0;
        try {
            from = ReportingService::weekInterval(d->now(), d->zone()).start;
        } catch (const std::exception&) {
            from = d->now() - 8 * 86400.0;
        }
        SQLiteStore::RecentRead recent;
        try {
            recent = store.sessionsStartedSince(from);
        } catch (const std::exception& error) {
            setStorageError(describe(error));
            return;
        }
        d->historyReadFrom = from;
        d->historyStored = recent.mark.count > 0;
        d->historyReadMark = recent.mark;
        d->historyMark.reset();
        if (sessionRecords_ != recent.sessions) {
            sessionRecords_ = std::move(recent.sessions);
            if (!d->askingForHistory)
                emit sessionRecordsChanged();
        }
    }

    auto state = std::make_shared<HistoryReadState>();
    d->historyRead = state;
    d->historyReading = true;
    HistoryRead read = [this, path = store.path(), state, generation, held]() -> HistoryHandOver {
        auto result = std::make_shared<SQLiteStore::HistoryRead>();
        QString error;
        try {
            // Its own connection: a connection's statements are never shared across threads.
            SQLiteStore reader(path, SQLiteStore::Stoppable{state->stopped, historyLockWait});
            *result = held ? reader.sessionsAfter(*held) : reader.sessionsSince(std::nullopt);
        } catch (const std::exception& failure) {
            result.reset();
            error = describe(failure);
        }
        if (state->stopped.load(std::memory_order_relaxed))
            return {};
        return [this, generation, result, error] { finishHistoryRead(generation, result, error); };
    };
    readElsewhere(state, std::move(read), d->services.historyReader);
}

void AppModel::readElsewhere(const std::shared_ptr<HistoryReadState>& state, HistoryRead read,
                             const std::function<void(HistoryRead)>& runner) {
    if (runner) {
        runner(std::move(read));
        return;
    }
    // Nothing waits for the thread: a read held where its stop cannot reach it (a file slow to open, the
    // sorting of a long history) keeps neither a quit nor a newer read waiting. Once stopped, the model may
    // be gone: the thread then hands nothing over, and touches nothing of it.
    std::thread([this, state, read = std::move(read)] {
        HistoryHandOver handOver = read();
        const std::lock_guard<std::mutex> guard(state->handingOver);
        if (handOver && !state->stopped.load(std::memory_order_relaxed))
            QMetaObject::invokeMethod(this, std::move(handOver), Qt::QueuedConnection);
    }).detach();
}

void AppModel::finishHistoryRead(std::uint64_t generation, std::shared_ptr<SQLiteStore::HistoryRead> read,
                                 const QString& error) {
    if (generation != d->historyReadGeneration || !d->historyReading || !d->store)
        return;
    d->historyRead.reset();
    d->historyReading = false;
    if (!read) {
        failHistoryRead(error);
        beginProgressCheck();
        return;
    }
    SQLiteStore& store = *d->store;
    const SQLiteStore::HistoryMark mark = SQLiteStore::adoptedMark(*d->historyReadMark, read->mark);
    std::optional<SQLiteStore::HistoryRead> added;
    try {
        added = store.sessionsAddedSince(mark);
    } catch (const std::exception& failure) {
        setStorageError(describe(failure));
        return;
    }
    // This app changed or removed a session while the history was read: what was read may hold it as it was.
    if (!added) {
        beginHistoryRead();
        return;
    }
    // Sessions held here changed while another process committed: the progress, should it have taken that
    // process's rows as additions alone and no check have found them right yet, is worked out again from the
    // whole table.
    const bool othersChangedRows = read->heldRowsChanged && d->historyMark &&
                                   d->historyMark->dataVersion != d->historyReadMark->dataVersion;
    const bool wasWaiting = d->historyReadFrom.has_value();
    d->historyReadFrom.reset();
    d->historyReadMark.reset();
    bool changed = takeHistory(std::move(*read));
    changed = takeHistory(std::move(*added)) || changed;
    if ((changed || wasWaiting) && !d->askingForHistory)
        emit sessionRecordsChanged();
    if (othersChangedRows && store.rereadCreditedSessions() && focusProgress_) {
        try {
            publish(focusProgress_, std::optional<FocusProgress>(store.progress(d->zone(), d->now())),
                    &AppModel::focusProgressChanged);
        } catch (const std::exception& failure) {
            setStorageError(describe(failure));
            return;
        }
    }
    // Another process committed since the read began: what it did is looked into in turn.
    try {
        if (d->historyMark->dataVersion != store.dataVersion())
            beginHistoryRead();
    } catch (const std::exception&) {
        // The next reload reads the data version again and reports its failure.
    }
    // What the progress took in unchecked and this read did not settle is checked now, after it.
    beginProgressCheck();
}

void AppModel::beginProgressCheck() {
    // No other connection can open a database in memory, nor write to it. While the history is read
    // elsewhere, the check waits for its hand-over: the read may find the same change and have the progress
    // worked out again, and two reads of every row at once would only slow each other and the main thread.
    if (!d->store || storageError_ || d->store->path() == SQLiteStore::inMemoryPath || d->historyReading)
        return;
    const std::optional<SQLiteStore::CreditedCheck> check = d->store->creditedRowsToCheck();
    if (!check || check == d->progressChecked)
        return;
    // A check still running is of what the progress held before.
    d->stopProgressCheck();
    auto state = std::make_shared<HistoryReadState>();
    d->progressCheck = state;
    d->progressChecked = check;
    const std::uint64_t generation = ++d->progressCheckGeneration;
    HistoryRead read = [this, path = d->store->path(), state, generation,
                        check = *check]() -> HistoryHandOver {
        std::optional<SQLiteStore::CreditedRows> found;
        try {
            SQLiteStore reader(path, SQLiteStore::Stoppable{state->stopped, historyLockWait});
            found = reader.creditedRows(check.held.maxRowID);
        } catch (const std::exception&) {
            // Looked into again with the next reload.
        }
        if (state->stopped.load(std::memory_order_relaxed))
            return {};
        return [this, generation, check, found] { finishProgressCheck(generation, check, found); };
    };
    readElsewhere(state, std::move(read), d->services.progressChecker);
}

void AppModel::finishProgressCheck(std::uint64_t generation, const SQLiteStore::CreditedCheck& check,
                                   const std::optional<SQLiteStore::CreditedRows>& found) {
    if (generation != d->progressCheckGeneration || !d->progressCheck || !d->store)
        return;
    d->progressCheck.reset();
    d->progressChecked.reset();
    // The table could not be read: the next reload reads everything again, and checks again.
    if (!found) {
        d->reloadDataVersion.reset();
        return;
    }
    SQLiteStore& store = *d->store;
    if (store.takeCreditedCheck(check, *found) && focusProgress_) {
        try {
            publish(focusProgress_, std::optional<FocusProgress>(store.progress(d->zone(), d->now())),
                    &AppModel::focusProgressChanged);
        } catch (const std::exception& failure) {
            setStorageError(describe(failure));
            return;
        }
    }
    // Rows another process added since, or rows this app changed while the check read, are checked in turn.
    beginProgressCheck();
}

} // namespace drevan
