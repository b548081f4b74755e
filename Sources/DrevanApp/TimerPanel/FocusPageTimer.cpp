/*
 * The Focus page's timer pane. The constructor builds its own composer first and then the
 * controls, which take that composer; the member order keeps composer_ before controls_ for this.
 * A PopoverEscapeKey parented to the pane routes Escape to cancelDraftOnEscape. A timer-status
 * handler compares each status with the stored running_ flag to spot a run starting. hideEvent
 * closes the draft when the pane is hidden by the app.
 */
#include "DrevanApp/TimerPanel/FocusPageTimer.h"

#include "DrevanApp/Model/AppModel.h"
#include "DrevanApp/TimerPanel/EventMonitors.h"
#include "DrevanApp/TimerPanel/FocusTimerControls.h"
#include "DrevanApp/TimerPanel/PopoverComposer.h"

#include <QHideEvent>
#include <QVBoxLayout>

namespace drevan {

FocusPageTimer::FocusPageTimer(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), composer_(new PopoverComposer(model, this)),
      controls_(new FocusTimerControls(model, *composer_, this)), running_(model.timerStatus().isRunning()) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(controls_);
    // Parented to the pane, so the monitor lives and dies with it and needs no member.
    new PopoverEscapeKey(this, [this] { return cancelDraftOnEscape(*composer_); });
    connect(&model_, &AppModel::timerStatusChanged, this, [this] {
        const bool running = model_.timerStatus().isRunning();
        // Only the step from not running to running drops the draft; later status changes during a
        // run keep it.
        if (running && !running_) {
            composer_->discard();
        }
        running_ = running;
    });
}

FocusPageTimer::~FocusPageTimer() = default;

void FocusPageTimer::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Spontaneous hides come from the window system, so the draft stays.
    if (!event->spontaneous()) {
        closeDraftOnLeaving(*composer_);
    }
}

} // namespace drevan
