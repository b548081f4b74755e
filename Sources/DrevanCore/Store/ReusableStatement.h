#pragma once

#include "DrevanCore/Store/SQLiteStore.h"

#include <string>
#include <vector>

namespace drevan {

// One prepared statement run many times inside one operation (renumbering goals, walking days): bound,
// stepped and reset for each run, finalised when it goes. The caller holds the store's lock.
class ReusableStatement final {
public:
    // Throws DrevanError::database with SQLite's message.
    ReusableStatement(SQLiteStore& store, const std::string& sql);

    // Resets the previous run and binds `values` from parameter 1 on. Throws DrevanError::database.
    void rebind(const std::vector<SQLiteStore::DatabaseValue>& values);
    // Binds and runs a statement that returns no rows. Throws DrevanError::database, also on a row.
    void run(const std::vector<SQLiteStore::DatabaseValue>& values);
    // The next row of a query: true on a row, false when done. Throws DrevanError::database.
    bool step() { return statement_.step(); }
    RowReader row() const noexcept { return RowReader(statement_.handle()); }
    // Ends a query early, so it holds no read cursor while other statements write. Never throws.
    void reset() noexcept;

private:
    SQLiteStore& store_;
    SQLiteStatement statement_;
};

} // namespace drevan
