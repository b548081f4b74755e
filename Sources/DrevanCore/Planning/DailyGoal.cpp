/*
 * Answers two questions on a daily-goal snapshot without touching the store: whether today's met
 * target differs from the setting, and which stored days are over inside a key range.
 */
#include "DrevanCore/Planning/DailyGoal.h"

#include "DrevanCore/Model/FocusModels.h"

namespace drevan {

bool DailyGoalProgress::targetStartsTomorrow() const noexcept {
    return today && today->isMet() && today->target != settings.sessions;
}

std::vector<DailyGoalDay> DailyGoalProgress::completedDays(Instant from, Instant to, Instant at,
                                                           const TimeZone& zone) const {
    const std::string fromKey = PlanningDay::key(from, zone);
    const std::string toKey = PlanningDay::key(to, zone);
    const std::string nowKey = PlanningDay::key(at, zone);
    std::vector<DailyGoalDay> kept;
    for (const DailyGoalDay& day : days) {
        // The three bounds compare day keys as strings, while end <= at separately requires the
        // day's stored end to have passed.
        if (day.active && day.id >= fromKey && day.id < toKey && day.id < nowKey && day.end <= at)
            kept.push_back(day);
    }
    return kept;
}

} // namespace drevan
