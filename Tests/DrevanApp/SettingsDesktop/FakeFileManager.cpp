// A file manager for tests: owns org.freedesktop.FileManager1 on the session bus and prints each call it
// answers as one line: the method, then each URI, then the startup id, separated by tabs. Prints "ready"
// once it owns the name.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <cstdio>

#include <csignal>
#include <sys/prctl.h>

namespace {

class FileManager final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public slots:
    void ShowFolders(const QStringList& uris, const QString& startupId) {
        print("ShowFolders", uris, startupId);
    }
    void ShowItems(const QStringList& uris, const QString& startupId) { print("ShowItems", uris, startupId); }
    void ShowItemProperties(const QStringList& uris, const QString& startupId) {
        print("ShowItemProperties", uris, startupId);
    }

private:
    static void print(const QString& method, const QStringList& uris, const QString& startupId) {
        const QString line = (QStringList{method} + uris + QStringList{startupId}).join(QLatin1Char('\t'));
        std::printf("%s\n", line.toUtf8().constData());
        std::fflush(stdout);
    }
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    QTimer busCheck;
    QObject::connect(&busCheck, &QTimer::timeout, &application, [&application] {
        if (!QDBusConnection::sessionBus().isConnected())
            application.quit();
    });
    busCheck.start(1000);
    FileManager manager;
    auto bus = QDBusConnection::sessionBus();
    if (!bus.registerObject("/org/freedesktop/FileManager1", &manager, QDBusConnection::ExportAllSlots) ||
        !bus.registerService("org.freedesktop.FileManager1")) {
        std::fprintf(stderr, "fake file manager: cannot register\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return application.exec();
}

#include "FakeFileManager.moc"
