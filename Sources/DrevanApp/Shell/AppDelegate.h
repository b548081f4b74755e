#pragma once

#include "DrevanApp/Shell/QuitRule.h"

#include <QObject>

namespace drevan {

class AppActivation;
class AppModel;
class LauncherEntry;
class Scheduler;
class WindowCoordinator;

// What happens at launch, on reopen, on quit and for the app's commands.
class AppDelegate final : public QObject {
    Q_OBJECT
public:
    AppDelegate(AppModel& model, WindowCoordinator& windows, AppActivation& activation, Scheduler& scheduler,
                LauncherEntry& launcherEntry, QObject* parent = nullptr);

    // Tray-only, the first reconciling refresh, the launcher entry, then on the next turn the main window
    // (onboarding complete) or the first-run window: every launch opens a window.
    void finishLaunching();
    // Another launch, or the launcher: the same choice of window, at once.
    void reopen();
    // Whether the app may end now (the quit rule); a refusal shows nothing.
    bool shouldTerminate(QuitRequest request) const;

    // The commands: "Open tarnwick" (Ctrl+0) and "Settings…" (Ctrl+,).
    void openApp();
    void openSettings();
    // "Quit tarnwick" (Ctrl+Q): ends the app when the quit rule allows; returns whether it does.
    bool quit();

signals:
    // The app is to end now.
    void terminate();

private:
    void showWindow();

    AppModel& model_;
    WindowCoordinator& windows_;
    AppActivation& activation_;
    Scheduler& scheduler_;
    LauncherEntry& launcherEntry_;
};

} // namespace drevan
