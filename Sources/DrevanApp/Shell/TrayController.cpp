#include "DrevanApp/Shell/TrayController.h"

#include "DrevanApp/Model/AppModel.h"
#include "DrevanApp/Shell/MenuBarLayout.h"
#include "DrevanApp/Shell/PanelHost.h"
#include "DrevanApp/Shell/TrayIcon.h"
#include "DrevanApp/Theme/Theme.h"

#include <utility>

namespace drevan {

TrayController::TrayController(AppModel& model, TrayIcon& tray, PanelHost& panel, std::function<TrayInk()> ink,
                               QObject* parent)
    : QObject(parent), model_(model), tray_(tray), ink_(std::move(ink)) {
    connect(&model_, &AppModel::timerStatusChanged, this, &TrayController::refresh);
    connect(&model_, &AppModel::settingsChanged, this, &TrayController::refresh);
    connect(&tray_, &TrayIcon::activated, &panel, [this, &panel] { panel.toggle(tray_.geometry()); });
    // A host's tooltip left showing as the panel opens would stay over the panel's header, its time stale,
    // until the pointer came back to the item: the item offers none while the panel shows.
    connect(&panel, &PanelHost::panelShown, &tray_, [this] { tray_.setToolTipWithheld(true); });
    connect(&panel, &PanelHost::panelClosed, &tray_, [this] { tray_.setToolTipWithheld(false); });
    refresh();
}

void TrayController::refresh() {
    tray_.setTitle(model_.menuBarTitle(), ink_());
    tray_.setToolTip(trayAccessibilityLabel(model_.timerStatus().state == TimerRunState::running,
                                            model_.remainingSeconds()));
}

} // namespace drevan
