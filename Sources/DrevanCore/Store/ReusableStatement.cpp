#include "DrevanCore/Store/ReusableStatement.h"

#include "DrevanCore/Model/DrevanError.h"

#include <sqlite3.h>

namespace drevan {

ReusableStatement::ReusableStatement(SQLiteStore& store, const std::string& sql)
    : store_(store), statement_(store.prepare(sql)) {}

void ReusableStatement::rebind(const std::vector<SQLiteStore::DatabaseValue>& values) {
    // The result of a reset repeats the previous step's error, which that step has already reported.
    sqlite3_reset(statement_.handle());
    sqlite3_clear_bindings(statement_.handle());
    store_.bind(values, statement_);
}

void ReusableStatement::run(const std::vector<SQLiteStore::DatabaseValue>& values) {
    rebind(values);
    if (statement_.step()) {
        reset();
        throw DrevanError::database("A statement that changes rows returned a row.");
    }
}

void ReusableStatement::reset() noexcept {
    sqlite3_reset(statement_.handle());
}

} // namespace drevan
