#pragma once

#include "DrevanApp/TimerPanel/PanelPresentation.h"
#include "DrevanCore/Model/FocusModels.h"

#include <QWidget>

#include <optional>

class QLabel;

namespace drevan {

class AppModel;
class DailyMomentumHeader;
class LoadErrorPanel;
class PhaseRing;
class PopoverComposer;
class PopoverReadyView;
class PrimaryButton;
class ProjectLabelView;
class SecondaryButton;
class SpokenNotice;
class ThemedLabel;

// The timer pane of the tray panel and the Focus page: the load-error panel while the data store is not
// open; otherwise the daily momentum header (while the daily goal is on) above either "Ready" and the
// quick-start panel, or the running timer with its buttons and, in a break, the note on what comes next.
// A tick of a running timer repaints the ring and nothing else. When a change of state takes away the control
// holding the keyboard focus, the focus goes to the control that does the same (Stop in focus and in a
// break), else to the main button of what shows instead when the control's own press made the change, else to
// the timer itself (the running ring, or the idle duration), so a key meant for the control acts on nothing
// else. The change itself is not told here: the app tells screen readers of every change of the timer once
// (AppModel::timerChangeAnnounced). A goal marked done by "Mark done" is told here, in the words its row's
// checkbox tells it with, before the focus moves on.
class FocusTimerControls final : public QWidget {
    Q_OBJECT
public:
    FocusTimerControls(AppModel& model, PopoverComposer& composer, QWidget* parent = nullptr);

    // The idle and the running ring `size` across: the full 180 unless the tray panel's screen is too low.
    void setRingSize(int size);
    int ringSize() const;

    PopoverReadyView* readyView() const { return ready_; }
    PhaseRing* runningRing() const { return ring_; }
    DailyMomentumHeader* momentumHeader() const { return header_; }
    LoadErrorPanel* loadError() const { return loadError_; }
    QLabel* breakNoteLabel() const;

    // The run's main button ("Stop" in focus, "Skip break" in a break), for the keyboard focus of a control
    // elsewhere on the page that a run's start takes away (a goal row's "Start"); null while no run shows.
    // The pane first shows the run: the page's other parts may hear of the start before it does.
    QWidget* runControl();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // What the running content shows apart from the ring; rebuilt only when it differs.
    struct RunningLook final {
        QString caption;
        QString goalLine;
        std::optional<FocusProject> project;
        std::optional<QString> projectFallback;
        std::optional<QString> count;
        QVector<RunButtonPresentation> buttons;
        std::optional<QString> note;

        friend bool operator==(const RunningLook&, const RunningLook&) = default;
    };

    void refresh();
    void refreshTimer();
    RunningLook runningLook() const;
    void applyRunningLook(const RunningLook& look);
    // The run's main button: "Stop" in focus, "Skip break" in a break. It takes the keyboard focus from
    // the idle pane's controls as a run starts, and from a button whose press changed the phase.
    QWidget* primaryRunButton(bool focus) const;
    // What takes the keyboard focus from `leaving` as the phase changes to focus (`focus`) or a break.
    QWidget* successorOf(QWidget* leaving, bool focus) const;

    AppModel& model_;
    PopoverComposer& composer_;
    LoadErrorPanel* loadError_;
    DailyMomentumHeader* header_;
    QWidget* idle_;
    PopoverReadyView* ready_;
    QWidget* running_;
    ThemedLabel* caption_;
    PhaseRing* ring_;
    ThemedLabel* goalLine_;
    ProjectLabelView* projectLine_;
    QWidget* countColumn_;
    QLabel* count_;
    SecondaryButton* markDone_;
    PrimaryButton* stop_;
    SecondaryButton* breakStop_;
    PrimaryButton* skipBreak_;
    ThemedLabel* note_;
    // Says what "Mark done" did, which the focus leaving the button does not show.
    SpokenNotice* notice_;
    // The run's button being pressed, while the model carries out its press.
    QWidget* pressed_ = nullptr;
    // A goal's change is being written: the pane waits for it to be told.
    bool holding_ = false;
    std::optional<RunningLook> shownLook_;
    std::optional<FocusGoal> shownGoal_; // the active goal as last drawn, for "Mark done"
    bool stale_ = false;
};

} // namespace drevan
