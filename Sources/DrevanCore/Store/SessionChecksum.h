#pragma once

#include "DrevanCore/Store/SQLite.h"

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

} // namespace drevan
