// DrevanApp's composition root. It picks the Linux implementation of every service, makes the model over
// them, and ties the tray item, the panel, the windows and the commands together.
#include "DrevanApp/AppEntry.h"

#include "DrevanApp/Accessibility/AccessibleAnnouncements.h"
#include "DrevanApp/Accessibility/AccessibleKinds.h"
#include "DrevanApp/Accessibility/AppSpeaker.h"
#include "DrevanApp/Accessibility/KeyboardActivation.h"
#include "DrevanApp/Accessibility/PopupFocusTold.h"
#include "DrevanApp/MainWindow/FirstRunFlowView.h"
#include "DrevanApp/MainWindow/MainPages.h"
#include "DrevanApp/MainWindow/MainWindowView.h"
#include "DrevanApp/Model/AppModel.h"
#include "DrevanApp/Platform/GlobalShortcut.h"
#include "DrevanApp/Platform/LauncherEntry.h"
#include "DrevanApp/Platform/Linux/CanberraSoundPlayer.h"
#include "DrevanApp/Platform/Linux/DBusNotifier.h"
#include "DrevanApp/Platform/Linux/DesktopAppearance.h"
#include "DrevanApp/Platform/Linux/DesktopEntryFile.h"
#include "DrevanApp/Platform/Linux/ExecutableBundle.h"
#include "DrevanApp/Platform/Linux/GtkThemeName.h"
#include "DrevanApp/Platform/Linux/LinuxDesktop.h"
#include "DrevanApp/Platform/Linux/LinuxSystemEvents.h"
#include "DrevanApp/Platform/Linux/PortalSettings.h"
#include "DrevanApp/Platform/Linux/QtAtSpiBridge.h"
#include "DrevanApp/Platform/Linux/SettingsUserDefaults.h"
#include "DrevanApp/Platform/Linux/SingleInstance.h"
#include "DrevanApp/Platform/Linux/SystemTimeSource.h"
#include "DrevanApp/Platform/Linux/TerminationSignals.h"
#include "DrevanApp/Platform/Linux/TimerScheduler.h"
#include "DrevanApp/Platform/Linux/UpdateInstallLayout.h"
#include "DrevanApp/Platform/Linux/UpdateSetup.h"
#include "DrevanApp/Platform/Linux/X11GlobalShortcut.h"
#include "DrevanApp/Platform/Linux/X11PanelStruts.h"
#include "DrevanApp/Platform/Linux/X11WindowFrames.h"
#include "DrevanApp/Platform/Linux/XdgLauncherEntry.h"
#include "DrevanApp/Platform/Linux/XdgLoginItem.h"
#include "DrevanApp/Platform/LoginItem.h"
#include "DrevanApp/Platform/Notifier.h"
#include "DrevanApp/Platform/ShortcutKeyNames.h"
#include "DrevanApp/Platform/SoundPlayer.h"
#include "DrevanApp/Platform/SystemEvents.h"
#include "DrevanApp/Shell/AppActivation.h"
#include "DrevanApp/Shell/AppDelegate.h"
#include "DrevanApp/Shell/AppWindowCoordinator.h"
#include "DrevanApp/Shell/MenuBarArtwork.h"
#include "DrevanApp/Shell/PanelAccessible.h"
#include "DrevanApp/Shell/PanelHost.h"
#include "DrevanApp/Shell/SheetFit.h"
#include "DrevanApp/Shell/TrayController.h"
#include "DrevanApp/Shell/TrayFace.h"
#include "DrevanApp/Shell/TrayIcon.h"
#include "DrevanApp/Theme/IceSilver.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/TimerPanel/TimerPopoverView.h"
#include "DrevanApp/Updates/UpdateService.h"
#include "DrevanCore/Model/UUID.h"
#include "DrevanCore/System/ProcessSignals.h"

#include <QApplication>
#include <QDBusConnection>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QShortcut>
#include <QTimer>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>

#include <malloc.h>

namespace drevan {

namespace {

// "Open tarnwick" (Ctrl+0), "Settings…" (Ctrl+,) and "Quit tarnwick" (Ctrl+Q) in every window of the app.
void addCommandShortcuts(QWidget* window, AppDelegate& delegate) {
    const auto add = [window](QKeySequence keys, auto action) {
        auto* shortcut = new QShortcut(keys, window);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, window, action);
    };
    add(QKeySequence(Qt::CTRL | Qt::Key_0), [&delegate] { delegate.openApp(); });
    add(QKeySequence(Qt::CTRL | Qt::Key_Comma), [&delegate] { delegate.openSettings(); });
    add(QKeySequence(Qt::CTRL | Qt::Key_Q), [&delegate] { delegate.quit(); });
}

// A launch that cannot go on says so where the user looks, not only on standard error: started from a
// launcher or at login, it has no terminal. A desktop notification, else a message box.
void tellLaunchRefused() {
    const NotificationRequest request{
        .identifier = QStringLiteral("tarnwick.launch"),
        .title = QStringLiteral("tarnwick could not start"),
        .body = QStringLiteral(
            "Another copy of tarnwick is running but does not respond. Quit it, then open tarnwick again."),
        .silent = false};
    DBusNotifier notifier(QDBusConnection::sessionBus());
    if (!notifier.postAndWait(request, 3000))
        QMessageBox::warning(nullptr, request.title, request.body);
}

} // namespace

int runDrevanApp(int argc, char** argv, AppLaunch launch) {
    ignoreFailedWriteSignals();
    QApplication app(argc, argv);
    // The window class and the desktop file name (the Wayland app id) are the ones the launcher entry
    // names, so docks show the entry's icon for the app's windows.
    QApplication::setApplicationName(XdgLauncherEntry::windowClass());
    QApplication::setApplicationDisplayName(QStringLiteral("tarnwick"));
    QApplication::setDesktopFileName(XdgLauncherEntry::desktopFileName());
    // Closing the last window leaves the app in the tray.
    QApplication::setQuitOnLastWindowClosed(false);
    ShortcutKeyNames keyNames;
    QApplication::installTranslator(&keyNames);
    AccessibleAnnouncements::install();
    pressFocusedButtonsByReturn();
    tellFocusBackFromPopups();
    installPanelAccessibility();
    setAccessibleStateRelay(&relayStateChangeToAtSpi);

    SingleInstance instance;
    switch (instance.start()) {
    case SingleInstance::Role::forwarded:
        return 0;
    case SingleInstance::Role::failed:
        tellLaunchRefused();
        return 1;
    case SingleInstance::Role::primary:
    case SingleInstance::Role::unguarded:
        break;
    }
    const QImage appIcon = MenuBarArtwork::glyph(Theme::color(IceSilver::ink, ColorScheme::light), 4);
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(appIcon)));

    QDBusConnection bus = QDBusConnection::sessionBus();
    PortalSettings portal(bus);
    GtkThemeName desktopTheme;
    DesktopAppearance appearance(portal, &desktopTheme);
    appearance.install();
    portal.start();
    desktopTheme.start();

    SystemTimeSource time;
    TimerScheduler scheduler;
    SettingsUserDefaults defaults;
    DBusNotifier notifier(bus);
    CanberraSoundPlayer sounds(CanberraSoundPlayer::installedSoundFolder());
    // The launcher and autostart entries start the app through a path that survives updates.
    const QString launchPath = DesktopEntryFile::stableLaunchPath(QCoreApplication::applicationFilePath());
    const QString iconName = XdgLauncherEntry::iconName();
    DesktopEntryFile::installIcon(iconName, appIcon);
    DesktopEntryFile::installSymbolicIcon(TrayIcon::symbolicIconName(), traySymbolicGlyphSvg());
    XdgLoginItem loginItem(launchPath, iconName);
    LinuxDesktop desktop(bus);
    LinuxSystemEvents systemEvents;
    X11GlobalShortcut shortcut(defaults);
    XdgLauncherEntry launcherEntry(launchPath, iconName);
    // Updates need the per-user install layout: a program run from a build tree has nowhere to install to.
    const BuildUpdateSettings updateSettings = launch.updates;
    const std::optional<UpdateInstallLayout> installLayout = UpdateInstallLayout::detect(
        QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath(), updateSettings.buildNumber);
    // DrevanMCP is named through the same stable folder as the app, so MCP clients keep working after an
    // update.
    ExecutableBundle bundle(QFileInfo(launchPath).absolutePath(),
                            bundleConfiguration(updateSettings, installLayout));
    // The delegate applies the quit rule; it is made after the model, which makes the engine.
    AppDelegate* quitRule = nullptr;
    auto updates = std::make_unique<UpdateService>(
        bundle,
        appUpdateEngineFactory(updateSettings, installLayout,
                               AppUpdateWiring{.settingsPath = SettingsUserDefaults::defaultPath(),
                                               .processId = QCoreApplication::applicationPid(),
                                               .quit = [&quitRule] { return quitRule && quitRule->quit(); },
                                               .launch =
                                                   [](const QString& program, const QStringList& arguments) {
                                                       return QProcess::startDetached(program, arguments);
                                                   }}),
        [&time] { return time.now(); });
    AppActivation activation;
    X11PanelStruts panelStruts;
    X11WindowFrames windowFrames;
    AppWindowCoordinator windows(activation, scheduler, DesktopGeometry{&panelStruts, &windowFrames});
    SheetFit sheets(DesktopGeometry{&panelStruts, &windowFrames});

    AppModel model(AppServices{.time = time,
                               .makeID = [] { return UUID::random(); },
                               .scheduler = scheduler,
                               .defaults = defaults,
                               .notifier = notifier,
                               .sounds = sounds,
                               .loginItem = loginItem,
                               .desktop = desktop,
                               .systemEvents = systemEvents,
                               .shortcut = shortcut,
                               .bundle = bundle,
                               .appearance = appearance,
                               .windows = windows,
                               .updates = std::move(updates)});
    // Every change of the timer is said to screen readers once, whichever window of the app, if any, has the
    // keyboard.
    AppSpeaker speaker;
    QObject::connect(&model, &AppModel::timerChangeAnnounced, &speaker, &AppSpeaker::say);
    QObject::connect(&model, &AppModel::storageNoticeAnnounced, &speaker, &AppSpeaker::say);
    AppDelegate delegate(model, windows, activation, scheduler, launcherEntry);
    quitRule = &delegate;
    const auto makeMainWindow = [&time, &bundle, &desktop, &speaker](AppModel& model) -> QWidget* {
        MainWindowView::Links links = MainWindowView::Links::from(bundle, desktop);
        links.say = [&speaker](const QString& message) { speaker.say(message); };
        return new MainWindowView(
            model,
            [&model, &time](MainDestination destination) { return makeMainPage(model, time, destination); },
            std::move(links));
    };
    windows.attach(model, makeMainWindow,
                   [](AppModel& flowModel) -> QWidget* { return new FirstRunFlowView(flowModel); });
    windows.setWindowDecorator([&delegate](QWidget* window) { addCommandShortcuts(window, delegate); });

    PanelHost panel(panelStruts);
    // One panel and one quick-start composer for the process; the panel ends its draft each time it closes.
    auto* panelView = new TimerPopoverView(model, windows);
    panel.setContent(panelView, panelView->middle(), [panelView](int room) { panelView->fitRoom(room); });
    QObject::connect(&panel, &PanelHost::panelClosed, panelView, &TimerPopoverView::panelClosed);
    QObject::connect(panelView, &TimerPopoverView::closeRequested, &panel, &QWidget::close);
    addCommandShortcuts(&panel, delegate);

    TrayIcon tray;
    TrayController trayController(model, tray, panel, [&appearance] { return appearance.trayInk(); });
    QObject::connect(&appearance, &DesktopAppearance::trayInkChanged, &trayController, &TrayController::refresh);
    QObject::connect(&tray, &TrayIcon::openRequested, &delegate, &AppDelegate::openApp);
    QObject::connect(&tray, &TrayIcon::settingsRequested, &delegate, &AppDelegate::openSettings);
    QObject::connect(&tray, &TrayIcon::quitRequested, &delegate, &AppDelegate::quit);
    tray.show();

    QObject::connect(&delegate, &AppDelegate::terminate, &app, &QApplication::quit);
    QObject::connect(&instance, &SingleInstance::reopenRequested, &delegate, &AppDelegate::reopen);
    // A signal or the end of the session always ends the app, whatever an update is doing.
    TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &TerminationSignals::received, &app, &QApplication::quit);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app, &QApplication::quit);

    if (launch.started)
        launch.started(model);
    delegate.finishLaunching();
    // Launch reads the whole history once and frees most of what it read; the store's page cache and the
    // allocator keep freed pages unless asked. Given back once the first window has had time to show.
    QTimer::singleShot(std::chrono::seconds(3), &model, [&model] {
        model.releaseStoreCache();
        ::malloc_trim(0);
    });
    return QApplication::exec();
}

} // namespace drevan
