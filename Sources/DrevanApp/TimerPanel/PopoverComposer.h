#pragma once

#include "DrevanApp/TimerPanel/ComposerEditor.h"
#include "DrevanCore/Model/FocusModels.h"
#include "DrevanCore/Model/UUID.h"

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

namespace drevan {

class AppModel;

// The draft behind the quick-start panel: which inline editor is open, what is typed in it, the parked goal
// draft and every rule about committing it through the model. One per hosting pane; both work on the one
// model and never touch the store. Main thread only.
class PopoverComposer final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(QString minutes READ minutes WRITE setMinutes NOTIFY minutesChanged)
    Q_PROPERTY(QString estimate READ estimate WRITE setEstimate NOTIFY estimateChanged)
    Q_PROPERTY(int highlighted READ highlighted NOTIFY highlightedChanged)
public:
    using Editor = ComposerEditor;

    // A chooser row.
    struct Option final {
        enum class Kind { goal, project, none, create };
        Kind kind = Kind::none;
        FocusGoal goal{};       // for `goal`
        FocusProject project{}; // for `project`

        static Option none() { return {Kind::none, {}, {}}; }
        static Option create() { return {Kind::create, {}, {}}; }
        // The goal's or project's id as upper-case text, "none" or "create".
        QString id() const;
        // The words of the row, as it shows and as it is read: the goal's title, the project's name, "None",
        // or "Create “…”" around `query` trimmed of white space and line breaks.
        QString text(const QString& query) const;

        friend bool operator==(const Option&, const Option&) = default;
    };

    // The goal chooser's text and estimate, put aside while another editor opens over it.
    struct GoalDraft final {
        QString query;
        QString estimate;

        friend bool operator==(const GoalDraft&, const GoalDraft&) = default;
    };

    explicit PopoverComposer(AppModel& model, QObject* parent = nullptr);
    ~PopoverComposer() override;

    AppModel& model() const noexcept { return model_; }

    // ---- Published state ----
    const OpenEditor& editor() const noexcept { return editor_; }
    const QString& query() const noexcept { return query_; }
    // Also moves the highlight to the first row and clears the error.
    void setQuery(const QString& query);
    const QString& minutes() const noexcept { return minutes_; }
    void setMinutes(const QString& minutes);
    const QString& estimate() const noexcept { return estimate_; }
    void setEstimate(const QString& estimate);
    ProjectColor color() const noexcept { return color_; }
    void setColor(ProjectColor color);
    int highlighted() const noexcept { return highlighted_; }
    const std::optional<QString>& error() const noexcept { return error_; }
    const std::optional<GoalDraft>& suspendedGoal() const noexcept { return suspendedGoal_; }

    // ---- Derived ----
    // The open chooser's rows; computed once per change of the editor, the query or the model's lists.
    const std::vector<Option>& options() const;
    bool showsCreation() const;
    bool creatingGoal() const;
    bool canStart() const;
    std::optional<QString> goalLabel() const;
    std::optional<FocusProject> project() const;

    // ---- Operations ----
    void begin(Editor next);
    void cancel();
    void discard();
    void move(int offset);
    void handleSearchArrow(int direction);
    void submit();
    void choose(const Option& option);
    bool saveDuration();
    bool commitGoalEditing();

signals:
    void editorChanged();
    void queryChanged();
    void minutesChanged();
    void estimateChanged();
    void colorChanged();
    void highlightedChanged();
    void errorChanged();
    // An action was refused with `error()`, the same words as the error shown before it included.
    void refused();
    void suspendedGoalChanged();
    // The rows of `options` may differ.
    void optionsChanged();
    // A choice made something a screen reader is told of where the user is ("Garden added").
    void announced(const QString& message);
    // After any of the above, and after a model change that moves a derived value (the rows, the goal label,
    // the shown project): one place for a pane to bring its look up to date.
    void changed();

private:
    bool running() const;
    void setEditor(OpenEditor editor);
    void setHighlighted(int index);
    void setError(std::optional<QString> error);
    void setSuspendedGoal(std::optional<GoalDraft> draft);
    void invalidateOptions();
    void saveProject();
    bool assignProject(std::optional<UUID> projectID);
    void closeAfterChoice();
    std::vector<Option> computeOptions() const;
    const std::vector<QString>& foldedGoalTitles() const;

    AppModel& model_;
    OpenEditor editor_;
    QString query_;
    QString minutes_;
    QString estimate_ = QStringLiteral("1");
    ProjectColor color_ = ProjectColor::blue;
    int highlighted_ = 0;
    std::optional<QString> error_;
    std::optional<GoalDraft> suspendedGoal_;
    QString originalMinutes_;
    std::optional<UUID> editingProjectID_;
    std::optional<UUID> editingGoalID_;
    std::optional<UUID> goalProjectID_;

    mutable std::optional<std::vector<Option>> options_;
    mutable std::optional<std::vector<QString>> foldedTitles_; // the goals' titles, case-folded, in order
};

// The pane's Escape: with an editor open it cancels it (bringing a parked goal draft back) and answers
// true, so the key is consumed; with none it answers false and the key goes on.
bool cancelDraftOnEscape(PopoverComposer& composer);

// What a pane does when it goes away: an open chooser is cancelled, never committed; otherwise a duration
// edit is saved (its answer ignored), goal editing is committed and, when that worked with no run going,
// the draft is dropped. An unsavable goal edit keeps its draft and error for the next showing.
void closeDraftOnLeaving(PopoverComposer& composer);

// Another application became active: only an open chooser is cancelled.
void cancelChooserOnDeactivation(PopoverComposer& composer);

} // namespace drevan
