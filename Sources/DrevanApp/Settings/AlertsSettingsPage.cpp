/*
 * Builds the Alerts settings page and keeps its controls in step with the app model. The
 * constructor lays out a notification card, a card of sound rows and a preview button, and wires
 * every control to write straight to the model. Model signals call refreshStatus and
 * refreshSettings, which read the model back into the controls. refreshSettings blocks the
 * controls' signals while it sets them, so a read-back is never saved again. The volume slider
 * gets its own accessible interface through a factory, so screen readers hear percent rather than
 * raw steps.
 */
#include "DrevanApp/Settings/AlertsSettingsPage.h"

#include "DrevanApp/Accessibility/AccessibleFactories.h"
#include "DrevanApp/Accessibility/PickerAccessibility.h"
#include "DrevanApp/Model/AppModel.h"
#include "DrevanApp/Settings/SettingsPresentation.h"
#include "DrevanApp/Settings/SettingsRows.h"
#include "DrevanApp/Theme/DevaruzCard.h"
#include "DrevanApp/Theme/LinkButton.h"
#include "DrevanApp/Theme/Symbols.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemedLabel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace drevan {

namespace {

constexpr int kStatusIconSize = 22;

// The stored name, else "Glass"; -1 (nothing shown) for a name the picker does not offer.
int pickerIndex(const QStringList& sounds, const std::optional<std::string>& stored) {
    // indexOf returns -1 when the selected name is not in the list, and setting -1 clears the
    // combo box's shown item.
    return static_cast<int>(sounds.indexOf(SettingsPresentation::selectedSound(stored)));
}

int sliderValue(double volume) {
    // Out-of-range volumes are pinned first: 0.456 gives 456 steps, and 1.7 gives 1000.
    return static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * AlertsSettingsPage::kVolumeSteps));
}

// The volume slider: fine steps under the mouse, a percent a key.
class VolumeSlider final : public QSlider {
public:
    VolumeSlider() : QSlider(Qt::Horizontal) {
        setRange(0, AlertsSettingsPage::kVolumeSteps);
        // With 1000 steps, an arrow key moves 10 steps (one percent) and Page Up or Page Down
        // moves 100 steps (ten percent).
        setSingleStep(AlertsSettingsPage::kVolumeSteps / 100);
        setPageStep(AlertsSettingsPage::kVolumeSteps / 10);
    }
};

// The volume as a screen reader reads it: a slider from 0 to 100 percent, not the steps it moves by.
class VolumeSliderAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit VolumeSliderAccessible(VolumeSlider* slider) : QAccessibleWidget(slider, QAccessible::Slider) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        // Only the value interface is answered here; every other interface type goes to the
        // widget's own handling.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return QString::number(percent()) + QLatin1Char('%');
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return percent(); }
    void setCurrentValue(const QVariant& value) override {
        const double share = std::clamp(value.toDouble(), 0.0, 100.0) / 100.0;
        // Example: 37 becomes 0.37 and then 370 steps; 150 is held at 100 and gives 1000.
        slider()->setValue(static_cast<int>(std::lround(share * AlertsSettingsPage::kVolumeSteps)));
    }
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    QSlider* slider() const { return static_cast<QSlider*>(widget()); }
    int percent() const {
        // Rounds to the nearest percent: 455 steps read as 46, and 454 read as 45.
        return static_cast<int>(std::lround(100.0 * slider()->value() / AlertsSettingsPage::kVolumeSteps));
    }
};

QAccessibleInterface* volumeAccessibleFactory(const QString&, QObject* object) {
    // Any other object gets null, so only VolumeSlider instances use this interface.
    if (auto* slider = dynamic_cast<VolumeSlider*>(object))
        return new VolumeSliderAccessible(slider);
    return nullptr;
}

} // namespace

AlertsSettingsPage::AlertsSettingsPage(AppModel& model, QStringList sounds, QWidget* parent)
    : QWidget(parent), model_(model), sounds_(std::move(sounds)) {
    auto* page =
        new SettingsPage(QStringLiteral("Alerts"), QStringLiteral("Know when it's time for a break."));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);

    // The notification card.
    auto* statusCard = new DevaruzCard;
    auto* statusRow = new QHBoxLayout;
    statusRow->setSpacing(12);
    statusIcon_ = new SymbolView("exclamationmark.circle.fill", kStatusIconSize, IceSilver::focusStart);
    statusRow->addWidget(statusIcon_, 0, Qt::AlignVCenter);
    auto* statusColumn = new QVBoxLayout;
    statusColumn->setSpacing(2);
    status_ = new ThemedLabel(QString(), IceSilver::ink, TypeScale::body);
    status_->setTextFormat(Qt::PlainText);
    status_->setWordWrap(true);
    action_ = new LinkButton(QString(), IceSilver::action, TypeScale::body);
    statusColumn->addWidget(status_);
    statusColumn->addWidget(action_, 0, Qt::AlignLeft);
    statusRow->addLayout(statusColumn, 1);
    statusCard->contentLayout()->addLayout(statusRow);
    page->addItem(statusCard);
    // The action is worked out again from the current status on each click, so it matches what the
    // card shows.
    connect(action_, &LinkButton::clicked, this, [this] {
        switch (
            SettingsPresentation::notificationCard(model_.notificationStatus(), settingsInstalled_).action) {
        case SettingsPresentation::NotificationAction::allowNotifications:
            model_.requestNotificationsFromSettings();
            break;
        case SettingsPresentation::NotificationAction::openSystemSettings:
            model_.openNotificationSettings();
            break;
        case SettingsPresentation::NotificationAction::none:
            break;
        }
    });

    // The sound card.
    AppModel* m = &model_;
    // The rows' lambdas capture the model's address, not this page.
    sessionSounds_ = new SettingsToggleRow(
        QStringLiteral("Session sounds"), [m] { return m->settings().soundEnabled; },
        [m](bool on) { m->setSoundEnabled(on); });
    sessionSounds_->setToolTip(
        QStringLiteral("Play the selected sound when focus starts or a session completes."));
    rewardSound_ = new SettingsToggleRow(
        QStringLiteral("Reward sound"), [m] { return m->preferences().rewardSound; },
        [m](bool on) {
            m->updatePreferences([on](AppPreferences& preferences) { preferences.rewardSound = on; });
        });

    picker_ = new QComboBox;
    // Before its name, which makes Qt take the combo box's element.
    readPickerByItsLabel(picker_);
    picker_->setAccessibleName(QStringLiteral("Sound"));
    picker_->setFixedWidth(150);
    picker_->addItems(sounds_);
    auto* soundRow = new SettingsLabelledRow(QStringLiteral("Sound"), picker_);
    // activated fires only for a user's choice. An index outside the list is ignored, and
    // refreshSettings then sets the picker back to whatever the model holds.
    connect(picker_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < sounds_.size())
            model_.setSoundName(sounds_[index]);
        refreshSettings();
    });

    auto* volumeControl = new QWidget;
    auto* volumeRow = new QHBoxLayout(volumeControl);
    volumeRow->setContentsMargins(0, 0, 0, 0);
    installAccessibleFactory("volume slider", volumeAccessibleFactory);
    volume_ = new VolumeSlider;
    volume_->setAccessibleName(QStringLiteral("Volume"));
    volume_->setMinimumWidth(180);
    volumeRow->addWidget(new SymbolView("speaker.fill", 14, IceSilver::secondaryInk));
    volumeRow->addWidget(volume_, 1);
    volumeRow->addWidget(new SymbolView("speaker.wave.3.fill", 14, IceSilver::secondaryInk));
    auto* volumeSettingsRow = new SettingsLabelledRow(QStringLiteral("Volume"), volumeControl);
    // Every value the knob passes is saved, so what is heard next matches where it rests.
    connect(volume_, &QSlider::valueChanged, this, [this](int value) {
        // Example: 250 steps save a volume of 0.25. refreshSettings then sets the slider from the
        // saved volume with its signals blocked.
        model_.setVolume(static_cast<double>(value) / kVolumeSteps);
        refreshSettings();
    });

    // The four rows share one card, in this order.
    page->addItem(makeRowsCard({sessionSounds_, rewardSound_, soundRow, volumeSettingsRow}));

    auto* previewRow = new QWidget;
    auto* previewLayout = new QHBoxLayout(previewRow);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    preview_ = new QPushButton(QStringLiteral("Play preview"));
    preview_->setMinimumSize(120, 28);
    previewLayout->addStretch(1);
    previewLayout->addWidget(preview_);
    previewLayout->addStretch(1);
    page->addItem(previewRow);
    connect(preview_, &QPushButton::clicked, this, [this] { model_.playSessionSound(); });

    // Three model signals drive the two refresh methods. Both also run once below, so the controls
    // start from the model's values.
    connect(&model_, &AppModel::notificationStatusChanged, this, &AlertsSettingsPage::refreshStatus);
    connect(&model_, &AppModel::settingsChanged, this, &AlertsSettingsPage::refreshSettings);
    connect(&model_, &AppModel::preferencesChanged, this, &AlertsSettingsPage::refreshSettings);
    refreshStatus();
    refreshSettings();
}

void AlertsSettingsPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, such as the window being restored. Only a
    // show made by the application reruns the status check.
    if (!event->spontaneous()) {
        // A settings program installed or removed since the page last showed shows or hides the link even
        // when the status itself stays the same.
        refreshStatus();
        // This asks the model to read the permission again; refreshStatus above has already run
        // with the status the model holds now.
        model_.refreshNotificationStatus();
    }
}

void AlertsSettingsPage::refreshStatus() {
    const QString& status = model_.notificationStatus();
    // Kept so the action lambda picks the same action that the card shows.
    settingsInstalled_ = model_.canOpenNotificationSettings();
    const SettingsPresentation::NotificationCard card =
        SettingsPresentation::notificationCard(status, settingsInstalled_);
    status_->setText(status);
    statusIcon_->setSymbol(card.symbol);
    statusIcon_->setColor(card.tint);
    action_->setText(card.actionTitle);
    action_->setAccessibleName(card.actionTitle);
    // When the status offers no action, the button is hidden rather than disabled.
    action_->setVisible(card.action != SettingsPresentation::NotificationAction::none);
    // The button's text just changed, and so did its size hint; this lets the layout resize it.
    action_->updateGeometry();
}

void AlertsSettingsPage::refreshSettings() {
    sessionSounds_->refresh();
    rewardSound_->refresh();
    const TimerSettings& settings = model_.settings();
    const int index = pickerIndex(sounds_, settings.soundName);
    // Only a differing value is set, and under a signal blocker, so setting the picker from the
    // model never looks like a user change.
    if (picker_->currentIndex() != index) {
        const QSignalBlocker blocker(picker_);
        picker_->setCurrentIndex(index);
    }
    const int volume = sliderValue(settings.volume);
    if (volume_->value() != volume) {
        // Without the blocker, valueChanged would call setVolume with the value just read from the
        // model, and then call refreshSettings again.
        const QSignalBlocker blocker(volume_);
        volume_->setValue(volume);
    }
}

} // namespace drevan
