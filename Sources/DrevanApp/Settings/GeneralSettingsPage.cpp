#include "DrevanApp/Settings/GeneralSettingsPage.h"

#include "DrevanApp/Accessibility/AccessibleKinds.h"
#include "DrevanApp/Model/AppModel.h"
#include "DrevanApp/Platform/PlatformTexts.h"
#include "DrevanApp/Settings/GeneralSettingsPresentation.h"
#include "DrevanApp/Settings/SettingsRows.h"
#include "DrevanApp/Settings/ShortcutRecorder.h"
#include "DrevanApp/Theme/ControlParts.h"
#include "DrevanApp/Theme/DevaruzCard.h"
#include "DrevanApp/Theme/FocusFlow.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemedLabel.h"
#include "DrevanApp/Updates/UpdateControls.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace drevan {

namespace P = GeneralSettingsPresentation;

namespace {

// One segment of the appearance picker: the chosen one filled and outlined in the accent, like the selected
// settings tab, the others outlined only. Screen readers hear it as a radio button, checked while chosen.
class AppearanceSegment final : public QAbstractButton, public ExclusiveChoice {
public:
    explicit AppearanceSegment(const QString& text) {
        setText(text);
        setAccessibleName(text);
        setCheckable(true);
        setFont(Theme::font(TypeScale::body, QFont::Medium));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override {
        const QFontMetrics metrics(font());
        return QSize(metrics.horizontalAdvance(text()) + 24, metrics.height() + 10);
    }
    bool isChosen() const override { return isChecked(); }
    void choose() override { click(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const bool chosen = isChecked();
        painter.setBrush(chosen ? Theme::color(IceSilver::elevated, this) : QColor(Qt::transparent));
        painter.setPen(QPen(Theme::color(chosen ? IceSilver::focusStart : IceSilver::outline, this), 1));
        painter.drawRoundedRect(shape, 7, 7);
        painter.setPen(Theme::color(chosen ? IceSilver::focusStart : IceSilver::secondaryInk, this));
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

DevaruzCard* cardOf(QWidget* content) {
    auto* card = new DevaruzCard;
    card->contentLayout()->addWidget(content);
    return card;
}

} // namespace

GeneralSettingsPage::GeneralSettingsPage(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* page = new SettingsPage(P::title, P::subtitle);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);

    // The recorder stores the combination under "tarnwick.toggleTimer" and grabs it at once itself.
    recorder_ = new ShortcutRecorder(model_.globalShortcut());
    recorder_->setFixedWidth(220);
    page->addItem(cardOf(new SettingsLabelledRow(P::shortcutTitle, recorder_)));

    countdown_ = new SettingsToggleRow(
        PlatformText::countdownInTray, [this] { return model_.settings().menuBarCountdown; },
        [this](bool on) { model_.setMenuBarCountdown(on); });
    // While the database is closed the model leaves the login item alone and says nothing; the switch
    // then simply shows the stored state again.
    launchAtLogin_ = new SettingsToggleRow(
        P::launchAtLoginTitle, [this] { return model_.settings().launchAtLogin; },
        [this](bool on) { model_.setLaunchAtLogin(on); });
    page->addItem(makeRowsCard({countdown_, launchAtLogin_}));

    auto* segments = new QWidget;
    // The segments are heard with the row's title, as a group box's radio buttons are with its title.
    readAsGroup(segments);
    segments->setAccessibleName(P::appearanceTitle);
    segments->setFixedWidth(280);
    auto* segmentRow = new QHBoxLayout(segments);
    segmentRow->setContentsMargins(0, 0, 0, 0);
    segmentRow->setSpacing(4);
    appearance_ = new QButtonGroup(this);
    appearance_->setExclusive(true);
    for (std::size_t i = 0; i < P::appearanceChoices().size(); ++i) {
        const P::AppearanceChoice& choice = P::appearanceChoices()[i];
        auto* segment = new AppearanceSegment(choice.label);
        appearance_->addButton(segment, int(i));
        segmentRow->addWidget(segment, 1);
    }
    // The segment turning on, however it is chosen (a click, Space, a screen reader's Toggle).
    connect(appearance_, &QButtonGroup::idToggled, this, [this](int index, bool checked) {
        const AppearancePreference chosen = P::appearanceChoices()[std::size_t(index)].preference;
        if (!checked || chosen == model_.settings().appearance)
            return;
        model_.setAppearance(chosen);
        // A refused choice shows the stored one again.
        showSettings();
    });
    makeOneTabStop(appearance_);
    page->addItem(cardOf(new SettingsLabelledRow(P::appearanceTitle, segments)));

    rewardMoments_ = new SettingsToggleRow(
        P::rewardMomentsTitle, [this] { return model_.preferences().rewardMoments; },
        [this](bool on) {
            model_.updatePreferences([on](AppPreferences& preferences) { preferences.rewardMoments = on; });
        });
    auto* reward = new QWidget;
    auto* rewardColumn = new QVBoxLayout(reward);
    rewardColumn->setContentsMargins(0, 0, 0, 0);
    rewardColumn->setSpacing(4);
    rewardColumn->addWidget(rewardMoments_);
    auto* note = new ThemedLabel(P::rewardMomentsNote, IceSilver::secondaryInk, TypeScale::caption);
    note->setWordWrap(true);
    rewardColumn->addWidget(note);
    page->addItem(cardOf(reward));

    updates_ = new UpdateControls(model_.updates(), /*settings=*/true, /*compact=*/false);
    updates_->setRunning(P::updatesSeeRun(model_.timerStatus()));
    page->addItem(cardOf(updates_));

    connect(&model_, &AppModel::settingsChanged, this, &GeneralSettingsPage::showSettings);
    connect(&model_, &AppModel::preferencesChanged, rewardMoments_, &SettingsToggleRow::refresh);
    // Only a change between idle and running reaches the controls; the countdown's ticks do not.
    connect(&model_, &AppModel::timerStatusChanged, this,
            [this] { updates_->setRunning(P::updatesSeeRun(model_.timerStatus())); });
    showSettings();
}

void GeneralSettingsPage::showSettings() {
    countdown_->refresh();
    launchAtLogin_->refresh();
    if (QAbstractButton* segment = appearance_->button(P::appearanceIndex(model_.settings().appearance))) {
        const QSignalBlocker blocker(appearance_);
        segment->setChecked(true);
    }
    letTabReachOnlyTheChosen(*appearance_);
}

} // namespace drevan
