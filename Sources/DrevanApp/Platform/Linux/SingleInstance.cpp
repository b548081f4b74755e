#include "DrevanApp/Platform/Linux/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <cstdio>
#include <unistd.h>

namespace drevan {

namespace {

constexpr QByteArrayView kReopen = "reopen\n";

QString defaultFolder() {
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || !QDir(runtime).exists())
        runtime = QDir::tempPath() + QStringLiteral("/tarnwick-") + QString::number(::getuid());
    return runtime + QStringLiteral("/tarnwick");
}

bool makePrivateFolder(const QString& path) {
    if (!QDir().mkpath(path))
        return false;
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

SingleInstance::SingleInstance(QString folder, QObject* parent)
    : QObject(parent), folder_(folder.isEmpty() ? defaultFolder() : std::move(folder)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::socketPath() const {
    return folder_ + QStringLiteral("/instance.socket");
}

SingleInstance::Role SingleInstance::start() {
    if (!makePrivateFolder(folder_)) {
        std::fprintf(stderr, "tarnwick: could not create %s\n", qPrintable(folder_));
        return Role::failed;
    }
    lock_ = std::make_unique<QLockFile>(folder_ + QStringLiteral("/instance.lock"));
    // A lock left by a process that no longer runs is taken over; a live holder keeps it.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0)) {
        QLocalServer::removeServer(socketPath());
        server_ = new QLocalServer(this);
        server_->setSocketOptions(QLocalServer::UserAccessOption);
        if (!server_->listen(socketPath())) {
            std::fprintf(stderr, "tarnwick: could not listen on %s: %s\n", qPrintable(socketPath()),
                         qPrintable(server_->errorString()));
            return Role::primary; // still the one instance, only unreachable for later launches
        }
        connect(server_, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
        return Role::primary;
    }
    lock_.reset();
    // The holder may still be starting: try its socket for a few seconds.
    const QDeadlineTimer deadline(3000);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(500)) {
            socket.write(kReopen.data(), kReopen.size());
            if (socket.waitForBytesWritten(1000)) {
                socket.disconnectFromServer();
                return Role::forwarded;
            }
        }
        QThread::msleep(100);
    }
    std::fprintf(stderr, "tarnwick: another instance holds the lock but does not answer\n");
    return Role::failed;
}

void SingleInstance::acceptConnections() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Nothing but the one line is read; anything longer or different closes the connection.
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kReopen.size())
                    socket->abort();
                return;
            }
            const QByteArray line = socket->readLine(kReopen.size() + 1);
            socket->disconnectFromServer();
            if (line == kReopen)
                emit reopenRequested();
        });
    }
}

} // namespace drevan
