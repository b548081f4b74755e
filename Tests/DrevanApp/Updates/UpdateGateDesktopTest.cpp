// The built app on the test's own desktop (Xvfb, private buses), run from a per-user install layout with a
// loopback feed that offers a newer build whose download stalls: the app holds the update-installation
// gate, and SIGTERM still ends it.
#include "DrevanApp/Updates/LoopbackHttpsServer.h"
#include "DrevanApp/Updates/UpdateTestKit.h"
#include "Linux/DesktopSession.h"
#include "Linux/EventLoopWait.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

namespace drevan {
namespace {

namespace fs = std::filesystem;
using testing::DesktopSession;
using testing::runUntil;

// Whether another process holds the lock file exclusively: a shared lock cannot be had without waiting.
bool heldElsewhere(const std::string& lockPath) {
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

TEST(UpdateGateDesktopTest, SigtermEndsTheAppWhileAnUpdateHoldsTheInstallGate) {
    constexpr qint64 running = 5;
    testing::LoopbackHttpsServer server;
    const auto key = testing::SigningKey::make();
    const QByteArray archive = testing::makeTarXz(testing::buildMembers(running + 1, 256 * 1024));
    testing::LoopbackHttpsServer::Response download{200, archive, {}, true};
    download.holdAfter = 64 * 1024;
    server.serve("/6.tar.xz", download);
    server.serve("/feed", {200,
                           testing::makeFeed({{.version = QStringLiteral("6"),
                                               .displayVersion = QStringLiteral("1.6"),
                                               .downloadURL = server.url("/6.tar.xz").toString(),
                                               .length = static_cast<quint64>(archive.size()),
                                               .signature = key.sign(archive),
                                               .link = server.url("/info").toString()}}),
                           {},
                           true});

    // <root>/5/bin/DrevanApp with <root>/current -> 5, as the per-user install lays it out.
    const std::string root = DesktopSession::current()->root() + "/opt/tarnwick";
    const fs::path program = root + "/5/bin/DrevanApp";
    fs::create_directories(program.parent_path());
    std::error_code linkError;
    fs::create_hard_link(DREVAN_UPDATE_TEST_APP, program, linkError);
    if (linkError)
        fs::copy_file(DREVAN_UPDATE_TEST_APP, program);
    fs::create_directory_symlink("5", root + "/current");
    const std::string authority = DesktopSession::current()->root() + "/update-ca.pem";
    {
        QFile file(QString::fromStdString(authority));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(testing::TestCertificates::shared().authorityPem);
    }

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("TARNWICK_TEST_UPDATE_FEED"), server.url("/feed").toString());
    environment.insert(QStringLiteral("TARNWICK_TEST_UPDATE_KEY"),
                       QString::fromLatin1(key.publicKey.toBase64()));
    environment.insert(QStringLiteral("TARNWICK_TEST_UPDATE_CA"), QString::fromStdString(authority));
    environment.insert(QStringLiteral("TARNWICK_TEST_BUILD"), QString::number(running));
    QProcess app;
    app.setProcessEnvironment(environment);
    app.setProcessChannelMode(QProcess::ForwardedChannels);
    app.start(QString::fromStdString(program.string()), {});
    ASSERT_TRUE(app.waitForStarted(10000));

    // The launch check finds build 6 and the install begins: the download only starts once the gate is
    // taken, and it stalls, so the gate stays held.
    const auto downloading = [&] {
        for (const auto& request : server.requests())
            if (request.path == "/6.tar.xz")
                return true;
        return false;
    };
    ASSERT_TRUE(runUntil(downloading, 30000)) << "the app never started downloading the update";
    const std::string lock =
        DesktopSession::current()->home() + "/.local/share/tarnwick/tarnwick.sqlite3.update-lock";
    EXPECT_TRUE(heldElsewhere(lock)) << "the install gate is held while the update downloads";

    ::kill(static_cast<pid_t>(app.processId()), SIGTERM);
    ASSERT_TRUE(runUntil([&] { return app.state() == QProcess::NotRunning; }, 10000))
        << "SIGTERM did not end the app while the gate was held";
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
    EXPECT_FALSE(heldElsewhere(lock));
    EXPECT_EQ(fs::read_symlink(root + "/current"), fs::path("5"));
    EXPECT_FALSE(fs::exists(root + "/6"));
}

} // namespace
} // namespace drevan
