/*
 * Carries out launch, reopen, quit and the app's commands by calling into the model, the window
 * coordinator, the activation state, the scheduler and the launcher entry. All are held by
 * reference and must outlive the delegate.
 */
#include "DrevanApp/Shell/AppDelegate.h"

#include "DrevanApp/Model/AppModel.h"
#include "DrevanApp/Platform/LauncherEntry.h"
#include "DrevanApp/Platform/Scheduler.h"
#include "DrevanApp/Platform/WindowCoordinator.h"
#include "DrevanApp/Shell/AppActivation.h"

#include <QPointer>

namespace drevan {

AppDelegate::AppDelegate(AppModel& model, WindowCoordinator& windows, AppActivation& activation,
                         Scheduler& scheduler, LauncherEntry& launcherEntry, QObject* parent)
    : QObject(parent), model_(model), windows_(windows), activation_(activation), scheduler_(scheduler),
      launcherEntry_(launcherEntry) {}

void AppDelegate::finishLaunching() {
    activation_.setPolicy(AppActivation::Policy::accessory);
    model_.refresh();
    launcherEntry_.registerApplication();
    // The window opens on a later turn of the scheduler. The QPointer makes the posted call do
    // nothing if the delegate has been destroyed by then.
    scheduler_.post([self = QPointer<AppDelegate>(this)] {
        if (self)
            self->showWindow();
    });
}

void AppDelegate::reopen() {
    showWindow();
}

void AppDelegate::showWindow() {
    // Only a completed onboarding opens the main window, with no destination chosen; any other
    // step shows onboarding.
    if (model_.onboardingStep() == OnboardingStep::complete)
        windows_.showMain(std::nullopt);
    else
        windows_.showOnboarding();
}

bool AppDelegate::shouldTerminate(QuitRequest request) const {
    return mayQuit(request, model_.updates());
}

void AppDelegate::openApp() {
    windows_.showMain(std::nullopt);
}

void AppDelegate::openSettings() {
    windows_.showMain(MainDestination::settings);
}

bool AppDelegate::quit() {
    if (!shouldTerminate(QuitRequest::user))
        return false;
    emit terminate();
    return true;
}

} // namespace drevan
