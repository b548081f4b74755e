#pragma once

#include <QWidget>

namespace drevan {

class AppModel;
class FocusTimerControls;
class PopoverComposer;

// The Focus page's timer pane: the timer controls over a composer of its own (drafts here and in the tray
// panel are separate), with the panel's housekeeping: Escape cancels an open editor, a run that starts drops
// the draft, and the draft is closed or committed when the pane goes away.
class FocusPageTimer final : public QWidget {
    Q_OBJECT
public:
    explicit FocusPageTimer(AppModel& model, QWidget* parent = nullptr);
    ~FocusPageTimer() override;

    PopoverComposer& composer() const { return *composer_; }
    FocusTimerControls* controls() const { return controls_; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    AppModel& model_;
    PopoverComposer* composer_;
    FocusTimerControls* controls_;
    bool running_;
};

} // namespace drevan
