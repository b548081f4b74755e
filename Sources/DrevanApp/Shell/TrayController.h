#pragma once

#include "DrevanApp/Theme/AppearanceRules.h"

#include <QObject>

#include <functional>

namespace drevan {

class AppModel;
class PanelHost;
class TrayIcon;

// Keeps the tray item in step with the model: the countdown image (rebuilt when its text or the desktop's
// ink changes), the accessible label as tooltip (none offered while the panel shows), and a click that
// toggles the panel. The ink is the desktop's, read from `ink`; whoever knows when it changes calls refresh().
class TrayController final : public QObject {
    Q_OBJECT
public:
    TrayController(AppModel& model, TrayIcon& tray, PanelHost& panel, std::function<TrayInk()> ink,
                   QObject* parent = nullptr);

    void refresh();

private:
    AppModel& model_;
    TrayIcon& tray_;
    std::function<TrayInk()> ink_;
};

} // namespace drevan
