/*
 * Keeps the quick-start panel's draft and turns its actions into model writes. Each setter emits
 * its own signal and `changed` only on a real change, and chooser rows are built lazily into
 * `options_`, dropped whenever the editor, the query or the model's goals or projects change.
 * `begin` opens an editor only after the open one commits or saves; if that fails, the old editor
 * stays with its error. Leaving the goal chooser for another editor parks its text and estimate,
 * which `cancel` later brings back. Model refusals come back as `error_` and `refused`, and the
 * free functions at the end map a pane's Escape, leaving and deactivation onto these operations.
 */
#include "DrevanApp/TimerPanel/PopoverComposer.h"

#include "DrevanApp/Editors/GoalInput.h"
#include "DrevanApp/Editors/ProjectManagerState.h"
#include "DrevanApp/Model/AppModel.h"

namespace drevan {
namespace {

QString qText(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// Linear search by id; no id or no match gives null, archived projects included. The pointer
// points into `projects` and holds only while that vector is unchanged.
const FocusProject* projectWithID(const std::vector<FocusProject>& projects, const std::optional<UUID>& id) {
    if (!id) {
        return nullptr;
    }
    for (const auto& project : projects) {
        if (project.id == *id) {
            return &project;
        }
    }
    return nullptr;
}

} // namespace

// The trailing return covers a `kind` outside the four enumerators.
QString PopoverComposer::Option::id() const {
    switch (kind) {
    case Kind::goal:
        return QString::fromStdString(goal.id.uppercased());
    case Kind::project:
        return QString::fromStdString(project.id.uppercased());
    case Kind::none:
        return QStringLiteral("none");
    case Kind::create:
        return QStringLiteral("create");
    }
    return {};
}

// For `create` the trimmed query sits in curly quotes: " Garden " gives "Create “Garden”".
QString PopoverComposer::Option::text(const QString& query) const {
    switch (kind) {
    case Kind::goal:
        return QString::fromStdString(goal.title);
    case Kind::project:
        return QString::fromStdString(project.name);
    case Kind::none:
        return QStringLiteral("None");
    case Kind::create:
        return QStringLiteral("Create “") + query.trimmed() + QStringLiteral("”");
    }
    return {};
}

// Folded titles are dropped before the rows, since `computeOptions` reads them. Preferences change
// no row, only `project()` through the standalone project, so a bare `changed` is enough.
PopoverComposer::PopoverComposer(AppModel& model, QObject* parent) : QObject(parent), model_(model) {
    connect(&model_, &AppModel::goalsChanged, this, [this] {
        foldedTitles_.reset();
        invalidateOptions();
    });
    connect(&model_, &AppModel::projectsChanged, this, &PopoverComposer::invalidateOptions);
    connect(&model_, &AppModel::preferencesChanged, this, &PopoverComposer::changed);
}

PopoverComposer::~PopoverComposer() = default;

bool PopoverComposer::running() const {
    return model_.timerStatus().isRunning();
}

// ---- Published state ----

void PopoverComposer::setEditor(OpenEditor editor) {
    if (editor_ == editor) {
        return;
    }
    editor_ = editor;
    emit editorChanged();
    // The rows depend on which chooser is open.
    invalidateOptions();
}

void PopoverComposer::setQuery(const QString& query) {
    // Highlight and error are reset before the equality test, so even retyping the same text
    // returns the highlight to the first row and clears the error.
    setHighlighted(0);
    setError(std::nullopt);
    if (query_ == query) {
        return;
    }
    query_ = query;
    emit queryChanged();
    invalidateOptions();
}

void PopoverComposer::setMinutes(const QString& minutes) {
    if (minutes_ == minutes) {
        return;
    }
    minutes_ = minutes;
    emit minutesChanged();
    emit changed();
}

void PopoverComposer::setEstimate(const QString& estimate) {
    if (estimate_ == estimate) {
        return;
    }
    estimate_ = estimate;
    emit estimateChanged();
    emit changed();
}

void PopoverComposer::setColor(ProjectColor color) {
    if (color_ == color) {
        return;
    }
    color_ = color;
    emit colorChanged();
    emit changed();
}

void PopoverComposer::setHighlighted(int index) {
    if (highlighted_ == index) {
        return;
    }
    highlighted_ = index;
    emit highlightedChanged();
    emit changed();
}

void PopoverComposer::setError(std::optional<QString> error) {
    // Every error set is an action's refusal: one refused again as before changes nothing shown, yet is news.
    const bool refusal = error.has_value();
    if (error_ != error) {
        error_ = std::move(error);
        emit errorChanged();
        emit changed();
    }
    // Emitted even when the error text is unchanged, so a second identical refusal is still
    // signalled.
    if (refusal)
        emit refused();
}

void PopoverComposer::setSuspendedGoal(std::optional<GoalDraft> draft) {
    if (suspendedGoal_ == draft) {
        return;
    }
    suspendedGoal_ = std::move(draft);
    emit suspendedGoalChanged();
    emit changed();
}

// Nothing is recomputed here; the next `options()` rebuilds the rows.
void PopoverComposer::invalidateOptions() {
    options_.reset();
    emit optionsChanged();
    emit changed();
}

// ---- Derived ----

const std::vector<QString>& PopoverComposer::foldedGoalTitles() const {
    // Index-aligned with `model_.goals()`; this holds only because `goalsChanged` resets the
    // cache.
    if (!foldedTitles_) {
        std::vector<QString> titles;
        titles.reserve(model_.goals().size());
        for (const auto& goal : model_.goals()) {
            titles.push_back(qText(goal.title).toCaseFolded());
        }
        foldedTitles_ = std::move(titles);
    }
    return *foldedTitles_;
}

// The goal chooser lists "None" on an empty query, open goals whose folded title contains the
// folded query, and "Create" whenever a query is typed. The project chooser offers "Create" only
// when no unarchived name equals the query. With "Garden" and "Gardening" and query "garden" it
// shows both, with no "Create". Other editors get no rows.
std::vector<PopoverComposer::Option> PopoverComposer::computeOptions() const {
    std::vector<Option> rows;
    const QString q = query_.trimmed();
    const QString folded = q.toCaseFolded();
    if (editor_ == Editor::goal) {
        if (q.isEmpty()) {
            rows.push_back(Option::none());
        }
        const auto& goals = model_.goals();
        const auto& titles = foldedGoalTitles();
        for (std::size_t i = 0; i < goals.size(); ++i) {
            const auto& goal = goals[i];
            if (goal.isDone() || goal.isArchived() || (!q.isEmpty() && !titles[i].contains(folded))) {
                continue;
            }
            rows.push_back({Option::Kind::goal, goal, {}});
        }
        if (!q.isEmpty()) {
            rows.push_back(Option::create());
        }
    } else if (editor_ == Editor::project) {
        if (q.isEmpty()) {
            rows.push_back(Option::none());
        }
        bool exactName = false;
        for (const auto& project : model_.projects()) {
            if (project.isArchived()) {
                continue;
            }
            const QString name = qText(project.name);
            if (!q.isEmpty() && !name.toCaseFolded().contains(folded)) {
                continue;
            }
            // Archived projects were skipped above, so an archived project of the same name does
            // not hide "Create".
            exactName = exactName || name.compare(q, Qt::CaseInsensitive) == 0;
            rows.push_back({Option::Kind::project, {}, project});
        }
        if (!q.isEmpty() && !exactName) {
            rows.push_back(Option::create());
        }
    }
    return rows;
}

const std::vector<PopoverComposer::Option>& PopoverComposer::options() const {
    if (!options_) {
        options_ = computeOptions();
    }
    return *options_;
}

// `computeOptions` only ever appends "Create" last, so checking the back row is enough.
bool PopoverComposer::showsCreation() const {
    const auto& rows = options();
    return !rows.empty() && rows.back().kind == Option::Kind::create;
}

bool PopoverComposer::creatingGoal() const {
    if (editor_ != Editor::goal) {
        return false;
    }
    const auto& rows = options();
    // `highlighted_` is range-checked because it can outlive a shorter list of rows.
    return highlighted_ >= 0 && std::size_t(highlighted_) < rows.size() &&
           rows[std::size_t(highlighted_)].kind == Option::Kind::create;
}

// With no editor open, starting is allowed. The duration editor allows it only with no parked goal
// and parseable minutes; every other editor blocks it.
bool PopoverComposer::canStart() const {
    if (!editor_) {
        return true;
    }
    return editor_ == Editor::duration && !suspendedGoal_ && validMinutes(minutes_).has_value();
}

std::optional<QString> PopoverComposer::goalLabel() const {
    // A parked draft's typed text wins over the selected goal; an empty one falls back to it.
    if (suspendedGoal_ && !suspendedGoal_->query.isEmpty()) {
        return suspendedGoal_->query;
    }
    if (const auto goal = model_.selectedGoal()) {
        return qText(goal->title);
    }
    return std::nullopt;
}

std::optional<FocusProject> PopoverComposer::project() const {
    std::optional<UUID> id;
    // While the goal chooser is open or its draft parked, the project picked for the new goal
    // decides. Otherwise it is the selected goal's project, then the standalone preference. An id
    // with no project gives none.
    if (editor_ == Editor::goal || suspendedGoal_) {
        id = goalProjectID_;
    } else if (const auto goal = model_.selectedGoal()) {
        id = goal->projectID;
    } else {
        id = model_.preferences().standaloneProjectID;
    }
    if (const auto* project = projectWithID(model_.projects(), id)) {
        return *project;
    }
    return std::nullopt;
}

// ---- Operations ----

void PopoverComposer::begin(Editor next) {
    // Nothing opens while a session runs.
    if (running()) {
        return;
    }
    // Asking to edit while the matching chooser is open first closes that chooser, and for goals
    // drops any parked draft.
    if (next == Editor::editGoal && editor_ == Editor::goal) {
        setEditor(std::nullopt);
        setSuspendedGoal(std::nullopt);
    } else if (next == Editor::editProject && editor_ == Editor::project) {
        setEditor(std::nullopt);
    }
    // An open goal edit, or a sole "Create" row (the query matches no goal), is committed first.
    // On failure the current editor stays with its error.
    if (editor_ == Editor::editGoal) {
        if (!commitGoalEditing()) {
            return;
        }
    } else if (creatingGoal() && options().size() == 1) {
        if (!commitGoalEditing()) {
            return;
        }
    }
    // Editing a goal needs a selected goal and no parked draft; this also guards the dereference
    // below.
    if (next == Editor::editGoal && (!model_.selectedGoal() || suspendedGoal_)) {
        return;
    }
    // Asking for the goal chooser while its draft is parked restores that draft instead of opening
    // a fresh one.
    if (next == Editor::goal && suspendedGoal_) {
        cancel();
        return;
    }
    // An invalid duration keeps its editor open with the error.
    if (editor_ == Editor::duration && !saveDuration()) {
        return;
    }
    // The goal chooser captures the project shown now as the new goal's project. Leaving the goal
    // chooser for another editor parks its text and estimate.
    if (next == Editor::goal) {
        const auto shown = project();
        goalProjectID_ = shown ? std::optional<UUID>(shown->id) : std::nullopt;
    } else if (editor_ == Editor::goal) {
        setSuspendedGoal(GoalDraft{query_, estimate_});
    }
    setError(std::nullopt);
    setQuery(QString());
    setHighlighted(0);
    // Whole minutes from seconds: 1500 s gives "25". `originalMinutes_` lets `saveDuration` skip
    // an unchanged value.
    const QString minutes = QString::number(model_.settings().focusDurationSeconds / 60);
    setMinutes(minutes);
    originalMinutes_ = minutes;
    setEstimate(QStringLiteral("1"));
    setColor(ProjectColor::blue);
    editingProjectID_.reset();
    if (next == Editor::editProject) {
        const auto shown = project();
        // No project to edit: the fields are already reset, but no editor opens.
        if (!shown) {
            return;
        }
        editingProjectID_ = shown->id;
        setQuery(qText(shown->name));
        setColor(shown->color);
    } else if (next == Editor::editGoal) {
        const auto goal = model_.selectedGoal();
        editingGoalID_ = goal->id;
        setQuery(qText(goal->title));
        // A goal without an estimate shows an empty field.
        setEstimate(goal->estimatedSessions ? QString::number(*goal->estimatedSessions) : QString());
    }
    setEditor(next);
    // A chooser opens on the choice its row shows, the project of the Project row or the goal of the Goal
    // row, so Return keeps it and the arrows move from it; without one (or a done goal, which the chooser
    // does not list) the highlight stays on "None".
    std::optional<UUID> shown;
    if (next == Editor::project) {
        if (const auto shownProject = project())
            shown = shownProject->id;
    } else if (next == Editor::goal) {
        if (const auto goal = model_.selectedGoal())
            shown = goal->id;
    }
    // With rows None, A, B and B shown, the highlight lands on index 2.
    if (shown) {
        const auto& rows = options();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const bool isShown = (rows[i].kind == Option::Kind::project && rows[i].project.id == *shown) ||
                                 (rows[i].kind == Option::Kind::goal && rows[i].goal.id == *shown);
            if (isShown) {
                setHighlighted(int(i));
                break;
            }
        }
    }
}

// With nothing parked this closes everything. Otherwise the goal chooser returns with the draft's
// text and estimate.
void PopoverComposer::cancel() {
    if (!suspendedGoal_) {
        discard();
        return;
    }
    const GoalDraft draft = *suspendedGoal_;
    setSuspendedGoal(std::nullopt);
    setEditor(Editor::goal);
    setQuery(draft.query);
    setEstimate(draft.estimate);
    setError(std::nullopt);
}

// Clears the editing ids and the new goal's project, which the setters above do not reach.
void PopoverComposer::discard() {
    setSuspendedGoal(std::nullopt);
    setEditor(std::nullopt);
    setQuery(QString());
    setError(std::nullopt);
    editingProjectID_.reset();
    editingGoalID_.reset();
    goalProjectID_.reset();
    emit changed(); // the shown project may follow the forgotten draft's
}

void PopoverComposer::move(int offset) {
    // With no rows `last` is 0. With 4 rows, highlight 2 and offset +5, the result is 3.
    const int last = std::max(int(options().size()) - 1, 0);
    setHighlighted(std::clamp(highlighted_ + offset, 0, last));
}

void PopoverComposer::handleSearchArrow(int direction) {
    if (running() || (direction != 1 && direction != -1)) {
        return;
    }
    // In a goal edit or on a sole "Create" row the arrows step the estimate. The direction is
    // negated before `steppedEstimate`; no stepped value leaves it as is.
    if (editor_ == Editor::editGoal || (creatingGoal() && options().size() == 1)) {
        if (const auto stepped = GoalInput::steppedEstimate(estimate_, -direction)) {
            setEstimate(*stepped);
        }
        return;
    }
    move(direction);
}

void PopoverComposer::submit() {
    // While a session runs, Return only cancels.
    if (running()) {
        cancel();
        return;
    }
    if (editor_ == Editor::duration) {
        saveDuration();
    } else if (editor_ == Editor::editProject) {
        saveProject();
    } else if (editor_ == Editor::editGoal) {
        commitGoalEditing();
    } else if (highlighted_ >= 0 && std::size_t(highlighted_) < options().size()) {
        // Copied, because `choose` can change the model, which resets `options_` and would leave a
        // reference dangling.
        const Option row = options()[std::size_t(highlighted_)];
        choose(row);
    }
}

void PopoverComposer::closeAfterChoice() {
    // A planning error keeps the chooser open with its message; otherwise `cancel` closes it or
    // restores a parked goal draft.
    if (const auto& failure = model_.planningError()) {
        setError(*failure);
        return;
    }
    cancel();
}

void PopoverComposer::choose(const Option& option) {
    if (running()) {
        cancel();
        return;
    }
    switch (option.kind) {
    case Option::Kind::goal:
        model_.selectGoal(option.goal);
        break;
    case Option::Kind::project:
        if (!assignProject(option.project.id)) {
            return;
        }
        break;
    case Option::Kind::none:
        if (editor_ == Editor::goal) {
            model_.selectGoal(std::nullopt);
        } else if (!assignProject(std::nullopt)) {
            return;
        }
        break;
    case Option::Kind::create:
        // In the project chooser a new project is made from the trimmed query and the chosen
        // colour, announced, then assigned. In the goal chooser the estimate is parsed and the
        // goal created under the shown project.
        if (editor_ != Editor::goal) {
            const auto created = createProjectByName(model_, query_.trimmed(), color_);
            if (!created) {
                setError(model_.planningError());
                return;
            }
            emit announced(created->notice);
            if (!assignProject(created->id)) {
                return;
            }
        } else {
            const auto parsed = GoalInput::estimate(estimate_);
            if (parsed.error) {
                setError(parsed.error);
                return;
            }
            const auto shown = project();
            const auto estimate =
                parsed.value ? std::optional<std::int64_t>(*parsed.value) : std::optional<std::int64_t>();
            if (!model_.createGoal(query_.trimmed(), estimate,
                                   shown ? std::optional<UUID>(shown->id) : std::nullopt, true)) {
                setError(model_.planningError());
                return;
            }
        }
        break;
    }
    closeAfterChoice();
}

bool PopoverComposer::assignProject(std::optional<UUID> projectID) {
    // While a goal draft is parked, the choice only sets the project for the goal to be created;
    // the model is not written.
    if (suspendedGoal_) {
        goalProjectID_ = projectID;
        emit changed();
        return true;
    }
    // A selected goal takes the project and is saved; with none the project becomes the standalone
    // selection.
    if (auto goal = model_.selectedGoal()) {
        goal->projectID = projectID;
        if (!model_.saveGoal(*goal)) {
            setError(model_.planningError());
            return false;
        }
    } else {
        model_.selectProject(projectID);
    }
    // The model may record a planning error even after a call returns.
    if (const auto& failure = model_.planningError()) {
        setError(*failure);
        return false;
    }
    return true;
}

void PopoverComposer::saveProject() {
    const auto* found = projectWithID(model_.projects(), editingProjectID_);
    // The project may have been archived or removed since editing began.
    if (!found || found->isArchived()) {
        setError(QStringLiteral("This project is no longer available."));
        return;
    }
    FocusProject edited = *found;
    edited.name = query_.trimmed().toStdString();
    edited.color = color_;
    if (model_.saveProject(edited)) {
        cancel();
    } else {
        setError(model_.planningError());
    }
}

bool PopoverComposer::commitGoalEditing() {
    // A sole "Create" row commits by choosing it. It counts as success only if `choose` closed the
    // editor.
    if (creatingGoal() && options().size() == 1) {
        if (running()) {
            discard();
            return false;
        }
        choose(Option::create());
        return !editor_.has_value();
    }
    // Anything but a goal edit has nothing to commit and reports success.
    if (editor_ != Editor::editGoal) {
        return true;
    }
    // A session started while editing: the draft is dropped and false returned.
    if (running()) {
        discard();
        return false;
    }
    const FocusGoal* found = nullptr;
    if (editingGoalID_) {
        for (const auto& goal : model_.goals()) {
            if (goal.id == *editingGoalID_) {
                found = &goal;
                break;
            }
        }
    }
    // The goal may have been finished, archived or removed since editing began.
    if (!found || found->isDone() || found->isArchived()) {
        setError(QStringLiteral("This goal is no longer available."));
        return false;
    }
    const auto parsed = GoalInput::estimate(estimate_);
    if (parsed.error) {
        setError(parsed.error);
        return false;
    }
    FocusGoal edited = *found;
    edited.title = query_.trimmed().toStdString();
    edited.estimatedSessions =
        parsed.value ? std::optional<std::int64_t>(*parsed.value) : std::optional<std::int64_t>();
    if (model_.saveGoal(edited)) {
        cancel();
        return true;
    }
    setError(model_.planningError());
    return false;
}

bool PopoverComposer::saveDuration() {
    // Answers true when no duration edit is open, so callers can chain it.
    if (editor_ != Editor::duration) {
        return true;
    }
    if (running()) {
        cancel();
        return false;
    }
    // An untouched value closes without writing.
    if (minutes_ == originalMinutes_) {
        cancel();
        return true;
    }
    const auto minutes = validMinutes(minutes_);
    if (!minutes) {
        setError(QStringLiteral("Enter 1–1,440 minutes."));
        return false;
    }
    model_.setFocusMinutes(*minutes);
    // Success is checked by reading the setting back: 25 minutes must now be 1500 seconds.
    if (model_.settings().focusDurationSeconds == std::int64_t(*minutes) * 60) {
        cancel();
        return true;
    }
    setError(model_.lastError() ? *model_.lastError() : QStringLiteral("Couldn’t save the duration."));
    return false;
}

// ---- The panes' shared rules ----

bool cancelDraftOnEscape(PopoverComposer& composer) {
    if (!composer.editor()) {
        return false;
    }
    composer.cancel();
    return true;
}

void closeDraftOnLeaving(PopoverComposer& composer) {
    const OpenEditor editor = composer.editor();
    if (editor == ComposerEditor::goal || editor == ComposerEditor::project) {
        composer.cancel();
        return;
    }
    if (editor == ComposerEditor::duration) {
        composer.saveDuration();
    }
    // `commitGoalEditing` also answers true when no goal edit is open. So with no run going, any
    // remaining draft is dropped, including a duration edit that failed to save.
    if (composer.commitGoalEditing() && !composer.model().timerStatus().isRunning()) {
        composer.discard();
    }
}

void cancelChooserOnDeactivation(PopoverComposer& composer) {
    const OpenEditor editor = composer.editor();
    if (editor == ComposerEditor::goal || editor == ComposerEditor::project) {
        composer.cancel();
    }
}

} // namespace drevan
