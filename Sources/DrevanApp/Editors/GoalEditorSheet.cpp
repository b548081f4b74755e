/*
 * Builds a window-modal dialog that edits a goal's title, estimate and project, writing each
 * field's changes into the GoalEditorState draft as they happen. The title follows textEdited,
 * while the estimate follows textChanged so that programmatic steps count too; the picker follows
 * selectionChanged. An event filter on the estimate field turns plain Up and Down into steps by
 * GoalInput::steppedEstimate. save() hands the draft to the state; on success the dialog accepts,
 * otherwise the state's error is shown under the fields and announced.
 */
#include "DrevanApp/Editors/GoalEditorSheet.h"
#include "DrevanApp/Editors/GoalInput.h"

#include "DrevanApp/Accessibility/FieldError.h"
#include "DrevanApp/Accessibility/NumberField.h"
#include "DrevanApp/Accessibility/SheetTitle.h"
#include "DrevanApp/Editors/EditorParts.h"
#include "DrevanApp/Editors/ProjectPickerControl.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemedLabel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace drevan {

GoalEditorSheet::GoalEditorSheet(AppModel& model, const FocusGoal& goal, QWidget* parent)
    : QDialog(parent), model_(model), state_(goal) {
    setWindowModality(Qt::WindowModal);
    titleSheet(*this, QStringLiteral("Edit goal"));
    setFixedWidth(kWidth);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(18);

    layout->addWidget(
        new ThemedLabel(QStringLiteral("Edit goal"), IceSilver::ink, TypeScale::title2, QFont::Bold));

    titleField_ = new QLineEdit(state_.draft.title, this);
    titleField_->setPlaceholderText(QStringLiteral("Goal"));
    titleField_->setAccessibleName(QStringLiteral("Goal"));
    insetFieldText(titleField_);
    connect(titleField_, &QLineEdit::textEdited, this,
            [this](const QString& text) { state_.draft.title = text; });
    layout->addWidget(titleField_);

    auto* estimateRow = new QHBoxLayout;
    estimateRow->addWidget(
        new ThemedLabel(QStringLiteral("Estimated sessions"), IceSilver::ink, TypeScale::body));
    estimateRow->addStretch();
    estimateField_ = new QLineEdit(state_.draft.estimate, this);
    estimateField_->setPlaceholderText(QStringLiteral("None"));
    estimateField_->setAccessibleName(QStringLiteral("Estimated sessions"));
    // Marks the field as a number for assistive technology, with the range 1 to 99 matching
    // GoalInput's bounds.
    markNumberField(estimateField_, 1, 99);
    estimateField_->setFixedWidth(70);
    insetFieldText(estimateField_);
    // The filter lets eventFilter see Up and Down before the line edit handles them.
    estimateField_->installEventFilter(this);
    // Every change of the text is the draft's, also a number a screen reader sets or Up and Down step to.
    connect(estimateField_, &QLineEdit::textChanged, this,
            [this](const QString& text) { state_.draft.estimate = text; });
    estimateRow->addWidget(estimateField_);
    layout->addLayout(estimateRow);

    auto* projectRow = new QHBoxLayout;
    projectRow->addWidget(
        new ThemedLabel(QStringLiteral("Project (optional)"), IceSilver::ink, TypeScale::body));
    projectRow->addStretch();
    picker_ = new ProjectPickerControl(model_, QStringLiteral("None"), this);
    // This is set before the connect, so seeding cannot run the handler; the draft already holds
    // this id.
    picker_->setSelection(state_.draft.projectID);
    picker_->setMaximumWidth(200);
    connect(picker_, &ProjectPickerControl::selectionChanged, this,
            [this] { state_.draft.projectID = picker_->selection(); });
    projectRow->addWidget(picker_);
    layout->addLayout(projectRow);

    layout->addWidget(new ThemedLabel(QStringLiteral("Changes apply to future sessions."),
                                      IceSilver::secondaryInk, TypeScale::caption));

    // The error line stays hidden until a failed save gives it text.
    errorLine_ = captionLine(kEditorErrorRed);
    markErrorLine(errorLine_);
    layout->addWidget(errorLine_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    // Not auto-default, so Return goes to Save, which is the default button.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* saveButton = new QPushButton(QStringLiteral("Save"), this);
    saveButton->setDefault(true);
    connect(saveButton, &QPushButton::clicked, this, &GoalEditorSheet::save);
    buttons->addWidget(cancel);
    buttons->addWidget(saveButton);
    layout->addLayout(buttons);
}

bool GoalEditorSheet::eventFilter(QObject* watched, QEvent* event) {
    // Read as a spin button, the estimate steps as one, by the rule every estimate steps by; at the end of
    // its range the key does nothing.
    if (watched == estimateField_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Keys with any modifier other than the keypad flag, such as Shift+Up, pass through to the
        // line edit; keypad arrows count as plain.
        if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (const auto stepped =
                    GoalInput::steppedEstimate(estimateField_->text(), key->key() == Qt::Key_Up ? +1 : -1)) {
                // setText fires textChanged, so the draft follows the step; for example "5" with
                // Up becomes "6".
                estimateField_->setText(*stepped);
                tellNumberChanged(estimateField_);
            }
            // The key is consumed even when no step was possible, as with "99" and Up, so the line
            // edit never acts on it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void GoalEditorSheet::save() {
    if (state_.save(model_)) {
        accept();
        return;
    }
    // An estimate that is no number is the estimate field's error; a failed save is the sheet's.
    const bool estimateError = GoalInput::estimate(state_.draft.estimate).error.has_value();
    showFieldError(errorLine_, state_.error, estimateError ? estimateField_ : nullptr);
    tellRefusal(errorLine_);
    // adjustSize grows the dialog to make room for the error line that has just become visible.
    adjustSize();
}

} // namespace drevan
