#pragma once

#include "DrevanCore/Model/RawValue.h"
#include "DrevanCore/Model/Time.h"
#include "DrevanCore/Model/UUID.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace drevan {

// The kind of a run.
enum class TimerPhase { focus, shortBreak, longBreak };
template <> struct RawValues<TimerPhase> {
    static constexpr std::array<std::string_view, 3> values{"focus", "short_break", "long_break"};
};

// Whether the timer row holds a run.
enum class TimerRunState { idle, running };
template <> struct RawValues<TimerRunState> {
    static constexpr std::array<std::string_view, 2> values{"idle", "running"};
};

// How a finished run ended; a stopped or skipped run, or one finished too late, is `cancelled`.
enum class SessionStatus { completed, cancelled };
template <> struct RawValues<SessionStatus> {
    static constexpr std::array<std::string_view, 2> values{"completed", "cancelled"};
};

// What a timer operation did. `started` keeps its place and text though no operation returns it.
enum class TransitionOutcome { unchanged, started, completed, cancelled, skipped };
template <> struct RawValues<TransitionOutcome> {
    static constexpr std::array<std::string_view, 5> values{"unchanged", "started", "completed", "cancelled",
                                                            "skipped"};
};

// Order of a session listing by start time.
enum class SessionSort { oldestFirst, newestFirst };
template <> struct RawValues<SessionSort> {
    static constexpr std::array<std::string_view, 2> values{"oldest_first", "newest_first"};
};

// Every phase, in declaration order: focus, short break, long break.
inline constexpr std::array<TimerPhase, 3> kAllTimerPhases = allCasesOf<TimerPhase>();
// Every status, in declaration order: completed, cancelled.
inline constexpr std::array<SessionStatus, 2> kAllSessionStatuses = allCasesOf<SessionStatus>();

// The timer row as read at one instant. When idle only `state`, `cycleFocusCount` and `version` carry
// meaning; when running, `id` and `phase` through `remainingSeconds` are present.
struct TimerStatus final {
    std::optional<UUID> id{};
    TimerRunState state = TimerRunState::idle;
    std::optional<TimerPhase> phase{};
    std::optional<Instant> startedAt{};
    std::optional<Instant> plannedEndAt{};
    std::optional<std::int64_t> plannedDurationSeconds{};
    std::optional<std::int64_t> remainingSeconds{};
    std::optional<std::string> projectLabel{};
    std::int64_t cycleFocusCount = 0;
    std::int64_t version = 0;
    std::optional<UUID> goalID{};
    std::optional<std::string> goalTitle{};
    std::optional<UUID> projectID{};
    // The goal and project a focus run holds, carried through the break that follows it.
    std::optional<UUID> continuationGoalID{};
    std::optional<UUID> continuationProjectID{};

    bool isRunning() const noexcept { return state == TimerRunState::running; }

    friend bool operator==(const TimerStatus&, const TimerStatus&) = default;
};

// One finished run: a row of the sessions table.
struct SessionRecord final {
    UUID id{};
    UUID timerId{};
    TimerPhase phase = TimerPhase::focus;
    Instant startedAt = 0;
    Instant endedAt = 0;
    std::int64_t plannedDurationSeconds = 0;
    std::int64_t actualDurationSeconds = 0;
    SessionStatus status = SessionStatus::completed;
    std::optional<std::string> projectLabel{};
    Instant createdAt = 0;
    std::optional<UUID> goalID{};
    std::optional<std::string> goalTitle{};
    std::optional<UUID> projectID{};

    // The focus time the session credits: the planned length of a completed focus session, else 0.
    std::int64_t creditedSeconds() const noexcept {
        return phase == TimerPhase::focus && status == SessionStatus::completed ? plannedDurationSeconds : 0;
    }

    friend bool operator==(const SessionRecord&, const SessionRecord&) = default;
};

// The result of a timer operation that may finish a run.
struct TimerTransition final {
    TransitionOutcome outcome = TransitionOutcome::unchanged;
    TimerStatus status{};
    std::optional<SessionRecord> finalizedSession{};

    friend bool operator==(const TimerTransition&, const TimerTransition&) = default;
};

// A recently used free-text project label; `name` is its identity.
struct ProjectLabel final {
    std::string name{};
    Instant createdAt = 0;
    Instant lastUsedAt = 0;

    const std::string& id() const noexcept { return name; }

    friend bool operator==(const ProjectLabel&, const ProjectLabel&) = default;
};

// Filter, page and order of a session listing.
struct SessionQuery final {
    std::optional<Instant> from{}; // sessions that started at or after this instant
    std::optional<Instant> to{};   // sessions that started before this instant
    std::optional<TimerPhase> phase{};
    std::optional<SessionStatus> status{};
    std::optional<std::string> projectLabel{};
    std::int64_t limit = 0;
    std::int64_t offset = 0;
    SessionSort sort = SessionSort::oldestFirst;

    // The query unchanged when it is valid; nothing is clamped.
    // Throws DrevanError::invalidQuery with the first rule that fails: limit, offset, then bounds.
    SessionQuery validated(std::int64_t maximumLimit) const;

    friend bool operator==(const SessionQuery&, const SessionQuery&) = default;
};

} // namespace drevan
