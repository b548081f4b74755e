// The settings pages on the test's own X display and session bus: the shortcut recorded on the General
// page is the one another X client's key presses fire, and the configuration copied from the setup sheet
// is what another X client reads from the clipboard.
#include "DrevanApp/Platform/Linux/LinuxDesktop.h"
#include "DrevanApp/Platform/Linux/X11GlobalShortcut.h"
#include "DrevanApp/Settings/DataSettingsPage.h"
#include "DrevanApp/Settings/GeneralSettingsPage.h"
#include "DrevanApp/Settings/MCPSetupSheet.h"
#include "DrevanApp/Settings/ShortcutRecorder.h"
#include "Linux/EventLoopWait.h"
#include "Support/AppTestEnvironment.h"
#include "Support/ChildProcess.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDBusConnection>
#include <QFocusEvent>
#include <QKeySequenceEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace drevan::testing {
namespace {

// Runs xdotool with the given arguments and waits up to ten seconds for it. A non-zero exit fails
// with xdotool's stderr. A failed assertion returns from this helper only, not from the calling
// test.
void xdotool(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    ASSERT_TRUE(process.waitForFinished(10000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

// Returns the first descendant button whose accessible name matches exactly, or nullptr when none
// does.
QAbstractButton* button(QWidget* root, const QString& name) {
    for (QAbstractButton* candidate : root->findChildren<QAbstractButton*>())
        if (candidate->accessibleName() == name)
            return candidate;
    return nullptr;
}

// The environment's fakes, but the X11 shortcut and the Linux desktop services in their places.
class SettingsPagesDesktopTest : public ::testing::Test, public AppTestEnvironment {
protected:
    // Members of this class are destroyed before its base, so the model, which the environment
    // holds, is dropped here while the desktop and shortcut it was given still exist.
    void TearDown() override { model.reset(); }

    // Copies every service from the environment except desktop and shortcut, which become the real
    // Linux ones below. Each call replaces any earlier model.
    AppModel& makeDesktopModel() {
        AppServices given = services();
        model = std::make_unique<AppModel>(AppServices{.time = given.time,
                                                       .makeID = given.makeID,
                                                       .scheduler = given.scheduler,
                                                       .defaults = given.defaults,
                                                       .notifier = given.notifier,
                                                       .sounds = given.sounds,
                                                       .loginItem = given.loginItem,
                                                       .desktop = linuxDesktop,
                                                       .systemEvents = given.systemEvents,
                                                       .shortcut = x11Shortcut,
                                                       .bundle = given.bundle,
                                                       .appearance = given.appearance,
                                                       .windows = given.windows});
        return *model;
    }

    // On the session bus, which SettingsDesktopMain points at the test's private bus.
    LinuxDesktop linuxDesktop{QDBusConnection::sessionBus()};
    // The base is built before members, so the environment's defaults already exist here.
    X11GlobalShortcut x11Shortcut{defaults};
};

TEST_F(SettingsPagesDesktopTest, TheShortcutRecordedOnTheGeneralPageStartsAndStopsTheTimer) {
    AppModel& app = makeDesktopModel();
    GeneralSettingsPage page(app);
    page.resize(760, 900);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // Lets the editor below take keyboard focus in this window.
    page.activateWindow();

    auto* editor = page.recorder()->findChild<QKeySequenceEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_T, Qt::ControlModifier | Qt::AltModifier);
    // The recording ends when the user moves on (or after a second's pause).
    QFocusEvent movedOn(QEvent::FocusOut, Qt::MouseFocusReason);
    // A synthetic focus-out ends the recording at once instead of waiting for the pause.
    QApplication::sendEvent(editor, &movedOn);
    ASSERT_EQ(x11Shortcut.shortcut(), QStringLiteral("Ctrl+Alt+T"));
    ASSERT_EQ(x11Shortcut.registration(), GlobalShortcut::Registration::registered);
    EXPECT_EQ(page.recorder()->message(), QString());

    // Another X client presses the keys on the display. runUntil keeps the event loop turning
    // until the grabbed key starts the timer, and the second press stops it again.
    xdotool({"key", "ctrl+alt+t"});
    ASSERT_TRUE(runUntil([&] { return app.timerStatus().isRunning(); }));
    xdotool({"key", "ctrl+alt+t"});
    ASSERT_TRUE(runUntil([&] { return !app.timerStatus().isRunning(); }));
}

TEST_F(SettingsPagesDesktopTest, AnotherXClientReadsTheCopiedConfiguration) {
    // Set before the model is built, so the model sees this path.
    bundle.mcpPath = QStringLiteral("/opt/tarnwick/bin/DrevanMCP");
    AppModel& app = makeDesktopModel();
    QWidget window;
    window.resize(760, 900);
    // Owned by window through the parent, so it is deleted with it.
    auto* page = new DataSettingsPage(app, &window);
    page->resize(window.size());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QTest::mouseClick(button(page, "MCP setup guide"), Qt::LeftButton);
    ASSERT_NE(page->setupSheet(), nullptr);
    // Return takes the sheet's default action, which copies the configuration and closes the
    // sheet; the null check below confirms the close.
    QTest::keyClick(page->setupSheet(), Qt::Key_Return);
    ASSERT_EQ(page->setupSheet(), nullptr);

    // The reader asks this process for the selection: the event loop keeps running to answer it.
    QProcess reader;
    reader.start(QStringLiteral(CLIPBOARD_READER), {});
    // Blocking on waitForFinished would stop this process from answering the reader's selection
    // request.
    ASSERT_TRUE(runUntil([&] { return reader.state() == QProcess::NotRunning; }));
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    // The clipboard must hold exactly the text mcpConfiguration builds for the same path.
    EXPECT_EQ(QString::fromUtf8(reader.readAllStandardOutput()),
              AppModel::mcpConfiguration(QStringLiteral("/opt/tarnwick/bin/DrevanMCP")));
}

TEST_F(SettingsPagesDesktopTest, ShowInFilesAsksTheFileManagerForTheDatabaseFile) {
    // Started before the model so the name is already owned on the bus when the page reveals the
    // file.
    ChildProcess fileManager({FAKE_FILE_MANAGER});
    ASSERT_EQ(fileManager.readLine(), "ready");
    AppModel& app = makeDesktopModel();
    QWidget window;
    window.resize(760, 900);
    auto* page = new DataSettingsPage(app, &window);
    page->resize(window.size());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QSignalSpy revealed(&linuxDesktop, &LinuxDesktop::revealed);
    QTest::mouseClick(button(page, "Show in Files"), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return !revealed.isEmpty(); }));
    // The second argument of revealed is true only when the file manager answered.
    EXPECT_TRUE(revealed.at(0).at(1).toBool());
    // The trailing tab in the expected line stands for the empty startup id.
    const QString uri =
        QUrl::fromLocalFile(QString::fromStdString(databasePath())).toString(QUrl::FullyEncoded);
    EXPECT_EQ(QString::fromStdString(fileManager.readLine()),
              QStringLiteral("ShowItems\t") + uri + QStringLiteral("\t"));
}

} // namespace
} // namespace drevan::testing
