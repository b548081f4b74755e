/*
 * Builds the placeholder roots for the tray panel, the main window and the first-run window, each
 * bound to an AppModel. `bound` creates a RootPlaceholder of the given kind, shows the model's
 * storage error at once and again on every change, and passes its retry on to `retryStorage`. The
 * main-window and first-run makers add a title the same way: set once now, then again whenever the
 * destination or onboarding step changes. The views are returned without a parent, for the caller
 * to own.
 */
#include "DrevanApp/Shell/Placeholders.h"

#include "DrevanApp/Shell/AppModel.h"
#include "DrevanApp/Shell/RootPlaceholder.h"

namespace drevan {

namespace {

// A value outside the listed cases falls through to the final return and gets an empty title.
QString pageTitle(MainDestination destination) {
    switch (destination) {
    case MainDestination::focus:
        return QStringLiteral("Focus");
    case MainDestination::sessions:
        return QStringLiteral("Sessions");
    case MainDestination::insights:
        return QStringLiteral("Insights");
    case MainDestination::settings:
        return QStringLiteral("Settings");
    }
    return {};
}

// The complete step, like any unlisted value, gives an empty title, so the first-run placeholder
// names no step then.
QString stepTitle(OnboardingStep step) {
    switch (step) {
    case OnboardingStep::welcome:
        return QStringLiteral("Welcome");
    case OnboardingStep::dailyGoal:
        return QStringLiteral("Daily goal");
    case OnboardingStep::notifications:
        return QStringLiteral("Notifications");
    case OnboardingStep::complete:
        return QString();
    }
    return {};
}

// The error is read right away so a new view starts in the model's current state instead of
// waiting for the first change. The view is the connection's context, so the connection ends when
// the view is deleted.
RootPlaceholder* bound(RootPlaceholder::Kind kind, AppModel& model) {
    auto* view = new RootPlaceholder(kind);
    const auto showError = [view, &model] { view->setStorageError(model.storageError()); };
    showError();
    QObject::connect(&model, &AppModel::storageErrorChanged, view, showError);
    QObject::connect(view, &RootPlaceholder::retryRequested, &model, &AppModel::retryStorage);
    return view;
}

} // namespace

QWidget* makePanelPlaceholder(AppModel& model) {
    return bound(RootPlaceholder::Kind::panel, model);
}

QWidget* makeMainWindowPlaceholder(AppModel& model) {
    RootPlaceholder* view = bound(RootPlaceholder::Kind::mainWindow, model);
    // Same pattern as the error: show the page now, then follow each destination change.
    const auto showPage = [view, &model] { view->setTitle(pageTitle(model.destination())); };
    showPage();
    QObject::connect(&model, &AppModel::destinationChanged, view, showPage);
    return view;
}

QWidget* makeFirstRunPlaceholder(AppModel& model) {
    RootPlaceholder* view = bound(RootPlaceholder::Kind::firstRun, model);
    const auto showStep = [view, &model] { view->setTitle(stepTitle(model.onboardingStep())); };
    showStep();
    QObject::connect(&model, &AppModel::onboardingStepChanged, view, showStep);
    return view;
}

} // namespace drevan
