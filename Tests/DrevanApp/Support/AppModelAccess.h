#pragma once

#include "DrevanApp/Model/AppModel.h"

namespace drevan {

// Puts a model into a state that is awkward to reach through the store, for tests of its derived values.
struct AppModelAccess final {
    static void setTimerStatus(AppModel& model, const TimerStatus& status) {
        model.publish(model.timerStatus_, status, &AppModel::timerStatusChanged);
    }
    static void setSettings(AppModel& model, const TimerSettings& settings) {
        model.publish(model.settings_, settings, &AppModel::settingsChanged);
    }
    // The banner as a reward would leave it, without the timer that clears it.
    static void setReward(AppModel& model, std::optional<QString> message, std::optional<std::int64_t> rankIndex) {
        model.publish(model.rewardMessage_, std::move(message), &AppModel::rewardMessageChanged);
        model.publish(model.rewardRankIndex_, rankIndex, &AppModel::rewardRankIndexChanged);
    }
};

} // namespace drevan
