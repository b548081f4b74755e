#include "DrevanApp/FocusPage/GoalsColumn.h"

#include "DrevanApp/Accessibility/AccessibleKinds.h"
#include "DrevanApp/Accessibility/FieldError.h"
#include "DrevanApp/Accessibility/NumberField.h"
#include "DrevanApp/Editors/EditorParts.h"
#include "DrevanApp/Editors/GoalEstimateStepper.h"
#include "DrevanApp/Editors/ProjectPickerControl.h"
#include "DrevanApp/FocusPage/FocusLayout.h"
#include "DrevanApp/FocusPage/FocusPageWidgets.h"
#include "DrevanApp/FocusPage/GoalGroup.h"
#include "DrevanApp/FocusPage/GoalRow.h"
#include "DrevanApp/FocusPage/GoalRowPresentation.h"
#include "DrevanApp/Model/AppModel.h"
#include "DrevanApp/Model/GoalChangeWords.h"
#include "DrevanApp/Theme/ControlParts.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemeLooks.h"
#include "DrevanApp/Theme/ThemedLabel.h"
#include "DrevanApp/TimerPanel/EventMonitors.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace drevan {

namespace {

QLineEdit* plainField(const QString& placeholder, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setFrame(false);
    field->setPlaceholderText(placeholder);
    field->setFont(Theme::font(TypeScale::body));
    // The box behind it draws the field's background.
    field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    return field;
}

} // namespace

GoalsColumn::GoalsColumn(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(14);
    buildHeader(column_);
    buildAddRow(column_);
    buildHeadings(column_);
    buildEmptyState(column_);

    current_ = new GoalRowList(
        14, [this](QWidget* parent) { return makeRow(GoalRowKind::current, parent); },
        [this](GoalRow& row, const FocusGoal& goal) { fillRow(row, goal, false, &lists_.current); }, this);
    column_->addWidget(current_);

    const auto group = [this](GoalRowKind kind, std::function<QString(std::int64_t)> title, bool expanded) {
        const bool carryover = kind != GoalRowKind::done;
        auto* g = new GoalGroup([this, kind](QWidget* parent) { return makeRow(kind, parent); },
                                [this, carryover](GoalRow& row, const FocusGoal& goal) {
                                    fillRow(row, goal, carryover, nullptr);
                                },
                                std::move(title), expanded, this);
        column_->addWidget(g);
        g->hide();
        return g;
    };
    done_ = group(GoalRowKind::done, doneGroupTitle, false);
    earlier_ = group(GoalRowKind::earlier, earlierGroupTitle, true);
    other_ = group(GoalRowKind::other, otherGroupTitle, false);
    column_->addStretch(1);
    // Today's list has no header of its own that takes the focus: its last row leaving hands it to the add
    // field, as each group does once its header is gone.
    current_->setFocusFallbacks(nullptr, titleField_);
    for (GoalGroup* g : {done_, earlier_, other_}) {
        g->setAddField(titleField_);
    }
    notice_ = new SpokenNotice(this);

    connect(&model_, &AppModel::goalsChanged, this, &GoalsColumn::recompute);
    connect(&model_, &AppModel::goalSessionCountsChanged, this, &GoalsColumn::recompute);
    connect(&model_, &AppModel::projectsChanged, this, &GoalsColumn::recompute);
    connect(&model_, &AppModel::preferencesChanged, this, &GoalsColumn::inputsMayHaveChanged);
    connect(&model_, &AppModel::timerStatusChanged, this, &GoalsColumn::inputsMayHaveChanged);
    connect(&model_, &AppModel::updatesChanged, this, &GoalsColumn::inputsMayHaveChanged);
    connect(&model_, &AppModel::calendarKeyChanged, this, &GoalsColumn::recompute);
    connect(&model_, &AppModel::planningErrorChanged, this, &GoalsColumn::showPlanningError);

    recompute();
    showPlanningError();
}

GoalsColumn::~GoalsColumn() = default;

void GoalsColumn::buildHeader(QVBoxLayout* column) {
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(
        new ThemedLabel(QStringLiteral("Today\u2019s goals"), IceSilver::ink, 18, QFont::Medium));
    header->addStretch(1);
    progress_ = new ThemedLabel(QString(), IceSilver::secondaryInk, TypeScale::caption);
    header->addWidget(progress_);
    more_ = new EllipsisMenuButton(this);
    more_->setAccessibleName(QStringLiteral("More goal options"));
    more_->setToolTip(QStringLiteral("More goal options"));
    moreMenu_ = new QMenu(more_);
    connect(moreMenu_->addAction(QStringLiteral("Show earlier goals")), &QAction::triggered, this,
            [this] { emit secondaryListRequested(SecondaryGoalList::earlier); });
    connect(moreMenu_->addAction(QStringLiteral("Archived goals")), &QAction::triggered, this,
            [this] { emit secondaryListRequested(SecondaryGoalList::archived); });
    more_->setMenu(moreMenu_);
    header->addWidget(more_);
    column->addLayout(header);
}

void GoalsColumn::buildAddRow(QVBoxLayout* column) {
    auto* stack = new QVBoxLayout;
    stack->setSpacing(8);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);

    auto* titleBox = new FieldBox(ControlLooks::fieldTextInset, this);
    titleBox->setMinimumWidth(95);
    titleField_ = plainField(QStringLiteral("Add a goal\u2026"), titleBox);
    // Its placeholder is all that says what it is for; a screen reader hears it as the field's name, also
    // once a title is typed and the placeholder no longer shows.
    titleField_->setAccessibleName(titleField_->placeholderText());
    titleBox->contentLayout()->addWidget(titleField_);
    row->addWidget(titleBox, 1);

    auto* projectBox = new FieldBox(8, this);
    projectBox->setFixedWidth(104);
    picker_ = new ProjectPickerControl(model_, QStringLiteral("Project"), projectBox);
    projectBox->contentLayout()->addWidget(picker_);
    row->addWidget(projectBox);

    auto* estimateBox = new FieldBox(8, this);
    estimateBox->contentLayout()->addWidget(
        new ThemedLabel(QStringLiteral("Est."), IceSilver::secondaryInk, TypeScale::caption));
    estimateField_ = plainField(QStringLiteral("\u2014"), estimateBox);
    fitWidthToText(estimateField_, 23, 44);
    estimateField_->setAlignment(Qt::AlignCenter);
    estimateField_->setAccessibleName(QStringLiteral("Estimated sessions, optional"));
    markNumberField(estimateField_, 1, 99);
    estimateField_->setText(draft_.estimate);
    estimateBox->contentLayout()->addWidget(estimateField_);
    stepper_ = new GoalEstimateStepper(estimateBox);
    stepper_->setText(draft_.estimate);
    estimateBox->contentLayout()->addWidget(stepper_);
    row->addWidget(estimateBox);

    add_ = new AddGoalButton(this);
    add_->setAccessibleName(QStringLiteral("Add goal"));
    add_->setToolTip(QStringLiteral("Add goal"));
    row->addWidget(add_);
    stack->addLayout(row);

    stack->addWidget(new ThemedLabel(QStringLiteral("Enter to add \u00b7 Project optional"),
                                     IceSilver::secondaryInk, TypeScale::caption));
    inputError_ = captionLine(kEditorErrorRed);
    markErrorLine(inputError_);
    stack->addWidget(inputError_);
    planningError_ = captionLine(kEditorErrorRed);
    markErrorLine(planningError_);
    stack->addWidget(planningError_);
    column->addLayout(stack);

    connect(titleField_, &QLineEdit::textChanged, this, &GoalsColumn::syncDraft);
    connect(estimateField_, &QLineEdit::textChanged, this, [this](const QString& text) {
        stepper_->setText(text);
        syncDraft();
    });
    connect(stepper_, &GoalEstimateStepper::textStepped, estimateField_, &QLineEdit::setText);
    new EstimateArrowKeys(
        estimateField_, [this] { return estimateField_->text(); },
        [this](const QString& text) {
            estimateField_->setText(text);
            tellNumberChanged(estimateField_);
        });
    connect(picker_, &ProjectPickerControl::selectionChanged, this, &GoalsColumn::syncDraft);
    connect(titleField_, &QLineEdit::returnPressed, this, &GoalsColumn::addGoal);
    connect(estimateField_, &QLineEdit::returnPressed, this, &GoalsColumn::addGoal);
    connect(add_, &QAbstractButton::clicked, this, &GoalsColumn::addGoal);
    syncDraft();
}

void GoalsColumn::buildHeadings(QVBoxLayout* column) {
    headings_ = new QWidget(this);
    auto* line = new QHBoxLayout(headings_);
    line->setContentsMargins(GoalRow::kHorizontalPadding, 10, GoalRow::kHorizontalPadding, 0);
    line->setSpacing(10);
    line->addWidget(new ThemedLabel(QStringLiteral("Goal"), IceSilver::secondaryInk, TypeScale::caption), 0,
                    Qt::AlignBottom);
    line->addStretch(1);
    auto* sessions = new QWidget(headings_);
    sessions->setFixedWidth(GoalRow::kCountWidth);
    auto* stack = new QVBoxLayout(sessions);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(2);
    for (const auto& [text, size] : {std::pair{QStringLiteral("Sessions"), TypeScale::caption},
                                     std::pair{QStringLiteral("Completed / estimated"), 10}}) {
        auto* label = new ThemedLabel(text, IceSilver::secondaryInk, size);
        label->setAlignment(Qt::AlignRight);
        stack->addWidget(label);
    }
    line->addWidget(sessions);
    // A spacer would take no spacing before it: an empty column as wide as the rows' status keeps the
    // same gap as the rows, so the headings end where the counts end.
    auto* status = new QWidget(headings_);
    status->setFixedWidth(GoalRow::kStatusWidth);
    line->addWidget(status);
    column->addWidget(headings_);
}

void GoalsColumn::buildEmptyState(QVBoxLayout* column) {
    emptyState_ = new QWidget(this);
    auto* stack = new QVBoxLayout(emptyState_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    stack->addStretch(1);
    auto* title = new ThemedLabel(QStringLiteral("Make room for what matters."), IceSilver::ink,
                                  TypeScale::callout, QFont::Medium);
    auto* detail = new ThemedLabel(QStringLiteral("Add a goal, or start focusing without one."),
                                   IceSilver::secondaryInk, TypeScale::callout);
    for (ThemedLabel* label : {title, detail}) {
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        stack->addWidget(label);
    }
    stack->addStretch(1);
    emptyState_->setMinimumHeight(static_cast<int>(emptyStateHeight(kFocusNarrowColumnHeight)));
    column->addWidget(emptyState_);
}

void GoalsColumn::setAvailableHeight(double height) {
    emptyState_->setMinimumHeight(static_cast<int>(emptyStateHeight(height)));
}

void GoalsColumn::setPadding(int padding) {
    // "Add goal"'s ring goes around the button at the column's edge: with no padding (the narrow page) the
    // column keeps room for it at its sides, or the ring's outer side would be cut off where the page
    // scrolls.
    const int side = std::max(padding, kFocusRingOutset);
    column_->setContentsMargins(side, padding, side, padding);
}

const std::vector<GoalRow*>& GoalsColumn::currentRows() const {
    return current_->rows();
}

QLabel* GoalsColumn::progressLabel() const {
    return progress_;
}

QLabel* GoalsColumn::inputErrorLabel() const {
    return inputError_;
}

QLabel* GoalsColumn::planningErrorLabel() const {
    return planningError_;
}

QAbstractButton* GoalsColumn::addButton() const {
    return add_;
}

GoalsColumn::Inputs GoalsColumn::readInputs() const {
    Inputs inputs;
    inputs.running = model_.timerStatus().isRunning();
    const auto phase = model_.phase();
    inputs.focusPhase = phase && *phase == PresentedTimerPhase::focus;
    if (const auto active = model_.activeGoal()) {
        inputs.activeGoalID = active->id;
    }
    if (const auto selected = model_.selectedGoal()) {
        inputs.selectedGoalID = selected->id;
    }
    inputs.gateHeld = model_.updates().holdsGate();
    return inputs;
}

void GoalsColumn::inputsMayHaveChanged() {
    // The status changes every second while a run counts down; only a change the rows show counts.
    if (readInputs() != inputs_) {
        recompute();
    }
}

void GoalsColumn::setRunControl(std::function<QWidget*()> control) {
    runControl_ = std::move(control);
}

void GoalsColumn::recompute() {
    if (holdingRows_)
        return;
    const bool wasRunning = inputs_.running;
    inputs_ = readInputs();
    // Before the rows change: the control holding the focus is still there to hand it on.
    if (inputs_.running && !wasRunning)
        handFocusToRun();
    lists_ = goalLists(model_.goals(), inputs_.activeGoalID, model_.now(), model_.timeZone());

    const std::optional<QString> progress = goalProgressText(lists_);
    progress_->setVisible(progress.has_value());
    progress_->setText(progress.value_or(QString()));
    const bool hasToday = !lists_.current.empty() || !lists_.done.empty();
    headings_->setVisible(hasToday);
    emptyState_->setVisible(!hasToday);

    // The rows first, then the groups shown or hidden: a row leaving a group hands the focus on while the
    // group still shows (hiding it first would leave the focus to Qt, which moves it to the other pane).
    current_->setGoals(lists_.current);
    done_->setGoals(lists_.done);
    done_->setVisible(!lists_.done.empty());
    earlier_->setGoals(lists_.earlier);
    earlier_->setVisible(!lists_.earlier.empty());
    other_->setGoals(lists_.other);
    if (lists_.other.empty()) {
        // The group forgets that it was open once it is gone.
        other_->setExpanded(false);
    }
    other_->setVisible(!lists_.other.empty());

    // A drag whose row went away (its goal finished or moved elsewhere) never sees its release.
    if (dragged_ && !current_->row(*dragged_)) {
        dragged_.reset();
    }
    if (dropTarget_ && !current_->row(*dropTarget_)) {
        dropTarget_.reset();
    }
}

GoalRow* GoalsColumn::makeRow(GoalRowKind kind, QWidget* parent) {
    auto* row = new GoalRow(model_, kind, parent);
    connect(row, &GoalRow::editRequested, this, &GoalsColumn::editRequested);
    connect(row, &GoalRow::doneChangeRequested, this, &GoalsColumn::setGoalDone);
    if (kind == GoalRowKind::current) {
        connect(row, &GoalRow::handleDragged, this, &GoalsColumn::dragMoved);
        connect(row, &GoalRow::handleDropped, this, &GoalsColumn::dropped);
        connect(row, &GoalRow::moveUpRequested, this, [this](const UUID& id) { moveNeighbour(id, -1); });
        connect(row, &GoalRow::moveDownRequested, this, [this](const UUID& id) { moveNeighbour(id, +1); });
    }
    return row;
}

void GoalsColumn::fillRow(GoalRow& row, const FocusGoal& goal, bool carryover,
                          const std::vector<FocusGoal>* current) {
    GoalRowContext context;
    context.carryover = carryover;
    context.timerRunning = inputs_.running;
    context.focusPhase = inputs_.focusPhase;
    context.activeGoalID = inputs_.activeGoalID;
    context.selectedGoalID = inputs_.selectedGoalID;
    context.updateGateHeld = inputs_.gateHeld;
    if (current) {
        context.canMoveUp = neighbor(*current, goal.id, -1).has_value();
        context.canMoveDown = neighbor(*current, goal.id, +1).has_value();
    }
    const auto& counts = model_.goalSessionCounts();
    const auto count = counts.find(goal.id);
    std::optional<FocusProject> project;
    if (goal.projectID) {
        const auto& projects = model_.projects();
        const auto found = std::find_if(projects.begin(), projects.end(),
                                        [&goal](const FocusProject& p) { return p.id == *goal.projectID; });
        if (found != projects.end()) {
            project = *found;
        }
    }
    row.setGoal(goal, goalRowPresentation(goal, count == counts.end() ? 0 : count->second, context), project);
    row.setDropTarget(dropTarget_ && *dropTarget_ == goal.id && (!dragged_ || *dragged_ != goal.id));
}

void GoalsColumn::handFocusToRun() {
    // A run takes away every row's "Start" and turns its title into text. The keyboard on one of them goes to
    // the run's own control, where the next Space stops what Space started; left to Qt, it went to the
    // status text that takes the place of "Start", a label that Tab leaves for the end of the window.
    QWidget* focused = window()->focusWidget();
    if (!focused || !isAncestorOf(focused))
        return;
    GoalRow* row = nullptr;
    for (QWidget* w = focused->parentWidget(); w && w != this && !row; w = w->parentWidget())
        row = qobject_cast<GoalRow*>(w);
    if (!row || (focused != row->startButton() && focused != row->titleButton()))
        return;
    QWidget* target = runControl_ ? runControl_() : nullptr;
    if (!target)
        target = row->checkbox();
    // Where another window of the app holds the keyboard (the tray's panel over this one, which stays Qt's
    // active window), any move of the focus here is told as if the keyboard were here, Qt's own too: the
    // focus is let go, and Tab here starts from the top. An inactive window takes it quietly.
    if (QApplication::focusWidget() == focused || !focused->isActiveWindow())
        target->setFocus(Qt::OtherFocusReason);
    else
        focused->clearFocus();
}

void GoalsColumn::showPlanningError() {
    // A change of a goal that failed is told as it fails, by the notice: the line does not tell it again.
    if (holdingRows_)
        showToldFieldError(planningError_, model_.planningError());
    else
        showFieldError(planningError_, model_.planningError());
}

void GoalsColumn::setGoalDone(const FocusGoal& goal, bool done) {
    // The rows stay as they are until what came of the change is told, with the focus still on the row: a
    // row leaving its list then hands the focus on. A goal is told done only once it is stored done; a
    // change that failed tells the error the page shows, and the row shows the goal as it still is.
    holdingRows_ = true;
    const bool stored = model_.setGoalDone(goal, done);
    holdingRows_ = false;
    if (!stored) {
        if (const std::optional<QString> error = model_.planningError())
            notice_->tell(*error);
    } else if (done) {
        notice_->tell(goalDoneNotice(QString::fromStdString(goal.title)));
    }
    recompute();
}

void GoalsColumn::syncDraft() {
    draft_.title = titleField_->text();
    draft_.estimate = estimateField_->text();
    draft_.projectID = picker_->selection();
    add_->setEnabled(canAddGoal(draft_));
}

void GoalsColumn::addGoal() {
    syncDraft();
    const QString title = draft_.title;
    bool asked = false;
    if (drevan::addGoal(draft_, [this, &asked](const GoalCreation& creation) {
            asked = true;
            return model_.createGoal(creation.title, creation.estimate, creation.projectID, false);
        })) {
        notice_->tell(goalAddedNotice(title));
    }
    if (titleField_->text() != draft_.title) {
        titleField_->setText(draft_.title);
    }
    // The add row's error is always its estimate's.
    showFieldError(inputError_, draft_.inputError, estimateField_);
    // Refused by the store, the key is answered by the store's message; else by the estimate's.
    tellRefusal(asked ? planningError_ : inputError_);
}

void GoalsColumn::startAfresh() {
    const AddGoalDraft fresh;
    // Set only where they differ: a field set to what it holds is still told to a screen reader as changed.
    if (titleField_->text() != fresh.title)
        titleField_->setText(fresh.title);
    if (estimateField_->text() != fresh.estimate)
        estimateField_->setText(fresh.estimate);
    picker_->setSelection(fresh.projectID);
    syncDraft();
    draft_.inputError.reset();
    // Nothing to tell: the error goes with the visit it belonged to.
    showToldFieldError(inputError_, std::nullopt, estimateField_);
    done_->setExpanded(false);
    earlier_->setExpanded(true);
    other_->setExpanded(false);
    current_->letTabReachTheFirstRow();
    earlier_->rows()->letTabReachTheFirstRow();
}

GoalRowFrames GoalsColumn::rowFrames() const {
    GoalRowFrames frames;
    for (GoalRow* row : current_->rows()) {
        frames.emplace_back(row->goal().id, QRectF(QRect(row->mapTo(this, QPoint(0, 0)), row->size())));
    }
    return frames;
}

void GoalsColumn::setDropTarget(std::optional<UUID> target) {
    dropTarget_ = std::move(target);
    for (GoalRow* row : current_->rows()) {
        // The row under its own dragged handle is never outlined.
        row->setDropTarget(dropTarget_ && *dropTarget_ == row->goal().id &&
                           (!dragged_ || *dragged_ != row->goal().id));
    }
}

void GoalsColumn::dragMoved(const UUID& goal, QPoint globalPosition) {
    dragged_ = goal;
    setDropTarget(goalReorderTarget(QPointF(mapFromGlobal(globalPosition)), rowFrames()));
}

void GoalsColumn::dropped(const UUID& goal, QPoint globalPosition) {
    // Worked out again at the drop: the last target seen while moving is not used.
    const std::optional<GoalMove> move =
        goalDropMove(goal, QPointF(mapFromGlobal(globalPosition)), rowFrames(), lists_.current);
    dragged_.reset();
    setDropTarget(std::nullopt);
    if (move) {
        model_.moveGoal(move->id, move->relativeTo, move->after);
    }
}

void GoalsColumn::moveNeighbour(const UUID& goal, int offset) {
    const std::optional<GoalMove> move =
        offset < 0 ? moveUp(lists_.current, goal) : moveDown(lists_.current, goal);
    // The focus stays on the row, which moves with its goal: only the notice says where it went, by the
    // list as it now stands. A move that failed is told by the error line.
    if (move && model_.moveGoal(move->id, move->relativeTo, move->after)) {
        const auto words = goalMovedNotice(lists_.current, goal,
                                           offset < 0 ? GoalMoveDirection::up : GoalMoveDirection::down);
        if (words)
            notice_->tell(*words);
    }
}

} // namespace drevan
