#pragma once

#include "DrevanApp/Shell/AppModel.h"

namespace drevan {

// Puts a model into a state that is awkward to reach through the store, for tests of its derived values.
struct AppModelAccess final {
    static void setTimerStatus(AppModel& model, const TimerStatus& status) {
        model.publish(model.timerStatus_, status, &AppModel::timerStatusChanged);
    }
    static void setSettings(AppModel& model, const TimerSettings& settings) {
        model.publish(model.settings_, settings, &AppModel::settingsChanged);
    }
};

} // namespace drevan
