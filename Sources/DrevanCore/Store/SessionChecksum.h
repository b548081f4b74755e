#pragma once

#include "DrevanCore/Model/Models.h"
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

// The checksum of what progress keeps of a credited session, as decoded: its id, start, end, planned length
// and project. Sessions held for progress add up (modulo 2^64) to what the same rows of the table add up to
// while they are as they were read; the values are taken as decoded, so a row stored in another spelling
// (an id in capitals) sums as the session it decodes to.
std::uint64_t creditedChecksum(const SessionRecord& session) noexcept;

} // namespace drevan
