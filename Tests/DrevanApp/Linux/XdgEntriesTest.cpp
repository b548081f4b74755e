/*
 * Checks the Linux desktop-entry helpers against files in the test session's own folders, found
 * through DesktopSession: how a program path becomes an Exec value, which path a launcher should
 * name, where an icon lands, and the launcher and autostart entries written from them. Each test
 * reads back the bytes on disk, so the exact key order and quoting of the written entries are part
 * of what is checked. Read-only folders, made with ReadOnlyFolder, show how failures surface: the
 * launcher reports a line to its sink, while the login item throws.
 */
#include "DrevanApp/Platform/Linux/DesktopEntryFile.h"
#include "DrevanApp/Platform/Linux/XdgLauncherEntry.h"
#include "DrevanApp/Platform/Linux/XdgLoginItem.h"

#include "DesktopSession.h"
#include "ReadOnlyFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

using namespace drevan;
using drevan::testing::DesktopSession;
using drevan::testing::ReadOnlyFolder;

namespace {

// A file that cannot be opened reads as an empty string, so a missing entry compares unequal to
// any expected text instead of erroring.
QString readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Parent folders are made first, since entries are written into folders that may not exist yet.
void writeText(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

TEST(DesktopEntryExec, QuotesAndEscapesWhereTheParserNeedsIt) {
    const struct {
        const char* program;
        const char* exec;
    } cases[] = {
        {"/opt/tarnwick/bin/DrevanApp", "/opt/tarnwick/bin/DrevanApp"},
        {"/home/a b/DrevanApp", "\"/home/a b/DrevanApp\""},
        {"/x/it's/DrevanApp", "\"/x/it's/DrevanApp\""},
        {"/x/$HOME\"/App", "\"/x/\\\\$HOME\\\\\"/App\""},
        {"/x/back\\slash/App", "\"/x/back\\\\\\\\slash/App\""},
        {"/x/100%/App", "/x/100%%/App"},
        {"/x/50% off/App", "\"/x/50%% off/App\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesktopEntryFile::execArgument(c.program), QString::fromUtf8(c.exec)) << c.program;
}

TEST(DesktopEntryExec, StableLaunchPathGoesThroughTheCurrentLinkOfAPerUserInstall) {
    const QString root = QString::fromStdString(DesktopSession::current()->root()) + "/opt";
    QDir().mkpath(root + "/0.1.7/bin");
    QDir().mkpath(root + "/0.1.6/bin");
    ASSERT_TRUE(QFile::link(root + "/0.1.7", root + "/current"));
    EXPECT_EQ(DesktopEntryFile::stableLaunchPath(root + "/0.1.7/bin/DrevanApp"),
              root + "/current/bin/DrevanApp");
    // A build the link does not name, or a build tree, is launched as it is.
    EXPECT_EQ(DesktopEntryFile::stableLaunchPath(root + "/0.1.6/bin/DrevanApp"),
              root + "/0.1.6/bin/DrevanApp");
    EXPECT_EQ(DesktopEntryFile::stableLaunchPath("/src/build/bin/DrevanApp"), "/src/build/bin/DrevanApp");
    EXPECT_EQ(DesktopEntryFile::stableLaunchPath("/src/build/DrevanApp"), "/src/build/DrevanApp");
}

// The size folder comes from the image, 64 gives 64x64, and the file is named by the id.
// Installing again over the existing file still succeeds, while a null image is refused.
TEST(DesktopEntryIcon, TheIconGoesIntoTheUsersIconThemeBySize) {
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    EXPECT_TRUE(DesktopEntryFile::installIcon("dev.tarnwick.app", image));
    const QString path = QString::fromStdString(DesktopSession::current()->dataHome()) +
                         "/icons/hicolor/64x64/apps/dev.tarnwick.app.png";
    EXPECT_EQ(QImage(path).convertToFormat(QImage::Format_ARGB32), image);
    EXPECT_TRUE(DesktopEntryFile::installIcon("dev.tarnwick.app", image));
    EXPECT_FALSE(DesktopEntryFile::installIcon("dev.tarnwick.app", QImage()));
}

// The program path holds a space, so its Exec value is quoted. Each error line the entry reports
// is appended to errors_.
class XdgLauncherEntryTest : public ::testing::Test {
protected:
    QString applications() const {
        return QString::fromStdString(DesktopSession::current()->dataHome()) + "/applications";
    }
    QByteArray errors_;
    XdgLauncherEntry entry_{"/home/ada/my apps/tarnwick/current/bin/DrevanApp", "dev.tarnwick.app",
                            [this](const QByteArray& line) { errors_ += line; }};
};

// An entry left under another id is removed, and registering twice still leaves a single file,
// holding exactly these keys in this order.
TEST_F(XdgLauncherEntryTest, TwoLaunchesLeaveOneEntryWithExactlyItsKeysAndNoFormerEntry) {
    writeText(applications() + "/dev.drevan.app.launch.desktop", "[Desktop Entry]\nName=old\n");
    entry_.registerApplication();
    entry_.registerApplication();
    EXPECT_EQ(QDir(applications()).entryList(QDir::Files), QStringList{"dev.tarnwick.app.launch.desktop"});
    EXPECT_EQ(readAll(applications() + "/dev.tarnwick.app.launch.desktop"),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=tarnwick\n"
              "Comment=Less noise. More deep work. A local focus app.\n"
              "Keywords=tarnwick;Pomodoro;focus timer;timer;\n"
              "Exec=\"/home/ada/my apps/tarnwick/current/bin/DrevanApp\"\n"
              "Icon=dev.tarnwick.app\n"
              "Categories=Utility;\n"
              "StartupWMClass=tarnwick\n");
    EXPECT_TRUE(errors_.isEmpty());
}

// A failed write leaves no entry behind and reports one line: the app name and the system's
// reason.
TEST_F(XdgLauncherEntryTest, AReadOnlyFolderWritesExactlyOneLine) {
    QDir().mkpath(applications());
    {
        ReadOnlyFolder readOnly(applications().toStdString());
        entry_.registerApplication();
    }
    EXPECT_FALSE(QFile::exists(applications() + "/dev.tarnwick.app.launch.desktop"));
    EXPECT_EQ(errors_, "tarnwick launcher registration failed: Permission denied\n");
}

// The autostart entry lives in the config home's autostart folder, under the app name rather than
// the id.
class XdgLoginItemTest : public ::testing::Test {
protected:
    QString autostart() const {
        return QString::fromStdString(DesktopSession::current()->configHome()) + "/autostart";
    }
    QString entry() const { return autostart() + "/tarnwick.desktop"; }
    XdgLoginItem item_{"/opt/tarnwick/current/bin/DrevanApp", "dev.tarnwick.app"};
};

// Turning off an item already off must not throw, even though the file is already gone.
TEST_F(XdgLoginItemTest, OnWritesTheEntryAndOffRemovesIt) {
    EXPECT_FALSE(item_.isEnabled());
    item_.setEnabled(true);
    EXPECT_TRUE(item_.isEnabled());
    EXPECT_EQ(readAll(entry()), "[Desktop Entry]\n"
                                "Type=Application\n"
                                "Name=tarnwick\n"
                                "Exec=/opt/tarnwick/current/bin/DrevanApp\n"
                                "Icon=dev.tarnwick.app\n"
                                "X-GNOME-Autostart-enabled=true\n");
    item_.setEnabled(false);
    EXPECT_FALSE(item_.isEnabled());
    EXPECT_FALSE(QFile::exists(entry()));
    item_.setEnabled(false);
    EXPECT_FALSE(item_.isEnabled());
}

// Only keys of the [Desktop Entry] group count, so Hidden=true under [Other] is ignored. Spaces
// around '=' are accepted, and X-GNOME-Autostart-enabled=false turns the item off even beside
// Hidden=false. Enabling over a hidden entry rewrites it as on.
TEST_F(XdgLoginItemTest, AnEntryThatHidesOrDisablesItselfCountsAsOff) {
    const struct {
        const char* text;
        bool on;
    } cases[] = {
        {"[Desktop Entry]\nType=Application\nExec=x\n", true},
        {"[Desktop Entry]\nType=Application\nHidden=true\n", false},
        {"[Desktop Entry]\nType=Application\nHidden = true\n", false},
        {"[Desktop Entry]\nHidden=false\nX-GNOME-Autostart-enabled=false\n", false},
        {"[Desktop Entry]\nX-GNOME-Autostart-enabled=true\n", true},
        {"[Other]\nHidden=true\n[Desktop Entry]\nExec=x\n", true},
    };
    for (const auto& c : cases) {
        writeText(entry(), c.text);
        EXPECT_EQ(item_.isEnabled(), c.on) << c.text;
    }
    writeText(entry(), "[Desktop Entry]\nHidden=true\n");
    item_.setEnabled(true);
    EXPECT_TRUE(item_.isEnabled());
}

// Both directions throw the system's reason and leave the entry as it was: still absent after a
// failed enable, still present after a failed disable.
TEST_F(XdgLoginItemTest, AReadOnlyAutostartFolderThrowsTheSystemsReason) {
    QDir().mkpath(autostart());
    {
        ReadOnlyFolder readOnly(autostart().toStdString());
        try {
            item_.setEnabled(true);
            FAIL() << "no error";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Permission denied");
        }
        EXPECT_FALSE(item_.isEnabled());
    }
    item_.setEnabled(true);
    {
        ReadOnlyFolder readOnly(autostart().toStdString());
        EXPECT_THROW(item_.setEnabled(false), std::runtime_error);
        EXPECT_TRUE(item_.isEnabled());
    }
}

} // namespace
