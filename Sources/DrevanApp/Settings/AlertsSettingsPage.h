#pragma once

#include <QStringList>
#include <QWidget>

class QComboBox;
class QPushButton;
class QSlider;

namespace drevan {

class AppModel;
class LinkButton;
class SettingsToggleRow;
class SymbolView;
class ThemedLabel;

// The Alerts tab: the notification status with the one action that helps from it, the session and reward
// sounds, the sound and its volume, and a preview. It holds nothing of its own: every control shows what the
// model publishes and every change is saved at once. Each time the page comes on screen it asks the model to
// read the notification permission again.
class AlertsSettingsPage final : public QWidget {
    Q_OBJECT
public:
    AlertsSettingsPage(AppModel& model, QStringList sounds, QWidget* parent = nullptr);

    ThemedLabel* statusLine() const noexcept { return status_; }
    // The card's one action, hidden when the status has none.
    LinkButton* statusAction() const noexcept { return action_; }
    SettingsToggleRow* sessionSoundsRow() const noexcept { return sessionSounds_; }
    SettingsToggleRow* rewardSoundRow() const noexcept { return rewardSound_; }
    QComboBox* soundPicker() const noexcept { return picker_; }
    // 0 ... 1000 for a volume of 0 ... 1.
    QSlider* volumeSlider() const noexcept { return volume_; }
    QPushButton* previewButton() const noexcept { return preview_; }

    static constexpr int kVolumeSteps = 1000;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refreshStatus();
    void refreshSettings();

    AppModel& model_;
    QStringList sounds_;
    SymbolView* statusIcon_;
    ThemedLabel* status_;
    LinkButton* action_;
    bool settingsInstalled_ = false;
    SettingsToggleRow* sessionSounds_;
    SettingsToggleRow* rewardSound_;
    QComboBox* picker_;
    QSlider* volume_;
    QPushButton* preview_;
};

} // namespace drevan
