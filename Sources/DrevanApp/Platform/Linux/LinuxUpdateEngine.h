#pragma once

#include "DrevanApp/Platform/Linux/UpdateInstallLayout.h"
#include "DrevanApp/Platform/UpdateEngine.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

namespace drevan {

struct LinuxUpdateEngineConfig {
    QUrl feedURL;         // https only
    QByteArray publicKey; // the 32-byte Ed25519 key the archives are signed with
    UpdateInstallLayout layout;
    QString cacheFolder;  // "$XDG_CACHE_HOME/tarnwick/updates"
    QString settingsPath; // tarnwick.conf: the automatic-check choice and the last check
    QList<QSslCertificate> extraCaCertificates; // test builds only
    QString os = QStringLiteral("linux");
    QString arch = QStringLiteral("x86_64");
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
    std::chrono::milliseconds checkInterval = std::chrono::hours(24);
    qint64 processId = 0;
    // Asks the application to quit through its quit rule; true when it is quitting.
    std::function<bool()> requestTermination;
    // Starts a program detached from this process; true when it started.
    std::function<bool(const QString& program, const QStringList& arguments)> launch;
};

// The command that starts the switched-to build once this process has gone: a shell waits up to 10 s for
// the old process (and with it its single-instance lock) to end, then runs <root>/current/bin/DrevanApp.
// Paths and the process id are passed as arguments, never spliced into the script.
std::pair<QString, QStringList> relaunchCommand(const UpdateInstallLayout& layout, qint64 processId);

// The engine over QtNetwork, libsodium and libarchive. Verification and unpacking run on a worker thread;
// the delegate and the driver are called on the thread that made the engine.
std::unique_ptr<UpdateEngine> makeLinuxUpdateEngine(LinuxUpdateEngineConfig config,
                                                    UpdateEngineDelegate& delegate, UpdateUserDriver& driver);

} // namespace drevan
