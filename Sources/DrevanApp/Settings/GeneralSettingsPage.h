#pragma once

#include <QWidget>

class QButtonGroup;

namespace drevan {

class AppModel;
class SettingsToggleRow;
class ShortcutRecorder;
class UpdateControls;

// The "General" settings page: the start/stop shortcut's recorder, the menu-bar countdown and login item
// switches, the appearance, reward moments and the full update controls. It keeps nothing of its own:
// every control shows what the model publishes and saves through it at once.
class GeneralSettingsPage final : public QWidget {
    Q_OBJECT
public:
    explicit GeneralSettingsPage(AppModel& model, QWidget* parent = nullptr);

    ShortcutRecorder* recorder() const noexcept { return recorder_; }
    UpdateControls* updateControls() const noexcept { return updates_; }

private:
    void showSettings();

    AppModel& model_;
    ShortcutRecorder* recorder_;
    SettingsToggleRow* countdown_;
    SettingsToggleRow* launchAtLogin_;
    SettingsToggleRow* rewardMoments_;
    QButtonGroup* appearance_;
    UpdateControls* updates_;
};

} // namespace drevan
