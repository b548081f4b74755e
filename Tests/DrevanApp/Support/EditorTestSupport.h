#pragma once

#include "DrevanApp/Model/AppModel.h"
#include "Support/AppTestEnvironment.h"

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

namespace drevan::testing {

// The sessions numbers of the logged daily-goal changes, oldest first, read over a connection of its own.
inline std::vector<std::int64_t> dailyGoalChangeLog(const std::string& databasePath) {
    std::vector<std::int64_t> numbers;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(databasePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT sessions FROM daily_goal_changes ORDER BY id", -1, &statement,
                               nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW)
                numbers.push_back(sqlite3_column_int64(statement, 0));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return numbers;
}

// Runs one focus session through to its completion: started now, finished by the refresh a full focus
// length later.
inline void completeFocusSession(AppTestEnvironment& environment) {
    AppModel& model = *environment.model;
    model.startFocus();
    environment.advance(double(model.settings().focusDurationSeconds));
    environment.tick();
    model.stop(); // the break that followed
}

} // namespace drevan::testing
