#pragma once

#include "DrevanCore/Model/Calendar.h"
#include "DrevanCore/Store/SQLiteStore.h"
#include "Support/NumberedUUID.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace drevan::testing {

// The goals of a heavy user, a few a day over some years: `count` goals, one every eight hours up to `newest`
// (created in that order, so the last is the newest), every `openEvery`th still open (the first among them;
// none for 0) and the rest done an hour after they were made, every third in one of `projectCount` projects
// made through the store ("Writing", "Research", "Book", "Client work", "Admin", then "Project 6" and on).
// Titles such as "Draft chapter 12" (a verb, a thing and the goal's number from 1), none starting with "Q".
// The goals are written as plain rows in one transaction; returned in the order made.
inline std::vector<FocusGoal> storeHeavyGoals(SQLiteStore& store, int count, Instant newest,
                                              int openEvery = 5, int projectCount = 5) {
    using V = SQLiteStore::DatabaseValue;
    static constexpr std::array<const char*, 8> verbs{"Draft", "Review", "Outline", "Plan",
                                                      "Read",  "Write",  "Fix",     "Refactor"};
    static constexpr std::array<const char*, 8> things{"chapter", "notes",  "parser", "week",
                                                       "paper",   "report", "tests",  "invoices"};
    static constexpr std::array<const char*, 5> projectNames{"Writing", "Research", "Book", "Client work",
                                                             "Admin"};
    std::vector<FocusGoal> goals;
    goals.reserve(static_cast<std::size_t>(count));
    std::vector<UUID> projects;
    for (int p = 0; p < projectCount; ++p) {
        const std::string name = std::size_t(p) < projectNames.size()
                                     ? std::string(projectNames[std::size_t(p)])
                                     : "Project " + std::to_string(p + 1);
        projects.push_back(store.createProject(name, ProjectColor::blue, newest - count * 28800.0).id);
    }
    store.writeTransaction([&] {
        for (int i = 0; i < count; ++i) {
            FocusGoal goal;
            goal.id = numberedUUID(0x60, static_cast<std::uint32_t>(i + 1));
            goal.title = std::string(verbs[std::size_t(i) % verbs.size()]) + " " +
                         things[std::size_t(i / 8) % things.size()] + " " + std::to_string(i + 1);
            goal.createdAt = newest - (count - 1 - i) * 28800.0;
            goal.updatedAt = goal.createdAt;
            goal.plannedLocalDate = dayKey(goal.createdAt, TimeZone::utc());
            if (i % 3 == 0 && !projects.empty())
                goal.projectID = projects[std::size_t(i / 3) % projects.size()];
            if (openEvery == 0 || i % openEvery != 0)
                goal.doneAt = goal.createdAt + 3600;
            store.runSQL(
                "INSERT INTO goals(id,title,estimated_sessions,project_id,planned_local_date,done_at,"
                "archived_at,created_at,updated_at) VALUES(?,?,NULL,?,?,?,NULL,?,?)",
                {V::uuid(goal.id), V::text(goal.title), V::optionalUUID(goal.projectID),
                 V::text(goal.plannedLocalDate), goal.doneAt ? V::real(*goal.doneAt) : V::null(),
                 V::real(goal.createdAt), V::real(goal.updatedAt)});
            goals.push_back(std::move(goal));
        }
    });
    return goals;
}

} // namespace drevan::testing
