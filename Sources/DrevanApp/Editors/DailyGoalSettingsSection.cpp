/*
 * Implements the painted switch and the Timer settings' daily-goal section. The section owns a
 * DailyGoalSectionState, plus a TimerScheduler when none is passed, and routes user actions to it:
 * field edits go to `setDraft`, Return and losing focus go to `commit`, the switch goes to
 * `setEnabled`, showing goes to `shown` and hiding goes to `commit`. The state's `draftChanged`
 * writes the draft back into the field without an edit signal. `refresh` redraws the switch, the
 * details' visibility and the three caption lines from the model and the draft.
 */
#include "DrevanApp/Editors/DailyGoalSettingsSection.h"
#include "DrevanApp/Accessibility/FieldError.h"
#include "DrevanApp/Theme/ControlParts.h"

#include "DrevanApp/Editors/DailyGoalNumber.h"
#include "DrevanApp/Editors/DailyGoalNumberField.h"
#include "DrevanApp/Editors/DailyGoalSectionState.h"
#include "DrevanApp/Editors/EditorParts.h"
#include "DrevanApp/Model/AppModel.h"
#include "DrevanApp/Platform/Linux/TimerScheduler.h"
#include "DrevanApp/Theme/IceSilver.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemeLooks.h"
#include "DrevanApp/Theme/ThemedLabel.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QShowEvent>

namespace drevan {

namespace {

// The track's size, shared by `sizeHint`, `switchTrack` and `paintEvent`.
constexpr int kTrackWidth = 32;
constexpr int kTrackHeight = 18;

const QString kInvalidNumber = QStringLiteral("Enter a whole number from 1 to 99.");

} // namespace

LabelledSwitch::LabelledSwitch(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setAccessibleName(text);
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setFont(Theme::font(TypeScale::headline, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

QSize LabelledSwitch::sizeHint() const {
    const QFontMetrics metrics(font());
    // The width is the text plus a 16-pixel gap plus the 32-wide track. The height is the taller
    // of the text and the 18-pixel track, plus 4; for text 15 high this gives 22.
    return QSize(metrics.horizontalAdvance(text()) + 16 + kTrackWidth,
                 std::max(metrics.height(), kTrackHeight) + 4);
}

namespace {

// The track sits 1 pixel in from the right edge and is centred vertically: in a 200×22 widget it
// is x 167, y 2, 32×18.
QRectF switchTrack(const QRect& rect) {
    return QRectF(rect.width() - kTrackWidth - 1, (rect.height() - kTrackHeight) / 2.0, kTrackWidth,
                  kTrackHeight);
}

} // namespace

std::optional<FocusRingBox> LabelledSwitch::focusRingBox(const QWidget*) const {
    // A corner radius of half the track height (9) makes the ring pill-shaped like the track.
    return FocusRingBox{switchTrack(rect()), kTrackHeight / 2.0, std::nullopt};
}

void LabelledSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font());
    painter.setPen(Theme::color(isEnabled() ? IceSilver::ink : IceSilver::secondaryInk, this));
    // The text rectangle ends 8 pixels short of the track's width, so a long label is clipped
    // before it reaches the track.
    painter.drawText(QRect(0, 0, width() - kTrackWidth - 8, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     text());

    const QRectF track = switchTrack(rect());
    const double radius = kTrackHeight / 2.0;
    // Off, the track is told from the card by its edge alone: the control edge, as fields have.
    painter.setPen(isChecked() ? Qt::NoPen : QPen(Theme::color(ControlLooks::edge, this), 1));
    painter.setBrush(Theme::color(isChecked() ? IceSilver::action : IceSilver::elevated, this));
    // When off, the half-pixel inset keeps the 1-pixel edge pen inside the track's bounds.
    painter.drawRoundedRect(isChecked() ? track : track.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    const double knob = kTrackHeight - 4;
    // The knob is 14 across, inset 2 pixels: for the track at x 167, it sits at x 183 when on and
    // at x 169 when off.
    const double knobX = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    painter.setPen(isChecked() ? QPen(Theme::color(IceSilver::outline, this), 0.5)
                               : QPen(Theme::color(ControlLooks::edge, this), 1));
    painter.setBrush(Theme::color(isChecked() ? IceSilver::actionInk : IceSilver::surface, this));
    painter.drawEllipse(QRectF(knobX, track.top() + 2, knob, knob));
}

DailyGoalSettingsSection::DailyGoalSettingsSection(AppModel& model, const QString& draft,
                                                   Scheduler* scheduler, QWidget* parent)
    : QWidget(parent), model_(model) {
    if (!scheduler) {
        // `ownScheduler_` is declared before `state_`, so it is destroyed after it, and the
        // state's destructor can still cancel through it.
        ownScheduler_ = std::make_unique<TimerScheduler>();
        scheduler = ownScheduler_.get();
    }
    state_ = std::make_unique<DailyGoalSectionState>(model_, *scheduler, draft);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    switch_ = new LabelledSwitch(QStringLiteral("Daily session goal"), this);
    switch_->setToolTip(QStringLiteral("All projects count. Breaks and stopped sessions do not."));
    // Runs only for user toggles, because `refresh` sets the switch under a signal blocker.
    connect(switch_, &LabelledSwitch::toggled, this, [this](bool on) {
        state_->setEnabled(on);
        refresh();
    });
    layout->addWidget(switch_);

    details_ = new QWidget(this);
    auto* detailLayout = new QVBoxLayout(details_);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    detailLayout->setSpacing(16);
    auto* numberRow = new QHBoxLayout;
    numberRow->addWidget(
        new ThemedLabel(QStringLiteral("Sessions per day"), IceSilver::ink, TypeScale::body));
    numberRow->addStretch();
    field_ = new DailyGoalNumberField(state_->draft(), QStringLiteral("Sessions per day"), details_);
    numberRow->addWidget(field_);
    // Zero-width until `setNumberInset` widens it.
    numberInset_ = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    numberRow->addItem(numberInset_);
    detailLayout->addLayout(numberRow);
    invalidLine_ = captionLine(kErrorRed);
    markErrorLine(invalidLine_);
    detailLayout->addWidget(invalidLine_);
    auto* counts = new ThemedLabel(QStringLiteral("Completed focus sessions count toward your goal."),
                                   IceSilver::secondaryInk, TypeScale::caption);
    counts->setWordWrap(true);
    detailLayout->addWidget(counts);
    startsTomorrowLine_ = captionLine(IceSilver::secondaryInk);
    detailLayout->addWidget(startsTomorrowLine_);
    layout->addWidget(details_);

    errorLine_ = captionLine(kErrorRed);
    markErrorLine(errorLine_);
    layout->addWidget(errorLine_);

    connect(field_, &DailyGoalNumberField::edited, this, [this](const QString& text) {
        state_->setDraft(text);
        // Refreshing right after the edit shows or hides the invalid-number line as the user
        // types.
        refresh();
    });
    // Return refused is answered by the line that says why: the number's, or the store's.
    connect(field_, &DailyGoalNumberField::returnPressed, this,
            [this] { tellRefusal(state_->commit() ? invalidLine_ : errorLine_); });
    connect(field_, &DailyGoalNumberField::editingLeft, this, [this] { state_->commit(); });
    // Fired by `shown` or a change to the stored number. `setDraft` on the field announces no
    // edit, so this does not loop back into the state.
    connect(state_.get(), &DailyGoalSectionState::draftChanged, this, [this] {
        field_->setDraft(state_->draft());
        refresh();
    });
    connect(&model_, &AppModel::dailyGoalProgressChanged, this, &DailyGoalSettingsSection::refresh);
    connect(&model_, &AppModel::planningErrorChanged, this, &DailyGoalSettingsSection::refresh);
    refresh();
}

DailyGoalSettingsSection::~DailyGoalSettingsSection() = default;

void DailyGoalSettingsSection::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous shows, which come from the window system such as a restored window, keep the
    // draft; only the application's own show resets it to the stored number.
    if (!event->spontaneous())
        state_->shown();
}

void DailyGoalSettingsSection::hideEvent(QHideEvent* event) {
    // Leaving the section commits what was typed, as leaving the field does.
    state_->commit();
    QWidget::hideEvent(event);
}

void DailyGoalSettingsSection::setNumberInset(int inset) {
    // `changeSize` alone does not re-lay out the row, so the details' layout is invalidated for
    // the new inset to take effect.
    numberInset_->changeSize(inset, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    if (QLayout* layout = field_->parentWidget()->layout())
        layout->invalidate();
}

void DailyGoalSettingsSection::refresh() {
    const DailyGoalProgress& progress = model_.dailyGoalProgress();
    {
        // Blocked so that mirroring the model does not emit `toggled` and save the same state
        // again.
        const QSignalBlocker blocker(switch_);
        switch_->setChecked(progress.settings.enabled);
    }
    // While the goal is off, the field, its error line and the notes are hidden together.
    details_->setVisible(progress.settings.enabled);
    showFieldError(invalidLine_,
                   state_->draftIsValid() ? std::nullopt : std::optional<QString>(kInvalidNumber),
                   field_->lineEdit());
    showLine(startsTomorrowLine_, progress.targetStartsTomorrow()
                                      ? std::optional<QString>(QStringLiteral("Starts tomorrow."))
                                      : std::nullopt);
    showFieldError(errorLine_, model_.planningError());
}

} // namespace drevan
