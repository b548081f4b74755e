#pragma once

#include "DrevanCore/Model/Calendar.h"
#include "DrevanCore/Model/Time.h"
#include "DrevanCore/Model/UUID.h"

#include <cstdint>
#include <optional>
#include <string>

namespace drevan {

// The plain values that travel from the data source to the tool replies. Texts hold the stored forms
// ("focus", "short_break", "completed", ...), so the encoders never need the core's enumerations.

// The timer as read at one instant. Goal and project are only ever set while the phase is focus.
struct TimerStatusPayload final {
    std::optional<UUID> id;
    std::string state; // "idle" or "running"
    std::optional<std::string> phase;
    std::optional<Instant> startedAt;
    std::optional<Instant> plannedEndAt;
    std::optional<std::int64_t> plannedDurationSeconds;
    std::optional<std::int64_t> remainingSeconds;
    std::optional<std::string> projectLabel;
    std::int64_t cycleFocusCount = 0;
    std::int64_t version = 0;
    std::optional<UUID> goalID;
    std::optional<std::string> goalTitle;
    std::optional<UUID> projectID;

    friend bool operator==(const TimerStatusPayload&, const TimerStatusPayload&) = default;
};

// One finished run. Goal and project are only ever set for a focus session; the label is kept for every
// phase.
struct SessionPayload final {
    UUID id;
    UUID timerID;
    std::string phase;
    Instant startedAt = 0;
    Instant endedAt = 0;
    std::int64_t plannedDurationSeconds = 0;
    std::int64_t actualDurationSeconds = 0;
    std::string status;
    std::optional<std::string> projectLabel;
    Instant createdAt = 0;
    std::optional<UUID> goalID;
    std::optional<std::string> goalTitle;
    std::optional<UUID> projectID;

    friend bool operator==(const SessionPayload&, const SessionPayload&) = default;
};

// Every field of the timer settings, the appearance as its stored text.
struct SettingsPayload final {
    std::int64_t focusDurationSeconds = 0;
    std::int64_t shortBreakDurationSeconds = 0;
    std::int64_t longBreakDurationSeconds = 0;
    std::int64_t longBreakCadence = 0;
    bool stopAfterBreak = false;
    bool menuBarCountdown = false;
    bool launchAtLogin = false;
    std::string appearance;
    bool soundEnabled = false;
    std::optional<std::string> soundName;
    double volume = 0;

    friend bool operator==(const SettingsPayload&, const SettingsPayload&) = default;
};

// The checked arguments of `sessions_list`.
struct SessionListRequest final {
    // The bounds the tool's schema advertises and its argument checks enforce.
    static constexpr std::int64_t defaultLimit = 100;
    static constexpr std::int64_t largestLimit = 500;
    static constexpr std::int64_t largestOffset = 100000;
    static constexpr std::int64_t longestProjectLabel = 48; // user-perceived characters

    Instant readAt = 0; // the server clock when the arguments were checked; the timer is reconciled at it
    Instant from = 0;   // inclusive
    Instant to = 0;     // exclusive, at most 366 days after `from`
    std::optional<std::string> phase;
    std::optional<std::string> status;
    std::optional<std::string> projectLabel;
    TimeZone timezone = TimeZone::utc(); // the zone of each session's local day
    std::string timezoneIdentifier;      // exactly as the client sent it
    std::int64_t limit = defaultLimit;   // 1 ... largestLimit
    std::int64_t offset = 0;             // 0 ... largestOffset
};

} // namespace drevan
