#pragma once

#include "DrevanCore/Model/Models.h"
#include "DrevanCore/Store/SQLite.h"

#include <sqlite3.h>

#include <cstdint>
#include <string>

namespace drevan {

// The columns a session row's checksum covers: the session columns as `SQLiteStore::sessionColumns` lists
// them, then the rowid.
const std::string& sessionChecksumColumns();

// The checksum of a row read with `sessionChecksumColumns()`: every value as stored, with its type, read
// without converting it (so asked before the row is decoded). A row whose values or rowid changed in any
// way sums differently, short of a collision of 64-bit checksums; a table's rows add up (modulo 2^64) to
// the checksum of a `SQLiteStore::HistoryMark`.
std::uint64_t sessionRowChecksum(const RowReader& row) noexcept;

// The same sum over what a credited session's row holds of what progress reads of it, the values as the
// store writes them (id, started_at, ended_at, planned_duration_seconds, project_id): the checksum that
// `credited_checksum(id,started_at,ended_at,planned_duration_seconds,project_id)`, an aggregate every
// connection of the store has, adds up over such rows. A row stored otherwise (an id in capitals, a start
// stored as an integer) sums differently, as if it had changed.
std::uint64_t creditedChecksum(const SessionRecord& session);

// Makes `credited_checksum` known to the connection. Never throws.
void addCreditedChecksumFunction(sqlite3* connection) noexcept;

} // namespace drevan
