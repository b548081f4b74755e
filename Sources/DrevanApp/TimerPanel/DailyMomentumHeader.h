#pragma once

#include "DrevanApp/TimerPanel/PanelPresentation.h"

#include <QWidget>

namespace drevan {

// Today's daily-goal progress above the timer: "Today" and "2/4 sessions", then a capsule per session of
// the target (a bar from 13 on). One accessible element.
class DailyMomentumHeader final : public QWidget {
    Q_OBJECT
public:
    explicit DailyMomentumHeader(QWidget* parent = nullptr);

    void setProgress(const DailyGoalProgress& progress);
    const MomentumHeaderPresentation& presentation() const noexcept { return presentation_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MomentumHeaderPresentation presentation_;
};

} // namespace drevan
