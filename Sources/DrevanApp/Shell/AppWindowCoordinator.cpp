#include "DrevanApp/Shell/AppWindowCoordinator.h"

#include "DrevanApp/Accessibility/AccessibleAnnouncements.h"
#include "DrevanApp/Model/AppModel.h"
#include "DrevanApp/Platform/Scheduler.h"
#include "DrevanApp/Shell/AppActivation.h"
#include "DrevanApp/Shell/AppWindow.h"

#include <QGuiApplication>
#include <QScreen>

namespace drevan {

AppWindowCoordinator::AppWindowCoordinator(AppActivation& activation, Scheduler& scheduler,
                                           DesktopGeometry desktop, QObject* parent)
    : QObject(parent), activation_(activation), scheduler_(scheduler), desktop_(desktop) {}

AppWindowCoordinator::~AppWindowCoordinator() {
    delete mainWindow_.data();
    delete onboardingWindow_.data();
}

AppWindow* AppWindowCoordinator::mainWindow() const {
    return mainWindow_;
}

AppWindow* AppWindowCoordinator::onboardingWindow() const {
    return onboardingWindow_;
}

void AppWindowCoordinator::attach(AppModel& model, ContentFactory mainContent,
                                  ContentFactory onboardingContent) {
    model_ = &model;
    mainContent_ = std::move(mainContent);
    onboardingContent_ = std::move(onboardingContent);
}

void AppWindowCoordinator::setWindowDecorator(std::function<void(QWidget*)> decorate) {
    decorate_ = std::move(decorate);
}

AppWindow* AppWindowCoordinator::makeWindow(QWidget* content) {
    auto* window = new AppWindow(content, desktop_);
    connect(window, &AppWindow::closing, this, &AppWindowCoordinator::windowClosing);
    if (decorate_)
        decorate_(window);
    return window;
}

void AppWindowCoordinator::showMain(std::optional<MainDestination> destination) {
    if (!model_)
        return;
    if (destination)
        model_->setDestination(*destination);
    if (!mainWindow_) {
        AppWindow* window = makeWindow(mainContent_(*model_));
        window->setSizes({kMainSize, kMainMinimum, true});
        if (QScreen* screen = QGuiApplication::primaryScreen())
            window->placeOn(*screen);
        mainWindow_ = window;
    }
    bringForward(mainWindow_);
}

void AppWindowCoordinator::showOnboarding() {
    if (!model_)
        return;
    if (!onboardingWindow_) {
        AppWindow* window = makeWindow(onboardingContent_(*model_));
        window->setSizes({kOnboardingSize, kOnboardingMinimum, false});
        if (QScreen* screen = QGuiApplication::primaryScreen())
            window->placeOn(*screen);
        onboardingWindow_ = window;
    }
    bringForward(onboardingWindow_);
}

void AppWindowCoordinator::closeOnboarding() {
    if (onboardingWindow_)
        onboardingWindow_->close();
}

void AppWindowCoordinator::bringForward(AppWindow* window) {
    activation_.setPolicy(AppActivation::Policy::regular);
    {
        // A window shown is told to screen readers as the window and its content appearing, not as every
        // widget inside it showing: they meet those through the window, and each tells whether it shows when
        // asked. Told one by one, the two thousand widgets of a Focus page with 228 goals from earlier days
        // kept Orca busy for seconds before it said the window and its focus.
        const PageSwap wholeWindow(window);
        window->show();
    }
    window->raise();
    window->activateWindow();
}

void AppWindowCoordinator::windowClosing(AppWindow* window) {
    if (window == onboardingWindow_)
        onboardingWindow_ = nullptr;
    if (window == mainWindow_)
        mainWindow_ = nullptr;
    scheduler_.post([self = QPointer<AppWindowCoordinator>(this)] {
        if (self && !self->mainWindow_ && !self->onboardingWindow_)
            self->activation_.setPolicy(AppActivation::Policy::accessory);
    });
}

} // namespace drevan
