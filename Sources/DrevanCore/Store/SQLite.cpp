/*
 * Turns SQLite results into DrevanError::database and owns the engine's handles: a connection
 * closes through its deleter, a statement is finalised with its owner, and a transaction rolls
 * back unless committed. Each error carries the engine's message and tells a write refused for a
 * full disk, an exceeded quota or read-only storage from other failures. It reads this from the
 * extended result code, and for I/O errors from the system's errno. RowReader reads the columns of
 * the row a statement is on and cuts text at its first NUL.
 */
#include "DrevanCore/Store/SQLite.h"

#include "DrevanCore/Model/DrevanError.h"
#include "DrevanCore/Model/StoredText.h"

#include <sqlite3.h>

#include <cerrno>
#include <limits>

namespace drevan {

void SQLiteConnectionCloser::operator()(sqlite3* connection) const noexcept {
    sqlite3_close(connection);
}

std::string sqliteMessage(sqlite3* connection) {
    const char* message = sqlite3_errmsg(connection);
    return message ? std::string(message) : std::string();
}

namespace {

DrevanError::WriteRefusal writeRefusal(sqlite3* connection, int resultCode) {
    // Masking keeps the primary code of an extended one, so SQLITE_IOERR_WRITE (778) reads as
    // SQLITE_IOERR (10).
    switch (resultCode & 0xff) {
    case SQLITE_FULL:
        return DrevanError::WriteRefusal::diskFull;
    case SQLITE_READONLY:
        return DrevanError::WriteRefusal::readOnly;
    case SQLITE_IOERR:
        // A file that cannot grow fails as an I/O error where the engine does not word it as a full disk
        // itself (the shared-memory index, a journal); the system's reason tells.
        switch (sqlite3_system_errno(connection)) {
        case ENOSPC:
        case EDQUOT:
            return DrevanError::WriteRefusal::diskFull;
        case EROFS:
            return DrevanError::WriteRefusal::readOnly;
        default:
            return DrevanError::WriteRefusal::none;
        }
    default:
        return DrevanError::WriteRefusal::none;
    }
}

} // namespace

// Reads the connection's latest error, so it must come right after the failing call, before
// another call replaces it.
DrevanError sqliteError(sqlite3* connection) {
    return DrevanError::database(sqliteMessage(connection),
                                 writeRefusal(connection, sqlite3_extended_errcode(connection)));
}

void checkSQLite(sqlite3* connection, int resultCode) {
    if (resultCode != SQLITE_OK)
        throw sqliteError(connection);
}

void executeSQL(sqlite3* connection, const char* sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(connection, sql, nullptr, nullptr, &message);
    if (rc == SQLITE_OK)
        return;
    // sqlite3_exec allocates its message for the caller, so it is freed here after copying. When
    // there is no message, the connection's own is used.
    std::string text = message ? std::string(message) : sqliteMessage(connection);
    sqlite3_free(message);
    throw DrevanError::database(std::move(text), writeRefusal(connection, rc));
}

void SQLiteStatement::Finalizer::operator()(sqlite3_stmt* statement) const noexcept {
    sqlite3_finalize(statement);
}

SQLiteStatement::SQLiteStatement(sqlite3* connection, const std::string& sql) : connection_(connection) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(connection, sql.c_str(), -1, &raw, nullptr);
    // Ownership is taken before the check, so any handle is finalised even when this throws. A
    // successful result with no handle means `sql` held no statement.
    statement_.reset(raw);
    if (rc != SQLITE_OK || raw == nullptr)
        throw sqliteError(connection);
}

void SQLiteStatement::reset() noexcept {
    sqlite3_reset(statement_.get());
}

int SQLiteStatement::stepResult() {
    return sqlite3_step(statement_.get());
}

bool SQLiteStatement::step() {
    const int rc = sqlite3_step(statement_.get());
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Any result other than a row or done, including a busy database, throws with the connection's
    // message.
    throw sqliteError(connection_);
}

bool RowReader::isNull(int column) const noexcept {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

std::int64_t RowReader::int64(int column) const noexcept {
    return sqlite3_column_int64(statement_, column);
}

std::int32_t RowReader::int32(int column) const noexcept {
    return sqlite3_column_int(statement_, column);
}

double RowReader::real(int column) const noexcept {
    return sqlite3_column_double(statement_, column);
}

bool RowReader::boolean(int column) const noexcept {
    return sqlite3_column_int64(statement_, column) != 0;
}

// Every column call takes the connection's mutex (the connection is opened in serialised mode), so each
// reader asks for as little as it needs: a NULL value has no text pointer, which spares a type call.
std::string RowReader::text(int column) const {
    // The text is asked for before its length, so the byte count measures that UTF-8 form.
    const auto* bytes = sqlite3_column_text(statement_, column);
    if (bytes == nullptr)
        return {};
    return storedText(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
}

std::optional<std::string> RowReader::optionalText(int column) const {
    const auto* bytes = sqlite3_column_text(statement_, column);
    if (bytes == nullptr)
        return std::nullopt;
    return storedText(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
}

std::optional<std::string_view> RowReader::rawText(int column) const noexcept {
    const auto* bytes = sqlite3_column_text(statement_, column);
    if (bytes == nullptr)
        return std::nullopt;
    const std::string_view stored(reinterpret_cast<const char*>(bytes),
                                  static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
    // With no NUL, find gives npos, and substr keeps the whole text.
    return stored.substr(0, stored.find('\0'));
}

std::optional<double> RowReader::optionalReal(int column) const noexcept {
    // The type is checked first because reading a NULL as a real gives 0.0, which could not be
    // told apart from a stored zero.
    if (isNull(column))
        return std::nullopt;
    return real(column);
}

std::optional<std::int64_t> RowReader::optionalInt64(int column) const noexcept {
    if (isNull(column))
        return std::nullopt;
    return int64(column);
}

std::optional<UUID> RowReader::uuid(int column) const {
    const auto text = rawText(column);
    if (!text)
        return std::nullopt;
    return UUID::parse(*text);
}

// When the begin fails, the constructor throws, so no destructor runs and nothing is rolled back.
SQLiteTransaction::SQLiteTransaction(sqlite3* connection, const char* beginSQL) : connection_(connection) {
    executeSQL(connection_, beginSQL);
}

SQLiteTransaction::~SQLiteTransaction() {
    if (open_)
        sqlite3_exec(connection_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void SQLiteTransaction::commit() {
    executeSQL(connection_, "COMMIT");
    // `open_` is cleared only after a successful COMMIT, so after a failed commit the destructor
    // rolls back.
    open_ = false;
}

} // namespace drevan
