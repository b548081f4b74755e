#include "DrevanApp/TimerPanel/FocusTimerControls.h"

#include "DrevanApp/Accessibility/AccessibleAnnouncements.h"
#include "DrevanApp/Accessibility/AccessibleKinds.h"
#include "DrevanApp/Model/AppModel.h"
#include "DrevanApp/Model/GoalChangeWords.h"
#include "DrevanApp/Theme/LoadErrorPanel.h"
#include "DrevanApp/Theme/PhaseRing.h"
#include "DrevanApp/Theme/PrimaryButton.h"
#include "DrevanApp/Theme/ProjectLabelView.h"
#include "DrevanApp/Theme/SecondaryButton.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemedLabel.h"
#include "DrevanApp/TimerPanel/DailyMomentumHeader.h"
#include "DrevanApp/TimerPanel/PanelWidgets.h"
#include "DrevanApp/TimerPanel/PopoverReadyView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <utility>

namespace drevan {

namespace {

// The control in `leaving` that holds the keyboard focus, if any.
QWidget* focusIn(QWidget* leaving) {
    QWidget* focused = leaving->window()->focusWidget();
    return focused && (focused == leaving || leaving->isAncestorOf(focused)) ? focused : nullptr;
}

// Whether the keys pressed now reach `widget`'s window: the app's focus is there (the panel, a popup, holds
// the keyboard while the main window stays Qt's active window).
bool holdsTheKeyboard(const QWidget* widget) {
    const QWidget* focus = QApplication::focusWidget();
    return focus && focus->window() == widget->window();
}

// Hides `leaving`, first handing the keyboard focus to `successor` when `leaving` holds it. Hidden with the
// focus, it would pass the focus on down the tab chain (to "Open app" in the panel), and a screen reader
// would announce that control first. Only the window that holds the keyboard moves its focus where a screen
// reader hears it and draws the ring: in another one (the main window under the panel) the focus moves
// quietly, or, where Qt would announce it anyway, is let go, and Tab there starts from the top. `inPlace`:
// `successor` is the same command in the new look, which a screen reader already on it is not told again.
void hideHandingFocusTo(QWidget* leaving, QWidget* successor, bool inPlace = false) {
    const bool handed =
        focusIn(leaving) && successor->isVisibleTo(successor->window()) && successor->isEnabled();
    const bool heard = handed && holdsTheKeyboard(leaving);
    if (heard && inPlace)
        AccessibleAnnouncements::takeFocusInPlace(successor);
    else if (heard || (handed && !leaving->isActiveWindow()))
        successor->setFocus(Qt::OtherFocusReason);
    else if (handed)
        focusIn(leaving)->clearFocus();
    leaving->hide();
}

} // namespace

FocusTimerControls::FocusTimerControls(AppModel& model, PopoverComposer& composer, QWidget* parent)
    : QWidget(parent), model_(model), composer_(composer),
      loadError_(new LoadErrorPanel(LoadErrorPanel::Placement::panel, this)),
      header_(new DailyMomentumHeader(this)), idle_(new QWidget(this)),
      ready_(new PopoverReadyView(model, composer, idle_)), running_(new QWidget(this)),
      caption_(
          new ThemedLabel(QString(), IceSilver::secondaryInk, TypeScale::callout, QFont::Normal, running_)),
      ring_(new PhaseRing(kFullRingSize, running_)),
      goalLine_(new ThemedLabel(QString(), IceSilver::ink, TypeScale::headline, QFont::DemiBold, running_)),
      projectLine_(new ProjectLabelView(std::nullopt, std::nullopt, running_)),
      countColumn_(new QWidget(running_)),
      count_(new ThemedLabel(QString(), IceSilver::ink, TypeScale::headline, QFont::DemiBold, countColumn_)),
      markDone_(new SecondaryButton(QStringLiteral("Mark done"), 12, running_)),
      stop_(new PrimaryButton(QStringLiteral("Stop"), running_)),
      breakStop_(new SecondaryButton(QStringLiteral("Stop"), 12, running_)),
      skipBreak_(new PrimaryButton(QStringLiteral("Skip break"), running_)),
      note_(
          new ThemedLabel(QString(), IceSilver::secondaryInk, TypeScale::caption, QFont::Normal, running_)),
      notice_(new SpokenNotice(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(loadError_);
    layout->addWidget(header_);

    auto* idle = new QVBoxLayout(idle_);
    idle->setContentsMargins(0, 0, 0, 0);
    idle->setSpacing(16);
    idle->addWidget(new ThemedLabel(QStringLiteral("Ready"), IceSilver::secondaryInk, TypeScale::callout,
                                    QFont::Normal, idle_),
                    0, Qt::AlignHCenter);
    idle->addWidget(ready_);
    layout->addWidget(idle_);

    auto* running = new QVBoxLayout(running_);
    running->setContentsMargins(0, 0, 0, 0);
    running->setSpacing(16);
    running->addWidget(caption_, 0, Qt::AlignHCenter);
    running->addWidget(ring_, 0, Qt::AlignHCenter);
    ring_->setAccessibleName(QStringLiteral("Time remaining"));
    // Tab reaches the ring, so the phase and the time left can be read without waiting for them to change.
    ring_->setFocusPolicy(Qt::TabFocus);

    auto* context = new QHBoxLayout;
    context->setContentsMargins(0, 8, 0, 8);
    context->setSpacing(12);
    auto* left = new QVBoxLayout;
    left->setSpacing(5);
    goalLine_->setLineLimit(3);
    left->addWidget(goalLine_);
    left->addWidget(projectLine_);
    left->addStretch(1);
    context->addLayout(left, 1);
    auto* right = new QVBoxLayout(countColumn_);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(3);
    right->addWidget(count_, 0, Qt::AlignRight);
    right->addWidget(new ThemedLabel(QStringLiteral("sessions done"), IceSilver::secondaryInk, 10,
                                     QFont::Normal, countColumn_),
                     0, Qt::AlignRight);
    right->addStretch(1);
    context->addWidget(countColumn_, 0, Qt::AlignTop);
    running->addLayout(context);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    for (QWidget* button : {static_cast<QWidget*>(markDone_), static_cast<QWidget*>(breakStop_),
                            static_cast<QWidget*>(stop_), static_cast<QWidget*>(skipBreak_)}) {
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setAccessibleName(static_cast<QAbstractButton*>(button)->text());
        buttons->addWidget(button, 1);
    }
    running->addLayout(buttons);
    note_->setWordWrap(true);
    note_->setAlignment(Qt::AlignHCenter);
    running->addWidget(note_);
    layout->addWidget(running_);

    connect(loadError_, &LoadErrorPanel::retryRequested, &model_, &AppModel::retryStorage);
    connect(markDone_, &QAbstractButton::clicked, this, [this] {
        if (!shownGoal_)
            return;
        // The pane stays as it is until the goal is told done, as its row's checkbox tells it, with the focus
        // still on the button; then the button goes and hands the focus on. Only a goal stored done is told:
        // a change that failed leaves the button, and its message as the model's planning error.
        const FocusGoal goal = *shownGoal_;
        pressed_ = markDone_;
        holding_ = true;
        const bool stored = model_.setGoalDone(goal, true);
        holding_ = false;
        if (stored)
            notice_->tell(goalDoneNotice(QString::fromStdString(goal.title)));
        refresh();
        pressed_ = nullptr;
    });
    // The model changes the timer within the call: the change is the press of the button that goes.
    const auto pressing = [this](QAbstractButton* button, void (AppModel::*action)()) {
        connect(button, &QAbstractButton::clicked, this, [this, button, action] {
            pressed_ = button;
            (model_.*action)();
            pressed_ = nullptr;
        });
    };
    pressing(stop_, &AppModel::stop);
    pressing(breakStop_, &AppModel::stop);
    pressing(skipBreak_, &AppModel::skipBreak);

    connect(&model_, &AppModel::timerStatusChanged, this, &FocusTimerControls::refreshTimer);
    for (auto signal :
         {&AppModel::storageErrorChanged, &AppModel::dailyGoalProgressChanged, &AppModel::goalsChanged,
          &AppModel::projectsChanged, &AppModel::goalSessionCountsChanged, &AppModel::settingsChanged}) {
        connect(&model_, signal, this, &FocusTimerControls::refresh);
    }
    refresh();
}

void FocusTimerControls::setRingSize(int size) {
    ring_->setSize(size);
    ready_->setRingSize(size);
}

int FocusTimerControls::ringSize() const {
    return ready_->ringSize();
}

QLabel* FocusTimerControls::breakNoteLabel() const {
    return note_;
}

void FocusTimerControls::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (stale_) {
        refresh();
    }
}

QWidget* FocusTimerControls::runControl() {
    if (model_.storageError() || !model_.timerStatus().isRunning())
        return nullptr;
    refreshTimer();
    QWidget* button = primaryRunButton(model_.phase() == PresentedTimerPhase::focus);
    return button->isVisibleTo(window()) && button->isEnabled() ? button : nullptr;
}

void FocusTimerControls::refresh() {
    if (holding_)
        return;
    const auto& storageError = model_.storageError();
    loadError_->setVisible(storageError.has_value());
    if (storageError) {
        loadError_->setMessage(*storageError);
        header_->hide();
        idle_->hide();
        running_->hide();
        return;
    }
    const auto& daily = model_.dailyGoalProgress();
    header_->setVisible(daily.settings.enabled);
    header_->setProgress(daily);
    shownLook_.reset();
    refreshTimer();
    if (!window()->isVisible()) {
        invalidateLayoutUpwards(this);
    }
}

void FocusTimerControls::refreshTimer() {
    if (model_.storageError() || holding_) {
        return;
    }
    const bool running = model_.timerStatus().isRunning();
    // The new content shows before the old one goes, so that a control of it can take the keyboard focus.
    if (!running) {
        idle_->show();
        QWidget* leaving = focusIn(running_);
        // A run the user stopped goes to "Start focus", as the button pressed; one that ended under the focus
        // (a break with stop after break, a stop from elsewhere) to the duration, which starts nothing on
        // Space. The change itself is the app's to tell, once, wherever the keyboard is.
        const bool pressed = leaving && leaving == pressed_;
        hideHandingFocusTo(running_,
                           pressed ? static_cast<QWidget*>(ready_->startButton()) : ready_->ringButton());
        return;
    }
    running_->show();
    if (isDormant(this)) {
        stale_ = true;
        idle_->hide();
        return;
    }
    stale_ = false;
    const RunningLook look = runningLook();
    if (look != shownLook_) {
        applyRunningLook(look);
    }
    ring_->setState(model_.progress(), model_.timerStatus().phase, timerText(model_.remainingSeconds()),
                    false);
    hideHandingFocusTo(idle_, primaryRunButton(model_.phase() == PresentedTimerPhase::focus));
}

QWidget* FocusTimerControls::primaryRunButton(bool focus) const {
    return focus ? static_cast<QWidget*>(stop_) : skipBreak_;
}

QWidget* FocusTimerControls::successorOf(QWidget* leaving, bool focus) const {
    // "Stop" stays "Stop", from its place in one phase to its place in the other.
    if (leaving == stop_ || leaving == breakStop_)
        return focus ? static_cast<QWidget*>(stop_) : breakStop_;
    if (leaving == pressed_)
        return primaryRunButton(focus);
    // A button whose action the new phase has not, gone under the focus: the ring, which acts on nothing and
    // reads the new phase and its time, so the next Space skips or stops nothing unasked.
    return ring_;
}

FocusTimerControls::RunningLook FocusTimerControls::runningLook() const {
    RunningLook look;
    const auto& status = model_.timerStatus();
    const bool focus = model_.phase() == PresentedTimerPhase::focus;
    look.caption = phaseCaption(focus);
    look.goalLine = runningGoalLine(model_.currentGoalTitle());
    if (status.projectLabel) {
        const auto id = status.projectID ? status.projectID : status.continuationProjectID;
        if (id) {
            for (const auto& project : model_.projects()) {
                if (project.id == *id) {
                    look.project = project;
                    break;
                }
            }
        }
        look.projectFallback = QString::fromStdString(*status.projectLabel);
    }
    const auto goal = model_.activeGoal();
    if (goal) {
        const auto& counts = model_.goalSessionCounts();
        const auto found = counts.find(goal->id);
        look.count = goalCountText(found == counts.end() ? 0 : found->second, goal->estimatedSessions);
    }
    look.buttons = runButtons(focus, goal ? &*goal : nullptr);
    if (!focus) {
        look.note = breakNote(goal ? &*goal : nullptr, model_.settings().stopAfterBreak);
    }
    return look;
}

void FocusTimerControls::applyRunningLook(const RunningLook& look) {
    shownLook_ = look;
    shownGoal_ = model_.activeGoal();
    caption_->setText(look.caption);
    goalLine_->setText(look.goalLine);
    projectLine_->setVisible(look.projectFallback.has_value());
    if (look.projectFallback) {
        projectLine_->setProject(look.project, look.projectFallback);
    }
    countColumn_->setVisible(look.count.has_value());
    if (look.count) {
        count_->setText(*look.count);
    }
    const auto has = [&look](RunButton button, bool primary) {
        for (const auto& b : look.buttons) {
            if (b.button == button && b.primary == primary) {
                return true;
            }
        }
        return false;
    };
    const bool focus = look.caption == phaseCaption(true);
    const std::pair<QWidget*, bool> shown[] = {{markDone_, has(RunButton::markDone, false)},
                                               {stop_, focus && has(RunButton::stop, true)},
                                               {breakStop_, !focus && has(RunButton::stop, false)},
                                               {skipBreak_, has(RunButton::skipBreak, true)}};
    for (const auto& [button, visible] : shown) {
        if (visible)
            button->show();
    }
    // The new phase is the app's to tell, once, wherever the keyboard is: the focus only moves on.
    for (const auto& [button, visible] : shown) {
        if (visible)
            continue;
        QWidget* next = successorOf(button, focus);
        const bool sameCommand =
            (button == stop_ || button == breakStop_) && (next == stop_ || next == breakStop_);
        hideHandingFocusTo(button, next, sameCommand);
    }
    note_->setVisible(look.note.has_value());
    if (look.note) {
        note_->setText(*look.note);
    }
    if (!window()->isVisible()) {
        invalidateLayoutUpwards(this);
    }
}

} // namespace drevan
