#pragma once

#include "DrevanCore/Model/Calendar.h"
#include "DrevanCore/Model/RawValue.h"
#include "DrevanCore/Model/Time.h"
#include "DrevanCore/Model/UUID.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace drevan {

// The colour of a project, listed by the application in this order.
enum class ProjectColor { blue, mint, lavender, amber, rose, slate };
template <> struct RawValues<ProjectColor> {
    static constexpr std::array<std::string_view, 6> values{"blue",  "mint", "lavender",
                                                            "amber", "rose", "slate"};
};
// Every colour in declaration order: blue, mint, lavender, amber, rose, slate.
inline constexpr std::array<ProjectColor, 6> kAllProjectColors = allCasesOf<ProjectColor>();

// A project that groups goals and focus sessions: a row of the projects table.
struct FocusProject final {
    UUID id{};
    std::string name{}; // trimmed display name
    ProjectColor color = ProjectColor::blue;
    std::optional<Instant> archivedAt{};
    Instant createdAt = 0;
    Instant updatedAt = 0;

    bool isArchived() const noexcept { return archivedAt.has_value(); }

    friend bool operator==(const FocusProject&, const FocusProject&) = default;
};

// A goal planned for a calendar day: a row of the goals table.
struct FocusGoal final {
    UUID id{};
    std::string title{};                             // trimmed
    std::optional<std::int64_t> estimatedSessions{}; // 1 ... 99 when present
    std::optional<UUID> projectID{};
    std::string plannedLocalDate{}; // a day key, "yyyy-MM-dd"
    std::optional<Instant> doneAt{};
    std::optional<Instant> archivedAt{};
    Instant createdAt = 0;
    Instant updatedAt = 0;

    bool isDone() const noexcept { return doneAt.has_value(); }
    bool isArchived() const noexcept { return archivedAt.has_value(); }

    // "3 sessions" without an estimate, "2 / 4 sessions" with one; always the plural. Never throws.
    std::string sessionCountLabel(std::int64_t count) const;

    friend bool operator==(const FocusGoal&, const FocusGoal&) = default;
};

// The application's preferences: the one row of the app_preferences table.
struct AppPreferences final {
    std::optional<UUID> selectedGoalID{};
    std::optional<UUID> standaloneProjectID{};
    bool rewardMoments = true;
    bool rewardSound = false;
    std::optional<double> weeklyTargetHours{};

    // The preferences unchanged when the weekly target is absent or 0.5 ... 168 hours in half-hour
    // steps. Throws DrevanError::invalidSettings otherwise.
    AppPreferences validated() const;

    friend bool operator==(const AppPreferences&, const AppPreferences&) = default;
};

// Day keys that tie goals and daily-goal days to a calendar day in a given zone.
struct PlanningDay final {
    PlanningDay() = delete;

    // The day key "yyyy-MM-dd" of the instant in the zone (the process's zone plays no part).
    // Throws DrevanError::database only for NaN, an infinity or an instant outside years 1 ... 9999.
    static std::string key(Instant at, const TimeZone& timeZone) { return dayKey(at, timeZone); }
};

} // namespace drevan
