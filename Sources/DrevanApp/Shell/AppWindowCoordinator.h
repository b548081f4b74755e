#pragma once

#include "DrevanApp/Platform/WindowCoordinator.h"
#include "DrevanApp/Shell/AppWindow.h"

#include <QObject>
#include <QPointer>
#include <QSize>

#include <functional>

class QWidget;

namespace drevan {

class AppActivation;
class AppModel;
class Scheduler;

// Opens the main window and the first-run window on demand, brings them forward, forgets each when it
// closes, and keeps the app regular while one is open: the return to tray-only waits one turn, so a window
// closed and another shown in the same turn never makes it tray-only. Both windows may be open at once.
class AppWindowCoordinator final : public QObject, public WindowCoordinator {
    Q_OBJECT
public:
    // The roots of the two windows, made for each new window over the model.
    using ContentFactory = std::function<QWidget*(AppModel&)>;

    // `desktop`: what the windows ask of the desktop to open inside their screen.
    AppWindowCoordinator(AppActivation& activation, Scheduler& scheduler, DesktopGeometry desktop = {},
                         QObject* parent = nullptr);
    ~AppWindowCoordinator() override;

    // The model is made after the coordinator (it is one of the model's services).
    void attach(AppModel& model, ContentFactory mainContent, ContentFactory onboardingContent);
    // Called once per window made (the app adds its window shortcuts here).
    void setWindowDecorator(std::function<void(QWidget*)> decorate);

    void showMain(std::optional<MainDestination> destination) override;
    void showOnboarding() override;
    void closeOnboarding() override;

    AppWindow* mainWindow() const;
    AppWindow* onboardingWindow() const;

    static constexpr QSize kMainSize{1040, 720};
    static constexpr QSize kMainMinimum{820, 600};
    static constexpr QSize kOnboardingSize{540, 620};
    static constexpr QSize kOnboardingMinimum{500, 570};

private:
    AppWindow* makeWindow(QWidget* content);
    void bringForward(AppWindow* window);
    void windowClosing(AppWindow* window);

    AppActivation& activation_;
    Scheduler& scheduler_;
    DesktopGeometry desktop_;
    AppModel* model_ = nullptr;
    ContentFactory mainContent_;
    ContentFactory onboardingContent_;
    std::function<void(QWidget*)> decorate_;
    QPointer<AppWindow> mainWindow_;
    QPointer<AppWindow> onboardingWindow_;
};

} // namespace drevan
