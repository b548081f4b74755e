#include "DrevanApp/Platform/Linux/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QScopeGuard>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace drevan {

namespace {

constexpr QByteArrayView kReopen = "reopen\n";
// A lock file this young with nothing readable in it may be one that a launch is writing right now.
constexpr std::time_t kWritingSeconds = 2;

QStringList defaultFolders() {
    QStringList folders;
    // Not writable happens after su or sudo, which keep the first user's runtime folder.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists())
        folders << runtime + QStringLiteral("/tarnwick");
    folders << QDir::tempPath() + QStringLiteral("/tarnwick-") + QString::number(::getuid()) +
                   QStringLiteral("/tarnwick");
    return folders;
}

// The folder exists, is the user's own with mode 0700, and the user can make files in it.
bool makePrivateFolder(const QString& path) {
    if (!QDir().mkpath(path))
        return false;
    if (!QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return false;
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    return ::lstat(native.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
           ::access(native.constData(), W_OK | X_OK) == 0;
}

// The name of the program a process runs, without the mark of a program file replaced since it started.
QString programName(const QString& process) {
    QString target = QFile::symLinkTarget(QStringLiteral("/proc/") + process + QStringLiteral("/exe"));
    target.remove(QStringLiteral(" (deleted)"));
    return QFileInfo(target).fileName();
}

// Whether `pid` is a running instance of this program. The runtime and temporary folders are this
// machine's own, so the lock's host name says nothing: a host renamed since, or a container's, is still
// this machine.
bool isRunningInstance(const QByteArray& pidText) {
    bool ok = false;
    const qint64 pid = pidText.toLongLong(&ok);
    if (!ok || pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return false;
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
        return false;
    const QString name = programName(QString::number(pid));
    return !name.isEmpty() && name == programName(QStringLiteral("self"));
}

} // namespace

SingleInstance::SingleInstance(QString folder, QObject* parent)
    : QObject(parent), candidates_(folder.isEmpty() ? defaultFolders() : QStringList{std::move(folder)}) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::socketPath() const {
    return folder_ + QStringLiteral("/instance.socket");
}

QString SingleInstance::lockPath() const {
    return folder_ + QStringLiteral("/instance.lock");
}

SingleInstance::Role SingleInstance::start() {
    for (const QString& candidate : std::as_const(candidates_)) {
        if (makePrivateFolder(candidate)) {
            folder_ = candidate;
            break;
        }
    }
    if (folder_.isEmpty()) {
        // Better two instances than none: a tray app that refuses to start shows the user nothing.
        std::fprintf(stderr, "tarnwick: could not create %s; running without the single-instance check\n",
                     qPrintable(candidates_.join(QStringLiteral(" or "))));
        return Role::unguarded;
    }
    lock_ = std::make_unique<QLockFile>(lockPath());
    // A lock left by a process that no longer runs is taken over; a live holder keeps it.
    lock_->setStaleLockTime(0);
    // The holder may still be starting: try its socket for a few seconds.
    const QDeadlineTimer deadline(3000);
    for (;;) {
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
        if (lock_->error() != QLockFile::LockFailedError) {
            std::fprintf(stderr, "tarnwick: could not lock %s; running without the single-instance check\n",
                         qPrintable(lockPath()));
            lock_.reset();
            return Role::unguarded;
        }
        if (forwardReopen())
            return Role::forwarded;
        // Nobody answers: the lock may be a leftover that names no running instance.
        if (removeLeftoverLock())
            continue;
        if (deadline.hasExpired())
            break;
        QThread::msleep(100);
    }
    lock_.reset();
    std::fprintf(stderr, "tarnwick: another instance holds the lock but does not answer\n");
    return Role::failed;
}

bool SingleInstance::forwardReopen() {
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(500))
        return false;
    socket.write(kReopen.data(), kReopen.size());
    if (!socket.waitForBytesWritten(1000))
        return false;
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::removeLeftoverLock() {
    // Launches that find the same leftover take turns, so none removes the lock another just made.
    const int folderFd = ::open(QFile::encodeName(folder_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return false;
    const auto closeFolder = qScopeGuard([folderFd] { ::close(folderFd); });
    if (::flock(folderFd, LOCK_EX) != 0)
        return false;
    const QByteArray path = QFile::encodeName(lockPath());
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT; // gone meanwhile: try to take it again
    const auto closeLock = qScopeGuard([fd] { ::close(fd); });
    // A running holder keeps its lock file locked for as long as it runs, whatever the file says.
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0)
        return false;
    struct stat opened = {};
    if (::fstat(fd, &opened) != 0)
        return false;
    QByteArray content(256, Qt::Uninitialized);
    const ssize_t read = ::read(fd, content.data(), content.size());
    content.truncate(read > 0 ? read : 0);
    const qsizetype newline = content.indexOf('\n');
    const bool readable = newline > 0;
    if (!readable && std::abs(std::time(nullptr) - opened.st_mtime) < kWritingSeconds)
        return false;
    if (readable && isRunningInstance(content.left(newline)))
        return false;
    // Only the file looked at goes, not one put in its place since.
    struct stat named = {};
    if (::lstat(path.constData(), &named) != 0 || named.st_ino != opened.st_ino ||
        named.st_dev != opened.st_dev)
        return false;
    return ::unlink(path.constData()) == 0;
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
