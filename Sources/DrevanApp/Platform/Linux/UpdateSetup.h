#pragma once

#include "DrevanApp/Platform/Linux/ExecutableBundle.h"
#include "DrevanApp/Platform/Linux/LinuxUpdateEngine.h"
#include "DrevanApp/Platform/Linux/UpdateInstallLayout.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

#include <optional>

namespace drevan {

// What this build names for updates and feedback, as configured when it was built.
struct BuildUpdateSettings final {
    QString feedURL{};
    QString publicKey{}; // base64 of the Ed25519 key
    qint64 buildNumber = 1;
    QString feedbackURL{};
    QByteArray extraCertificateAuthority{}; // PEM; test builds only

    // The values CMake compiled into this program.
    static BuildUpdateSettings compiledIn();
};

// What the bundle reports. The feed and the key only when both are set and the program runs from the
// per-user install layout: a program run from a build tree has nowhere to install an update to. The
// feedback address whenever it is an https address with a host.
ExecutableBundle::UpdateConfiguration bundleConfiguration(const BuildUpdateSettings& settings,
                                                          const std::optional<UpdateInstallLayout>& layout);

// Where the engine keeps its downloads and its settings for the current user:
// "$XDG_CACHE_HOME/tarnwick/updates" (else ~/.cache) and the app's tarnwick.conf.
QString updateCacheFolder();

// The engine's settings for a program running from `layout`, without the ways to quit and to start a program.
LinuxUpdateEngineConfig engineConfiguration(const BuildUpdateSettings& settings,
                                            const UpdateInstallLayout& layout, QString cacheFolder,
                                            QString settingsPath);

// How the app makes its update engine. None without an install layout: updates stay off. `quit` asks the
// app to quit through its quit rule and tells whether it is quitting; `launch` starts the switched-to build
// detached from this process.
struct AppUpdateWiring final {
    QString cacheFolder = updateCacheFolder();
    QString settingsPath{};
    qint64 processId = 0;
    std::function<bool()> quit{};
    std::function<bool(const QString& program, const QStringList& arguments)> launch{};
};
UpdateEngineFactory appUpdateEngineFactory(const BuildUpdateSettings& settings,
                                           const std::optional<UpdateInstallLayout>& layout,
                                           AppUpdateWiring wiring);

} // namespace drevan
