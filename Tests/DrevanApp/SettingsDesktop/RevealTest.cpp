// Revealing a file through the desktop's file manager over D-Bus, with a recording file manager on the
// test's private session bus.
#include "DrevanApp/Platform/Linux/LinuxDesktop.h"

#include "Linux/EventLoopWait.h"
#include "Support/ChildProcess.h"

#include <QDBusConnection>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace drevan::testing {
namespace {

TEST(RevealTest, TheFileManagerIsAskedToShowTheFileByItsURI) {
    ChildProcess fileManager({FAKE_FILE_MANAGER});
    ASSERT_EQ(fileManager.readLine(), "ready");
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/My data \u00e9/tarnwick.sqlite3");
    QDir().mkpath(folder.path() + QStringLiteral("/My data \u00e9"));

    LinuxDesktop desktop(QDBusConnection::sessionBus());
    QSignalSpy revealed(&desktop, &LinuxDesktop::revealed);
    desktop.revealFile(path);
    EXPECT_TRUE(revealed.isEmpty()) << "the call is answered later, never waited for";
    ASSERT_TRUE(runUntil([&] { return !revealed.isEmpty(); }));
    EXPECT_EQ(revealed.at(0).at(0).toString(), path);
    EXPECT_TRUE(revealed.at(0).at(1).toBool()) << "shown by the file manager";

    const QString expected = QStringLiteral("ShowItems\t") +
                             QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + QStringLiteral("\t");
    EXPECT_EQ(QString::fromStdString(fileManager.readLine()), expected);
    EXPECT_TRUE(expected.contains(QStringLiteral("My%20data%20%C3%A9"))) << expected.toStdString();
}

TEST(RevealTest, WithoutAFileManagerTheFolderIsOpenedInstead) {
    // No file manager owns the name on this bus; the folder goes to the desktop's opener, which this test
    // keeps out of reach so that nothing is started.
    const std::string path = std::getenv("PATH");
    ::setenv("PATH", "/nonexistent", 1);
    LinuxDesktop desktop(QDBusConnection::sessionBus());
    QSignalSpy revealed(&desktop, &LinuxDesktop::revealed);
    desktop.revealFile(QStringLiteral("/tmp/tarnwick.sqlite3"));
    const bool answered = runUntil([&] { return !revealed.isEmpty(); });
    ::setenv("PATH", path.c_str(), 1);
    ASSERT_TRUE(answered);
    EXPECT_FALSE(revealed.at(0).at(1).toBool());
}

} // namespace
} // namespace drevan::testing
