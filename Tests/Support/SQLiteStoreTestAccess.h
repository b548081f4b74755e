#pragma once

#include "DrevanCore/Store/SQLiteStore.h"

#include <filesystem>

namespace drevan {

// Reaches the store's operations that normally run only inside another operation's bracket.
struct SQLiteStoreTestAccess final {
    static TimerStatus loadTimerStatus(SQLiteStore& store, Instant at) { return store.loadTimerStatus(at); }
    template <class... Args> static void writeRunningState(SQLiteStore& store, Args&&... args) {
        store.writeTransaction([&] { store.writeRunningState(std::forward<Args>(args)...); });
    }
    static void writeIdleState(SQLiteStore& store, std::int64_t cycleFocusCount, std::int64_t version) {
        store.writeTransaction([&] { store.writeIdleState(cycleFocusCount, version); });
    }
    static void upsertProjectLabel(SQLiteStore& store, const std::string& name, Instant at) {
        store.writeTransaction([&] { store.upsertProjectLabel(name, at); });
    }
    static std::optional<FocusProject> availableProject(SQLiteStore& store, const std::optional<UUID>& id) {
        return store.withLock([&] { return store.availableProject(id); });
    }
    static std::vector<FocusGoal> allGoals(SQLiteStore& store) {
        return store.readRows<FocusGoal>(std::string("SELECT ") + SQLiteStore::goalColumns + " FROM goals",
                                         {}, SQLiteStore::decodeGoal);
    }
    static TimerSettings loadSettings(SQLiteStore& store) { return store.loadSettings(); }
    static std::filesystem::path homeFolder() { return SQLiteStore::homeFolder(); }
    static SessionRecord decodeSession(const RowReader& row) { return SQLiteStore::decodeSession(row); }
};

} // namespace drevan
