#include "DrevanApp/Editors/GoalEditorSheet.h"
#include "DrevanApp/Editors/GoalInput.h"

#include "DrevanApp/Editors/EditorParts.h"
#include "DrevanApp/Editors/ProjectPickerControl.h"
#include "DrevanApp/Theme/FieldError.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemedLabel.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace drevan {

GoalEditorSheet::GoalEditorSheet(AppModel& model, const FocusGoal& goal, QWidget* parent)
    : QDialog(parent), model_(model), state_(goal) {
    setWindowModality(Qt::WindowModal);
    setWindowTitle(QStringLiteral("Edit goal"));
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
    estimateField_->setFixedWidth(70);
    insetFieldText(estimateField_);
    connect(estimateField_, &QLineEdit::textEdited, this,
            [this](const QString& text) { state_.draft.estimate = text; });
    estimateRow->addWidget(estimateField_);
    layout->addLayout(estimateRow);

    auto* projectRow = new QHBoxLayout;
    projectRow->addWidget(
        new ThemedLabel(QStringLiteral("Project (optional)"), IceSilver::ink, TypeScale::body));
    projectRow->addStretch();
    picker_ = new ProjectPickerControl(model_, QStringLiteral("None"), this);
    picker_->setSelection(state_.draft.projectID);
    picker_->setMaximumWidth(200);
    connect(picker_, &ProjectPickerControl::selectionChanged, this,
            [this] { state_.draft.projectID = picker_->selection(); });
    projectRow->addWidget(picker_);
    layout->addLayout(projectRow);

    layout->addWidget(new ThemedLabel(QStringLiteral("Changes apply to future sessions."),
                                      IceSilver::secondaryInk, TypeScale::caption));

    errorLine_ = captionLine(kEditorErrorRed);
    markErrorLine(errorLine_);
    layout->addWidget(errorLine_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* saveButton = new QPushButton(QStringLiteral("Save"), this);
    saveButton->setDefault(true);
    connect(saveButton, &QPushButton::clicked, this, &GoalEditorSheet::save);
    buttons->addWidget(cancel);
    buttons->addWidget(saveButton);
    layout->addLayout(buttons);
}

void GoalEditorSheet::save() {
    if (state_.save(model_)) {
        accept();
        return;
    }
    // An estimate that is no number is the estimate field's error; a failed save is the sheet's.
    const bool estimateError = GoalInput::estimate(state_.draft.estimate).error.has_value();
    showFieldError(errorLine_, state_.error, estimateError ? estimateField_ : nullptr);
    adjustSize();
}

} // namespace drevan
