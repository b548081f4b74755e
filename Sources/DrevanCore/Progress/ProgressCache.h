#pragma once

#include "DrevanCore/Model/Models.h"
#include "DrevanCore/Model/UUID.h"
#include "DrevanCore/Progress/AchievementCatalogue.h"
#include "DrevanCore/Progress/ReportingService.h"
#include "DrevanCore/Store/SQLiteStore.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace drevan {

// What one progress evaluation read and worked out that the next one can take over: the credited history
// (only the sessions added since are read again), the replayed ids, the all-time report kept as a running
// tally and the achievements of the last inputs. Every part is checked against the database, or against
// its own inputs, before it is used, so a cached evaluation publishes exactly what a fresh one would.
struct SQLiteStore::ProgressCache final {
    SQLiteStore::HistoryMark mark;
    // The credited sessions in snapshot order, and their total.
    std::vector<SessionRecord> sessions;
    std::int64_t total = 0;
    // Moves whenever `sessions` changes.
    std::uint64_t generation = 0;
    // Which whole read of the credited rows `sessions` was built on (`SQLiteStore::progressBuilds_`).
    std::uint64_t build = 0;
    // The sum of `creditedChecksum` over `sessions`, worked out when a check first asks for it and kept up
    // to date from then on.
    std::optional<std::uint64_t> checksum;
    // How many times rows another connection added were taken in as additions alone, and how many of those
    // takings a check elsewhere found right (`SQLiteStore::creditedRowsToCheck`).
    std::uint64_t takings = 0;
    std::uint64_t checkedTakings = 0;

    // The all-time report over the first `tallied` sessions; valid while every session added since came
    // after them in snapshot order.
    std::optional<RunningReport> allTime;
    std::size_t tallied = 0;

    // The replayed ids (lower-case texts that name a session), sorted, as of the table's rows up to
    // `replayedMaxRowID`, of which there were `replayedRows`.
    bool replayedLoaded = false;
    std::vector<UUID> replayed;
    std::int64_t replayedMaxRowID = 0;
    std::int64_t replayedRows = 0;
    // What the table's rows were read under: while the same, no row can have come or gone.
    struct Stamp final {
        ChangeStamp database;
        std::uint64_t writes = 0;
        bool operator==(const Stamp&) const = default;
    };
    std::optional<Stamp> replayedStamp;
    // Moves whenever `replayed` is read whole, when ids may also have gone; between, it only gains ids.
    std::uint64_t replayedEpoch = 0;

    // The sessions of `sessions` that were not among the replayed ids at the last look-up, in history
    // order, with the sessions added to the history since. The ids only accumulate within one epoch, so
    // while neither the epoch nor the history (but for sessions added and listed here) moves, these are the
    // only sessions that can still be unreplayed. Copies: the history's records move as it grows.
    struct Unreplayed final {
        std::uint64_t generation = 0;
        std::uint64_t epoch = 0;
        std::vector<SessionRecord> sessions;
    };
    std::optional<Unreplayed> unreplayed;

    // The catalogue's walk through `sessions`; valid while every session added since came after the ones
    // it walked, in snapshot order.
    AchievementWalk achievementWalk;

    // The catalogue's result and the inputs it was worked out from.
    struct Achievements final {
        std::uint64_t generation = 0;
        std::string zoneID;
        std::set<std::string> discovered;
        std::int64_t highest = 0;
        bool regainedRank = false;
        bool regainedHighest = false;
        std::int64_t targetWeeks = 0;
        std::vector<AchievementSpec> specs;
    };
    std::optional<Achievements> achievements;

    // The all-time report in `zone`, tallied up to the last session.
    FocusReport allTimeReport(const TimeZone& zone) {
        if (!allTime || allTime->timeZoneID() != zone.identifier()) {
            allTime.emplace(kDistantPast, kDistantFuture, zone);
            tallied = 0;
        }
        if (tallied < sessions.size()) {
            allTime->add(std::span<const SessionRecord>(sessions).subspan(tallied));
            tallied = sessions.size();
        }
        return allTime->report();
    }
};

} // namespace drevan
