#pragma once

#include "DrevanCore/Model/DrevanError.h"
#include "DrevanCore/Model/UUID.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The engine's own header stays out of every public header: callers see only these opaque handles.
struct sqlite3;
struct sqlite3_stmt;

namespace drevan {

// Closes a connection. Statements are always finalised before their connection goes, so the
// plain close never leaves the connection open.
struct SQLiteConnectionCloser final {
    void operator()(sqlite3* connection) const noexcept;
};
using SQLiteConnection = std::unique_ptr<sqlite3, SQLiteConnectionCloser>;

// The connection's current error message, as the engine words it.
std::string sqliteMessage(sqlite3* connection);

// The database error for the connection's current failure, with its message, telling a write the disk or
// the file refused from any other failure.
DrevanError sqliteError(sqlite3* connection);

// Throws DrevanError::database with the connection's current message unless `resultCode` is SQLITE_OK.
void checkSQLite(sqlite3* connection, int resultCode);

// Runs a text of one or more statements in order, ignoring rows.
// Throws DrevanError::database with the engine's message of the first failing statement.
void executeSQL(sqlite3* connection, const char* sql);

// One prepared statement, finalised when the object goes, on every path.
class SQLiteStatement final {
public:
    // Compiles the first statement of `sql`.
    // Throws DrevanError::database when it does not compile or holds no statement (only blanks or comments).
    SQLiteStatement(sqlite3* connection, const std::string& sql);

    // Advances to the next row: true on a row, false when the statement is done.
    // Throws DrevanError::database with the connection's message on any other result.
    bool step();
    // The raw result code of one step, for callers that treat results their own way.
    int stepResult();

    sqlite3_stmt* handle() const noexcept { return statement_.get(); }
    // Makes the statement ready to run again, keeping its bindings. Never throws.
    void reset() noexcept;

private:
    struct Finalizer final {
        void operator()(sqlite3_stmt* statement) const noexcept;
    };
    sqlite3* connection_;
    std::unique_ptr<sqlite3_stmt, Finalizer> statement_;
};

// Reads the columns of the row a statement is positioned on. Never throws.
class RowReader final {
public:
    explicit RowReader(sqlite3_stmt* statement) noexcept : statement_(statement) {}

    bool isNull(int column) const noexcept;
    std::int64_t int64(int column) const noexcept;
    std::int32_t int32(int column) const noexcept;
    double real(int column) const noexcept;
    // True when the integer is not 0.
    bool boolean(int column) const noexcept;
    // Stored text, cut at its first NUL and with invalid UTF-8 replaced by U+FFFD; NULL reads as "".
    std::string text(int column) const;
    std::optional<std::string> optionalText(int column) const;
    // The column's bytes up to its first NUL, as every text read is, but unchecked otherwise; valid until the
    // next step; nullopt for NULL. For comparing against fixed texts (stored enumeration values,
    // identifiers) without a copy.
    std::optional<std::string_view> rawText(int column) const noexcept;
    std::optional<double> optionalReal(int column) const noexcept;
    std::optional<std::int64_t> optionalInt64(int column) const noexcept;
    // NULL, and text that is not a UUID, read as absent.
    std::optional<UUID> uuid(int column) const;

    sqlite3_stmt* handle() const noexcept { return statement_; }

private:
    sqlite3_stmt* statement_;
};

// An open transaction that rolls back when it goes without a successful commit. The rollback's own
// failure is dropped, so the first error is the one that reaches the caller.
class SQLiteTransaction final {
public:
    // Executes `beginSQL` ("BEGIN" or "BEGIN IMMEDIATE"). Throws DrevanError::database; nothing to undo then.
    SQLiteTransaction(sqlite3* connection, const char* beginSQL);
    ~SQLiteTransaction();
    SQLiteTransaction(const SQLiteTransaction&) = delete;
    SQLiteTransaction& operator=(const SQLiteTransaction&) = delete;

    // Executes "COMMIT". Throws DrevanError::database; the destructor then rolls back.
    void commit();

private:
    sqlite3* connection_;
    bool open_ = true;
};

} // namespace drevan
