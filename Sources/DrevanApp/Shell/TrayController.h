#pragma once

#include <QObject>

namespace drevan {

class AppModel;
class DesktopAppearance;
class PanelHost;
class TrayIcon;

// Keeps the tray item in step with the model: the countdown image (rebuilt when its text or the desktop's
// ink changes), the accessible label as tooltip (none offered while the panel shows), and a click that
// toggles the panel.
class TrayController final : public QObject {
    Q_OBJECT
public:
    TrayController(AppModel& model, TrayIcon& tray, PanelHost& panel, DesktopAppearance& appearance,
                   QObject* parent = nullptr);

    void refresh();

private:
    AppModel& model_;
    TrayIcon& tray_;
    DesktopAppearance& appearance_;
};

} // namespace drevan
