/*
 * Builds the first-run daily-goal page and keeps it in step with the field's text and the model.
 * The constructor lays out the mark, headline, number row, detail and two error lines in a
 * scrolled column with the buttons below it. It then wires field edits and the model's settings
 * and planning-error signals to `refresh`, which recomputes the unit, detail, error lines and
 * whether "Set goal" is enabled from the field's current text. `skip` and `setGoal` hand the
 * saving to the DailyGoalOnboarding functions, and a refused save or a refused Return is answered
 * through `tellRefusal` on the line that explains it.
 */
#include "DrevanApp/Editors/DailyGoalOnboardingView.h"

#include "DrevanApp/Accessibility/FieldError.h"
#include "DrevanApp/Accessibility/KeyboardActivation.h"
#include "DrevanApp/Editors/DailyGoalNumber.h"
#include "DrevanApp/Editors/DailyGoalNumberField.h"
#include "DrevanApp/Editors/DailyGoalSectionState.h"
#include "DrevanApp/Editors/EditorParts.h"
#include "DrevanApp/Model/AppModel.h"
#include "DrevanApp/Theme/ContentScroller.h"
#include "DrevanApp/Theme/FocusBracketMark.h"
#include "DrevanApp/Theme/IceSilver.h"
#include "DrevanApp/Theme/PrimaryButton.h"
#include "DrevanApp/Theme/SecondaryButton.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemedLabel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>

namespace drevan {

namespace {

// Full side of the square mark; `shrinkFirst` is given this and half of it (62 and 31) as the
// sizes it may resize the mark between.
constexpr int kMarkSize = 62;
constexpr int kHeadlinePixelSize = 30;

} // namespace

DailyGoalOnboardingView::DailyGoalOnboardingView(AppModel& model, const QString& draft, QWidget* parent)
    : QWidget(parent), model_(model) {
    // On a low screen the mark gives way first; then the text scrolls, and the buttons stay in view.
    const ScrolledColumn column = makeScrolledColumn(this, QMargins(42, 42, 42, 42), 24);
    QBoxLayout* layout = column.body;
    layout->addStretch();

    auto* mark = new FocusBracketMark(3, this);
    mark->setFixedSize(kMarkSize, kMarkSize);
    layout->addWidget(mark, 0, Qt::AlignHCenter);
    // Width and height get the same size in the callback, so the mark stays square while it
    // shrinks.
    shrinkFirst(column, {kMarkSize, kMarkSize / 2}, [mark](int size) { mark->setFixedSize(size, size); });

    auto* headline = new ThemedLabel(QStringLiteral("Set your daily goal"), IceSilver::ink,
                                     kHeadlinePixelSize, QFont::DemiBold);
    headline->setAlignment(Qt::AlignCenter);
    layout->addWidget(headline, 0, Qt::AlignHCenter);

    auto* numberRow = new QHBoxLayout;
    numberRow->setSpacing(12);
    numberRow->addStretch();
    // The field starts from the caller's draft. `refresh` reads its text back each time, so the
    // view keeps no copy of the number.
    field_ = new DailyGoalNumberField(draft, QStringLiteral("Sessions per day"), this);
    numberRow->addWidget(field_);
    // Empty until `refresh` fills it from `sessionsPerDayText` of the current text.
    unit_ = new ThemedLabel(QString(), IceSilver::secondaryInk, TypeScale::body);
    numberRow->addWidget(unit_);
    numberRow->addStretch();
    layout->addLayout(numberRow);

    detail_ = new ThemedLabel(QString(), IceSilver::secondaryInk, TypeScale::callout);
    detail_->setAlignment(Qt::AlignCenter);
    detail_->setWordWrap(true);
    layout->addWidget(detail_);
    // In the detail's place while the number is not one: the field's error, heard as it shows and read with
    // the field, as every field's error is.
    invalidLine_ = captionLine(kErrorRed);
    invalidLine_->setAlignment(Qt::AlignCenter);
    markErrorLine(invalidLine_);
    layout->addWidget(invalidLine_);

    // Carries the model's planning error. It is set independently of the number's validity, so it
    // and the invalid-number line can show together.
    errorLine_ = captionLine(kErrorRed);
    markErrorLine(errorLine_);
    errorLine_->setAlignment(Qt::AlignCenter);
    layout->addWidget(errorLine_);

    layout->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    skip_ = new SecondaryButton(QStringLiteral("Skip for now"), 12, this);
    setGoal_ = new PrimaryButton(QStringLiteral("Set goal"), this);
    // Both buttons expand with stretch 1, so they share the row's width equally.
    for (QWidget* button : {static_cast<QWidget*>(skip_), static_cast<QWidget*>(setGoal_)}) {
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buttons->addWidget(button, 1, Qt::AlignVCenter);
    }
    column.buttons->addLayout(buttons);
    // The field, moved into the scrolled body, comes before the buttons for Tab as it does on screen.
    setTabOrder(field_, skip_);
    setTabOrder(skip_, setGoal_);

    connect(skip_, &SecondaryButton::clicked, this, &DailyGoalOnboardingView::skip);
    connect(setGoal_, &PrimaryButton::clicked, this, &DailyGoalOnboardingView::setGoal);
    connect(field_, &DailyGoalNumberField::edited, this, &DailyGoalOnboardingView::refresh);
    connect(&model_, &AppModel::settingsChanged, this, &DailyGoalOnboardingView::refresh);
    connect(&model_, &AppModel::planningErrorChanged, this, &DailyGoalOnboardingView::refresh);
    // The labels and the button's enabled state match the initial draft before the view is first
    // shown.
    refresh();
}

QString DailyGoalOnboardingView::unitText() const {
    return unit_->text();
}

QString DailyGoalOnboardingView::detailText() const {
    // Reports whichever line stands in the detail's place: the invalid-number error while it is
    // visible within the view (whether or not the view itself is shown), otherwise the time
    // equivalent.
    return invalidLine_->isVisibleTo(this) ? invalidLine_->text() : detail_->text();
}

void DailyGoalOnboardingView::skip() {
    DailyGoalOnboarding::skip(model_);
}

void DailyGoalOnboardingView::setGoal() {
    // An invalid draft does nothing here. A valid draft the store refuses is announced on
    // `errorLine_`, whose text `refresh` takes from the model's planning error.
    if (field_->validValue() && !DailyGoalOnboarding::setGoal(model_, field_->draft()))
        tellRefusal(errorLine_);
}

void DailyGoalOnboardingView::keyPressEvent(QKeyEvent* event) {
    // Only from the number field or the step itself: a focused button takes Return as its own press.
    if (isPlainReturn(*event)) {
        // `refresh` enables the button exactly when the text is a valid number, so this picks
        // between saving and announcing why not.
        if (setGoal_->isEnabled())
            setGoal();
        else
            tellRefusal(invalidLine_);
        // Accepted, so a handled Return does not travel on to the parent widgets.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// For the text "3", the unit comes from `sessionsPerDayText("3")`, the detail from
// `timeEquivalent(3, focusDurationSeconds)`, the invalid line gets no message, and the button is
// enabled. For "0" or "abc", the detail hides, the error message is passed, and the button is
// disabled.
void DailyGoalOnboardingView::refresh() {
    const QString draft = field_->draft();
    const std::optional<std::int64_t> number = DailyGoalNumber::value(draft);
    unit_->setText(sessionsPerDayText(draft));
    // The detail text is only rewritten for a valid number; for an invalid one the old text stays
    // but is hidden by the next line.
    if (number)
        detail_->setText(timeEquivalent(*number, model_.settings().focusDurationSeconds));
    detail_->setVisible(number.has_value());
    showFieldError(invalidLine_,
                   number ? std::nullopt
                          : std::optional<QString>(QStringLiteral("Enter a whole number from 1 to 99.")),
                   field_->lineEdit());
    showFieldError(errorLine_, model_.planningError());
    setGoal_->setEnabled(number.has_value());
}

} // namespace drevan
