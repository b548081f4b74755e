// Launches of the built app against one another and against what earlier launches left behind: one app runs,
// the others hand over to it, and a launch that cannot go on tells the user.
#include "DesktopSession.h"
#include "EventLoopWait.h"
#include "Support/ChildProcess.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <csignal>
#include <ctime>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

using namespace drevan;
using drevan::testing::ChildProcess;
using drevan::testing::DesktopSession;
using drevan::testing::runUntil;

namespace {

QString sessionPath(const char* sub) {
    return QString::fromStdString(DesktopSession::current()->root()) + QLatin1Char('/') + QLatin1String(sub);
}

// A file of the current test's runtime folder.
QString runtimePath(const char* sub) {
    return QString::fromStdString(DesktopSession::current()->runtimeFolder()) + QLatin1Char('/') +
           QLatin1String(sub);
}

QString launcherEntry() {
    return QString::fromStdString(DesktopSession::current()->dataHome()) +
           QStringLiteral("/applications/dev.tarnwick.app.launch.desktop");
}

QJsonArray notifications() {
    const QDBusReply<QString> reply = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall("org.freedesktop.Notifications", "/dev/tarnwick/Test",
                                       "dev.tarnwick.Test.NotificationRecorder", "Calls"));
    return QJsonDocument::fromJson(reply.value().toUtf8()).array();
}

// The process a lock file names, or 0.
qint64 lockHolder(const QString& lockPath) {
    qint64 pid = 0;
    QString host, program;
    return QLockFile(lockPath).getLockInfo(&pid, &host, &program) ? pid : 0;
}

// A lock file with `content`, last written a minute ago: left by a launch that ended long since.
void leaveLock(const QString& lockPath, const QByteArray& content) {
    QDir().mkpath(QFileInfo(lockPath).absolutePath());
    QFile file(lockPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();
    const utimbuf times{std::time(nullptr) - 60, std::time(nullptr) - 60};
    ASSERT_EQ(::utime(QFile::encodeName(lockPath).constData(), &times), 0);
}

// A process id that no process has now.
qint64 endedProcessID() {
    QProcess process;
    process.start(QStringLiteral("true"), {});
    process.waitForFinished(10000);
    const qint64 pid = process.processId();
    return pid;
}

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{FAKE_NOTIFICATION_SERVER, "--die-with-parent"});
        ASSERT_EQ(server_->readLine(), "ready");
        environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QFile::remove(launcherEntry());
    }
    void TearDown() override {
        for (auto& app : apps)
            if (app->state() != QProcess::NotRunning) {
                app->terminate();
                if (!app->waitForFinished(10000))
                    app->kill();
            }
    }

    QProcess& launch() {
        apps.push_back(std::make_unique<QProcess>());
        QProcess& app = *apps.back();
        app.setProcessEnvironment(environment);
        app.setProcessChannelMode(QProcess::ForwardedChannels);
        if (withoutFileOverride) {
            // Root writes into any folder; the launch is made to meet folder permissions as a user does.
            app.setChildProcessModifier([] {
                for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
                    ::prctl(PR_CAPBSET_DROP, cap, 0, 0, 0);
            });
        }
        app.start(QStringLiteral(DREVAN_APP_BINARY), {});
        EXPECT_TRUE(app.waitForStarted(10000));
        return app;
    }

    // The launch got past its start-up and runs: it writes its launcher entry after the first refresh.
    static bool startedUp(QProcess& app) {
        return runUntil([&] { return QFile::exists(launcherEntry()) || app.state() == QProcess::NotRunning; },
                        30000) &&
               app.state() == QProcess::Running;
    }

    static bool ended(QProcess& app) {
        return runUntil([&] { return app.state() == QProcess::NotRunning; }, 20000);
    }

    QProcessEnvironment environment;
    bool withoutFileOverride = false;
    std::vector<std::unique_ptr<QProcess>> apps;

private:
    std::unique_ptr<ChildProcess> server_;
};

// What a crash or another machine left in the lock file.
struct Leftover final {
    const char* name;
    std::function<QByteArray()> content;
};

void PrintTo(const Leftover& leftover, std::ostream* out) {
    *out << leftover.name;
}

class LeftoverLockTest : public SingleInstanceTest, public ::testing::WithParamInterface<Leftover> {};

TEST_P(LeftoverLockTest, IsTakenOverByTheNextLaunch) {
    const QString lock = runtimePath("tarnwick/instance.lock");
    leaveLock(lock, GetParam().content());
    QProcess& app = launch();
    ASSERT_TRUE(startedUp(app)) << "the launch gave up over the leftover lock";
    EXPECT_EQ(lockHolder(lock), app.processId());
    // The lock it took works: the next launch hands over to it.
    QProcess& second = launch();
    ASSERT_TRUE(ended(second));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(app.state(), QProcess::Running);
}

INSTANTIATE_TEST_SUITE_P(
    Locks, LeftoverLockTest,
    ::testing::Values(Leftover{"Empty", [] { return QByteArray(); }},
                      Leftover{"CutShort", [] { return QByteArray::number(endedProcessID()).left(3); }},
                      Leftover{"EndedProcessOnAnotherHost",
                               [] {
                                   return QByteArray::number(endedProcessID()) +
                                          "\nDrevanApp\nanother-host\n";
                               }},
                      Leftover{"ProcessOfAnotherProgram",
                               [] {
                                   return QByteArray::number(::getpid()) + "\nDrevanAppIntegrationTests\n" +
                                          QSysInfo::machineHostName().toUtf8() + "\n";
                               }}),
    [](const ::testing::TestParamInfo<Leftover>& info) { return std::string(info.param.name); });

// Launches at the same moment, over a clean folder and over a leftover lock: exactly one runs, every other
// hands over to it.
TEST_F(SingleInstanceTest, SimultaneousLaunchesEndWithOneInstance) {
    const QString lock = runtimePath("tarnwick/instance.lock");
    for (const bool leftover : {false, true}) {
        SCOPED_TRACE(leftover ? "over a leftover lock" : "over a clean folder");
        if (leftover)
            leaveLock(lock, QByteArray());
        std::vector<QProcess*> launches;
        for (int i = 0; i < 3; ++i)
            launches.push_back(&launch());
        QProcess* running = nullptr;
        ASSERT_TRUE(runUntil(
            [&] {
                int ended = 0;
                for (QProcess* app : launches)
                    ended += app->state() == QProcess::NotRunning ? 1 : 0;
                return ended >= 2;
            },
            30000));
        for (QProcess* app : launches) {
            if (app->state() == QProcess::Running) {
                running = app;
            } else {
                EXPECT_EQ(app->exitStatus(), QProcess::NormalExit);
                EXPECT_EQ(app->exitCode(), 0) << "a launch did not hand over";
            }
        }
        ASSERT_NE(running, nullptr);
        EXPECT_EQ(lockHolder(lock), running->processId());
        running->terminate();
        ASSERT_TRUE(ended(*running));
    }
}

// A running instance that cannot be reached (its socket is gone) keeps its lock; the launch says why it
// does not start where the user sees it.
TEST_F(SingleInstanceTest, ALaunchThatCannotReachTheRunningInstanceTellsTheUser) {
    const QString lock = runtimePath("tarnwick/instance.lock");
    QProcess& first = launch();
    ASSERT_TRUE(startedUp(first));
    ASSERT_TRUE(QFile::remove(runtimePath("tarnwick/instance.socket")));

    QProcess& second = launch();
    ASSERT_TRUE(ended(second));
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(lockHolder(lock), first.processId());
    const QJsonArray calls = notifications();
    ASSERT_EQ(calls.size(), 1);
    const QJsonObject call = calls.at(0).toObject();
    EXPECT_EQ(call["app_name"].toString(), "tarnwick");
    EXPECT_EQ(call["summary"].toString(), "tarnwick could not start");
    EXPECT_EQ(call["body"].toString(),
              "Another copy of tarnwick is running but does not respond. Quit it, then open tarnwick again.");
}

// The runtime folder exists but is not the user's to write (su and sudo keep the first user's): the app
// keeps its lock in a private folder of the temporary folder instead, and still runs once.
TEST_F(SingleInstanceTest, AnUnwritableRuntimeFolderFallsBackToTheTemporaryFolder) {
    withoutFileOverride = true;
    const QString runtime = sessionPath("locked-runtime");
    const QString temporary = sessionPath("temporary");
    QDir().mkpath(runtime);
    QDir().mkpath(temporary);
    ::chmod(QFile::encodeName(runtime).constData(), 0555);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("TMPDIR"), temporary);

    QProcess& app = launch();
    ASSERT_TRUE(startedUp(app)) << "the launch refused to start";
    const QString lock =
        temporary + QStringLiteral("/tarnwick-") + QString::number(::getuid()) + "/tarnwick/instance.lock";
    EXPECT_EQ(lockHolder(lock), app.processId());
    struct stat folder {};
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(lock).absolutePath()).constData(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u) << "the folder is the user's alone";
    QProcess& second = launch();
    ASSERT_TRUE(ended(second));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(app.state(), QProcess::Running);
}

// With no folder at all to keep a lock in, the app runs without the single-instance check rather than not
// at all.
TEST_F(SingleInstanceTest, WithNoPlaceForTheLockTheAppStillStarts) {
    withoutFileOverride = true;
    const QString locked = sessionPath("locked");
    QDir().mkpath(locked);
    ::chmod(QFile::encodeName(locked).constData(), 0555);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), locked);
    environment.insert(QStringLiteral("TMPDIR"), locked);

    QProcess& app = launch();
    EXPECT_TRUE(startedUp(app)) << "the launch refused to start";
}

} // namespace
