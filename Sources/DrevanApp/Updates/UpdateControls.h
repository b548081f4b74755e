#pragma once

#include "DrevanApp/Updates/UpdateControlsPresentation.h"

#include <QWidget>

class QAbstractButton;
class QCheckBox;
class QBoxLayout;
class QProgressBar;

namespace drevan {

class SecondaryButton;
class ThemedLabel;
class UpdateService;

// The one view of software updates: the full "Updates" section of the General settings page, or the slim
// status row of the tray panel and the main window's sidebar. It keeps nothing of its own and redraws from
// the service whenever the service changes.
class UpdateControls final : public QWidget {
    Q_OBJECT
public:
    // `settings`: the full section; `compact`: the status row stacked for narrow places; `small`: the
    // sidebar's smaller controls.
    UpdateControls(UpdateService& updates, bool settings, bool compact, bool small = false,
                   QWidget* parent = nullptr);

    // A focus run or a break is going.
    void setRunning(bool running);

    const UpdateControlsPresentation& presentation() const noexcept { return presentation_; }

signals:
    // Redrawn from the service; `empty`: nothing is drawn, so the host can leave no room for it.
    void refreshed(bool empty);

private:
    void refresh();

    UpdateService& updates_;
    bool settings_;
    bool compact_;
    bool running_ = false;
    UpdateControlsPresentation presentation_;

    ThemedLabel* manual_;
    QWidget* sections_;
    ThemedLabel* title_;
    QCheckBox* automatic_;
    ThemedLabel* note_;
    QWidget* row_;
    QProgressBar* bar_;
    ThemedLabel* stageLine_;
    SecondaryButton* cancel_;
    SecondaryButton* retryRestart_;
    SecondaryButton* install_;
    QAbstractButton* notes_;
    ThemedLabel* message_;
    SecondaryButton* check_;
};

} // namespace drevan
