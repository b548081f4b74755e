#pragma once

#include "DrevanApp/Model/AppModelTypes.h"

#include <QPointer>
#include <QWidget>

class QParallelAnimationGroup;

namespace drevan {

class AppModel;
class LoadErrorPanel;

// The first-run window's content: the step the model names (welcome, daily goal, notifications; only the
// canvas once complete), cross-faded on each change unless Reduce Motion is on, or the load-error panel
// while the store is not open. Return where no button has the focus acts as the step's main button.
class FirstRunFlowView final : public QWidget {
    Q_OBJECT
public:
    explicit FirstRunFlowView(AppModel& model, QWidget* parent = nullptr);

    // The step's view, null on `complete` or while the load-error panel shows.
    QWidget* stepView() const { return step_; }
    LoadErrorPanel* loadErrorPanel() const { return panel_; }
    bool isAnimating() const;

    static constexpr int kFadeMs = 180;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showStorageState();
    void showStep(bool animated);
    QWidget* makeStep(OnboardingStep step);
    void place(QWidget* child);

    AppModel& model_;
    OnboardingStep shownStep_;
    QPointer<QWidget> step_;
    LoadErrorPanel* panel_ = nullptr;
    QPointer<QParallelAnimationGroup> fade_;
};

} // namespace drevan
