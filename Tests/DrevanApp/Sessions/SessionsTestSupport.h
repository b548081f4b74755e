/*
 * Builds sessions, projects and goals for the Sessions tests, setting only the fields a test
 * names. Each builder derives its UUIDs from numberedUUID with a first argument fixed for its kind
 * and the caller's number, so the same n gives stable, distinct IDs for a session, its timer, a
 * project and a goal.
 */
#pragma once

#include "DrevanCore/Model/FocusModels.h"
#include "DrevanCore/Model/Models.h"
#include "Support/NumberedUUID.h"

#include <cstdint>
#include <optional>
#include <string>

namespace drevan::testing {

// A recorded session as the store would keep it: a completed one ran its planned length, a stopped one the
// whole seconds it ran.
struct SessionSpec final {
    std::uint32_t n = 0; // identity: numberedUUID(0x5e, n)
    Instant start = 0;
    TimerPhase phase = TimerPhase::focus;
    SessionStatus status = SessionStatus::completed;
    std::int64_t planned = 1500;
    std::int64_t ran = -1; // seconds a stopped session ran; -1: the planned length
    std::optional<std::string> goalTitle{};
    std::optional<std::string> projectLabel{};
    std::optional<UUID> projectID{};
    std::optional<UUID> goalID{};
};

// Status does not affect the length: a completed and a stopped spec with the same ran record the
// same seconds.
inline SessionRecord makeSession(const SessionSpec& spec) {
    SessionRecord session;
    session.id = numberedUUID(0x5e, spec.n);
    session.timerId = numberedUUID(0x7e, spec.n);
    session.phase = spec.phase;
    session.startedAt = spec.start;
    session.plannedDurationSeconds = spec.planned;
    // A ran of 0 or more is used as is, so planned 1500 with ran 630 records 630 seconds; the
    // default -1 copies planned.
    session.actualDurationSeconds = spec.ran >= 0 ? spec.ran : spec.planned;
    // endedAt is the start plus those seconds, and createdAt below repeats it.
    session.endedAt = spec.start + static_cast<double>(session.actualDurationSeconds);
    session.status = spec.status;
    session.projectLabel = spec.projectLabel;
    session.createdAt = session.endedAt;
    session.goalID = spec.goalID;
    session.goalTitle = spec.goalTitle;
    session.projectID = spec.projectID;
    return session;
}

inline FocusProject makeProject(std::uint32_t n, std::string name, ProjectColor color = ProjectColor::blue,
                                std::optional<Instant> archivedAt = std::nullopt) {
    FocusProject project;
    project.id = numberedUUID(0x9a, n);
    project.name = std::move(name);
    project.color = color;
    project.archivedAt = archivedAt;
    return project;
}

inline FocusGoal makeGoal(std::uint32_t n, std::string title, Instant createdAt,
                          std::optional<UUID> projectID = std::nullopt,
                          std::optional<Instant> doneAt = std::nullopt,
                          std::optional<Instant> archivedAt = std::nullopt) {
    FocusGoal goal;
    goal.id = numberedUUID(0x60, n);
    goal.title = std::move(title);
    goal.projectID = projectID;
    goal.createdAt = createdAt;
    // updatedAt starts equal to createdAt; doneAt and archivedAt stay empty unless given.
    goal.updatedAt = createdAt;
    goal.doneAt = doneAt;
    goal.archivedAt = archivedAt;
    return goal;
}

} // namespace drevan::testing
