#include "DrevanApp/Shell/TrayController.h"

#include "DrevanApp/Model/AppModel.h"
#include "DrevanApp/Platform/Linux/DesktopAppearance.h"
#include "DrevanApp/Shell/MenuBarLayout.h"
#include "DrevanApp/Shell/PanelHost.h"
#include "DrevanApp/Shell/TrayIcon.h"
#include "DrevanApp/Theme/Theme.h"

namespace drevan {

TrayController::TrayController(AppModel& model, TrayIcon& tray, PanelHost& panel,
                               DesktopAppearance& appearance, QObject* parent)
    : QObject(parent), model_(model), tray_(tray), appearance_(appearance) {
    connect(&model_, &AppModel::timerStatusChanged, this, &TrayController::refresh);
    connect(&model_, &AppModel::settingsChanged, this, &TrayController::refresh);
    connect(&appearance_, &DesktopAppearance::trayInkChanged, this, &TrayController::refresh);
    connect(&tray_, &TrayIcon::activated, &panel, [this, &panel] { panel.toggle(tray_.geometry()); });
    refresh();
}

void TrayController::refresh() {
    tray_.setTitle(model_.menuBarTitle(), appearance_.trayInk());
    tray_.setToolTip(trayAccessibilityLabel(model_.timerStatus().state == TimerRunState::running,
                                            model_.remainingSeconds()));
}

} // namespace drevan
