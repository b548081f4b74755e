// The update controls where the app places them: the tray panel's row and the main window sidebar's
// compact row, over the model's own update service driven by a scripted engine.
#include "DrevanApp/Accessibility/KeyboardUse.h"
#include "DrevanApp/MainWindow/MainWindowView.h"
#include "DrevanApp/Model/AppModel.h"
#include "DrevanApp/Theme/ControlParts.h"
#include "DrevanApp/Theme/SecondaryButton.h"
#include "DrevanApp/TimerPanel/TimerPopoverView.h"
#include "DrevanApp/Updates/ScriptedUpdateEngine.h"
#include "DrevanApp/Updates/UpdateControls.h"
#include "DrevanApp/Updates/UpdateService.h"

#include "Support/AppTestEnvironment.h"
#include "Support/Pixels.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace drevan {
namespace {

// Takes the web addresses the app opens, in place of the desktop's browser.
class OpenedLinks final : public QObject {
    Q_OBJECT
public:
    // Registering for the https scheme makes QDesktopServices::openUrl call the slot named "open"
    // instead of the desktop's browser. The name is looked up as a string, so open must stay a
    // slot.
    OpenedLinks() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    // Unregistering when the object is destroyed keeps later opens from reaching an object that no
    // longer exists.
    ~OpenedLinks() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    // Addresses in the order they were opened. The keyboard test reads back() and clears the list
    // after each place.
    std::vector<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.push_back(url); }
};

using Stage = UpdateService::Stage;

// Each test gets a model whose update service runs on the scripted engine, plus the tray panel and
// the main window, both shown over that one model. Both places therefore show the same service
// state at the same moment.
class UpdatePlacementTest : public ::testing::Test, public testing::AppTestEnvironment {
protected:
    // Order matters: the bundle entries must be set before the UpdateService is built from the
    // bundle, and the service must be in AppServices before the model takes them.
    void SetUp() override {
        bundle.feedAddress = QStringLiteral("https://updates.tarnwick.dev/feed.xml");
        bundle.publicKey = QStringLiteral("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=");
        // Starts from the environment's services and replaces only the update service, so the rest
        // of the model stays as the environment builds it.
        AppServices appServices = services();
        appServices.updates = std::make_unique<UpdateService>(
            bundle, testing::ScriptedUpdateEngine::factory(script), [this] { return time.now(); });
        // The services are moved into the model, which then owns the update service; tests reach
        // it only through model->updates().
        model = std::make_unique<AppModel>(std::move(appServices));
        // The service is enabled only when both the feed address and the key are present. Without
        // this assertion, every later test would fail for the confusing reason that no update
        // controls appear.
        ASSERT_TRUE(model->updates().enabled());

        panel = std::make_unique<TimerPopoverView>(*model, windows);
        panel->show();
        // Each sidebar destination is only a label that shows its name, so the sidebar's update
        // controls are the only update UI in the window.
        window = std::make_unique<MainWindowView>(
            *model, [](MainDestination d) { return new QLabel(rawValue(d)); }, MainWindowView::Links{});
        // A fixed size gives the sidebar footer a repeatable width. The waiting-label test
        // measures against that width.
        window->resize(1040, 720);
        window->show();
        // Lets show and layout take effect before a test looks for visible children or measures
        // geometry.
        QApplication::processEvents();
    }
    // Both views hold a reference to the model, so they are released here, before the fixture
    // itself is torn down.
    void TearDown() override {
        window.reset();
        panel.reset();
    }

    // Dereferenced without a check, so the scripted engine must have filled these in by the time a
    // test calls them.
    UpdateUserDriver& driver() const { return *script->driver; }
    UpdateEngineDelegate& delegate() const { return *script->delegate; }

    // A check that finds version 1.6 and ends its cycle: the service offers it, with its release notes when
    // `notes` is set.
    void offerUpdate(bool notes = false) {
        // Leaves the service in the checking stage first. The feed is reported loaded before the
        // offer arrives, because an offer made without a freshly loaded feed is skipped as stale.
        // Ending the cycle with no error then leaves the stage at available.
        model->updates().check();
        UpdateItem item;
        item.versionText = QStringLiteral("16");
        item.displayVersion = QStringLiteral("1.6");
        item.downloadURL = QUrl(QStringLiteral("https://updates.tarnwick.dev/16.tar.xz"));
        // Only offers with release notes get a "What’s new" link, which the keyboard and
        // waiting-label tests need.
        if (notes)
            item.releaseNotesURL = QUrl(QStringLiteral("https://updates.tarnwick.dev/notes/16"));
        driver().showUserInitiatedCheck([] {});
        delegate().didFinishLoadingFeed();
        delegate().didFindValidUpdate(item);
        // The reply is ignored. Only the service's stage change matters here.
        driver().showUpdateFound(item, UpdateStateStage::notDownloaded, [](UpdateReply) {});
        delegate().didFinishUpdateCycle(std::nullopt);
        // An ASSERT inside a helper returns only from the helper, so a calling test keeps running
        // after this check fails.
        ASSERT_EQ(model->updates().stage(), Stage::available);
    }

    // The visible button of `root` whose accessible name is `name`.
    static QAbstractButton* button(QWidget& root, const QString& name) {
        // Matches on the accessible name, not the shown text, and returns the first visible match.
        // A control that exists but is hidden therefore counts as absent, and tests use nullptr to
        // mean "not shown here".
        for (auto* candidate : root.findChildren<QAbstractButton*>())
            if (candidate->accessibleName() == name && candidate->isVisibleTo(&root))
                return candidate;
        return nullptr;
    }
    // Unlike button(), this matches on the visible text "Start focus" and searches only the panel.
    QAbstractButton* startFocus() const {
        for (auto* candidate : panel->findChildren<QAbstractButton*>())
            if (candidate->text() == QStringLiteral("Start focus") && candidate->isVisibleTo(panel.get()))
                return candidate;
        return nullptr;
    }

    // Shared with the engine factory, so the test can read what the engine recorded and reach the
    // hooks it set.
    std::shared_ptr<testing::ScriptedUpdateEngine::Script> script =
        std::make_shared<testing::ScriptedUpdateEngine::Script>();
    std::unique_ptr<TimerPopoverView> panel;
    std::unique_ptr<MainWindowView> window;
};

TEST_F(UpdatePlacementTest, NeitherPlaceLeavesRoomUntilThereIsSomethingToShow) {
    // Before any check, both update places are hidden, not just empty.
    EXPECT_FALSE(panel->updatesSlot()->isVisibleTo(panel.get()));
    EXPECT_FALSE(window->updateControls()->isVisibleTo(window.get()));

    model->updates().check();
    driver().showUserInitiatedCheck([] {});
    // A check that ends in an error puts the service in the failed stage, which both places must
    // then show.
    driver().showUpdaterError(
        {UpdateError::failed, QStringLiteral("The update server could not be reached.")}, [] {});
    // The casts give the braced list a single element type, so the same assertions run on the
    // panel and then on the window.
    for (QWidget* place : {static_cast<QWidget*>(panel.get()), static_cast<QWidget*>(window.get())}) {
        QAbstractButton* retry = button(*place, QStringLiteral("Retry update check"));
        ASSERT_NE(retry, nullptr);
        EXPECT_TRUE(retry->isEnabled());
        bool messageShown = false;
        // OR-ing over every label passes if any visible label carries the message, wherever it
        // sits in the place.
        for (auto* label : place->findChildren<QLabel*>())
            messageShown |= label->text() == QStringLiteral("The update server could not be reached.") &&
                            label->isVisibleTo(place);
        EXPECT_TRUE(messageShown);
    }
    // Showing the error is what makes each update place visible.
    EXPECT_TRUE(panel->updatesSlot()->isVisibleTo(panel.get()));
    EXPECT_TRUE(window->updateControls()->isVisibleTo(window.get()));
}

TEST_F(UpdatePlacementTest, TheInstallButtonWaitsForTheRunToEndInBothPlaces) {
    offerUpdate();
    const QString install = QStringLiteral("Update & restart");
    const QString after = QStringLiteral("Update available after your session");
    for (QWidget* place : {static_cast<QWidget*>(panel.get()), static_cast<QWidget*>(window.get())}) {
        ASSERT_NE(button(*place, install), nullptr);
        EXPECT_TRUE(button(*place, install)->isEnabled());
    }

    // Starting a focus run swaps the install button for a disabled one that says the update waits.
    // The old button is hidden, so button() no longer finds it.
    model->startFocus();
    ASSERT_TRUE(model->timerStatus().isRunning());
    for (QWidget* place : {static_cast<QWidget*>(panel.get()), static_cast<QWidget*>(window.get())}) {
        EXPECT_EQ(button(*place, install), nullptr);
        ASSERT_NE(button(*place, after), nullptr);
        EXPECT_FALSE(button(*place, after)->isEnabled());
    }

    // Stopping the run brings the enabled install button back in both places.
    model->stop();
    // The && short-circuits, so a missing button fails the check instead of being dereferenced.
    for (QWidget* place : {static_cast<QWidget*>(panel.get()), static_cast<QWidget*>(window.get())})
        EXPECT_TRUE(button(*place, install) && button(*place, install)->isEnabled());
}

// "What’s new" shows the keyboard focus in both places, changing the page around it by 3:1 or more, and Space
// there opens the release notes.
TEST_F(UpdatePlacementTest, WhatsNewShowsTheFocusAndOpensTheNotesByKeyboard) {
    // The notes address is set so that the "What’s new" link is shown.
    offerUpdate(true);
    // Lives for the whole loop, so opens from both places are caught. It unregisters when the test
    // ends.
    OpenedLinks opened;
    for (QWidget* place : {static_cast<QWidget*>(panel.get()), static_cast<QWidget*>(window.get())}) {
        QWidget* link = nullptr;
        // Keeps the last visible match rather than the first, and searches every widget, not only
        // buttons.
        for (auto* candidate : place->findChildren<QWidget*>())
            if (candidate->accessibleName() == QStringLiteral("What’s new") && candidate->isVisibleTo(place))
                link = candidate;
        ASSERT_NE(link, nullptr);
        // Focus and key events reach a widget only in the active window, so each place is
        // activated and the test waits for it before focusing.
        place->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(place));
        // Turned on before the focus is set and turned off after the loop, so the focus look
        // applies only inside this test.
        setKeyboardInUse(true);
        link->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(link->hasFocus());
        // The link's rectangle in the place's coordinates, grown by 6 pixels on each side so that
        // a focus ring drawn outside the link is in the grab. For example, a link at (100, 50)
        // that is 80x24 gives (94, 44) at 92x36.
        const QRect around = QRect(link->mapTo(place, QPoint(0, 0)), link->size()).adjusted(-6, -6, 6, 6);
        const QImage focused = place->grab(around).toImage();
        link->clearFocus();
        QApplication::processEvents();
        // The same rectangle is grabbed both times, so the two images line up pixel for pixel.
        const QImage unfocused = place->grab(around).toImage();
        EXPECT_GE(testing::strongestChange(unfocused, focused), 3) << place->metaObject()->className();

        // Focus was cleared for the unfocused grab, so it is set again before Space is sent to the
        // link.
        link->setFocus(Qt::TabFocusReason);
        QTest::keyClick(link, Qt::Key_Space);
        ASSERT_FALSE(opened.urls.empty()) << place->metaObject()->className();
        EXPECT_EQ(opened.urls.back(), QUrl(QStringLiteral("https://updates.tarnwick.dev/notes/16")));
        // Cleared so the next place's check sees only what that place opened.
        opened.urls.clear();
    }
    setKeyboardInUse(false);
}

// The long label while a run goes is read whole in the 340-wide panel, beside "What’s new", and in the
// sidebar's narrow footer: the button stays inside its place and its wrapped text inside the button, clear of
// its ends.
TEST_F(UpdatePlacementTest, TheWaitingLabelIsReadWholeInBothPlaces) {
    // With notes, "What’s new" sits beside the waiting label, which leaves the label less room.
    offerUpdate(true);
    model->startFocus();
    ASSERT_TRUE(model->timerStatus().isRunning());
    QApplication::processEvents();
    const QString after = QStringLiteral("Update available after your session");
    // The button is searched for under root, but it must fit inside room. That is the whole panel
    // for the panel, and only the update controls for the sidebar.
    struct Place {
        QWidget* root;
        QWidget* room; // what the button must stay inside
    };
    for (const Place& place :
         {Place{panel.get(), panel.get()}, Place{window.get(), window->updateControls()}}) {
        auto* shown = qobject_cast<SecondaryButton*>(button(*place.root, after));
        ASSERT_NE(shown, nullptr);
        SCOPED_TRACE(place.root == panel.get() ? "panel" : "sidebar");
        EXPECT_EQ(shown->text(), after);
        // The button's rectangle is mapped into room's coordinates so it can be compared with
        // room->rect().
        const QRect inRoom(shown->mapTo(place.room, QPoint(0, 0)), shown->size());
        EXPECT_TRUE(place.room->rect().contains(inRoom)) << inRoom.x() << "," << inRoom.width();
        // The new label reaches the window's layout over a few passes.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return shown->height() >= shown->heightForWidth(shown->width()); }, 2000));
        // The label's bounds in the button's coordinates. With left ≥ 6 and right ≤ width − 7, six
        // pixel columns stay free at each end. For example, a button 200 wide leaves columns 0–5
        // and 194–199 clear.
        const QRect label = shown->labelBounds();
        EXPECT_GE(label.left(), 6) << "label " << label.width() << " wide in a button " << shown->width()
                                   << " wide";
        EXPECT_LE(label.right(), shown->width() - 7);
        // The wrapped label must also stay within the button's height.
        EXPECT_GE(label.top(), 0);
        EXPECT_LE(label.bottom(), shown->height() - 1);
    }
    // The sidebar's update controls must fit in the footer's width while the long label wraps.
    EXPECT_LE(window->updateControls()->width(), MainWindowView::kSidebarFooterWidth);
    EXPECT_EQ(panel->width(), TimerPopoverView::kWidth);
}

// While an update downloads, the panel's row holds the bar, "Downloading update…" and "Cancel" inside the
// panel's padding, the label read whole.
TEST_F(UpdatePlacementTest, TheDownloadRowFitsInThePanel) {
    // 20,000,000 of 50,000,000 bytes received means a known fraction, so a determinate bar is on
    // show.
    offerUpdate();
    driver().showDownloadInitiated([] {});
    driver().showDownloadExpectedContentLength(50'000'000);
    driver().showDownloadReceivedData(20'000'000);
    ASSERT_EQ(model->updates().stage(), Stage::downloading);
    QApplication::processEvents();
    EXPECT_EQ(panel->width(), TimerPopoverView::kWidth);
    // The panel's content area, inset by 20 on each side. At 340 wide, it spans x = 20 to 319.
    const QRect content = panel->rect().adjusted(20, 20, -20, -20);
    QWidget* cancel = button(*panel, QStringLiteral("Cancel"));
    QLabel* stage = nullptr;
    for (auto* label : panel->findChildren<QLabel*>())
        if (label->text() == QStringLiteral("Downloading update…") && label->isVisibleTo(panel.get()))
            stage = label;
    // Only the first progress bar is taken. The assertion below requires that one exists.
    QWidget* bar = panel->findChild<QProgressBar*>();
    ASSERT_TRUE(cancel && stage && bar);
    // Each of the three row items must lie wholly inside the content area.
    for (QWidget* item : {bar, static_cast<QWidget*>(stage), cancel}) {
        const QRect shown(item->mapTo(panel.get(), QPoint(0, 0)), item->size());
        EXPECT_TRUE(content.contains(shown))
            << item->metaObject()->className() << " at " << shown.x() << ", " << shown.width() << " wide";
    }
    // The label is at least as wide as its text, so the text is shown whole rather than cut short.
    EXPECT_GE(stage->width(), stage->fontMetrics().horizontalAdvance(stage->text()));
}

TEST_F(UpdatePlacementTest, ThePanelCannotStartFocusWhileTheUpdateHoldsTheGate) {
    offerUpdate();
    ASSERT_NE(startFocus(), nullptr);
    EXPECT_TRUE(startFocus()->isEnabled());

    // Clicking install makes the service hold the gate, which must disable the panel's Start.
    QTest::mouseClick(button(*panel, QStringLiteral("Update & restart")), Qt::LeftButton);
    ASSERT_TRUE(model->updates().holdsGate());
    EXPECT_FALSE(startFocus()->isEnabled());
    // Clicking the disabled button must not start a run.
    QTest::mouseClick(startFocus(), Qt::LeftButton);
    EXPECT_FALSE(model->timerStatus().isRunning());

    // The cycle ends (here with an error): the gate goes and Start comes back.
    driver().showUserInitiatedCheck([] {});
    // Ending the cycle, even with an error, releases the gate, and Start is enabled again.
    delegate().didFinishUpdateCycle(UpdateError{UpdateError::failed, QStringLiteral("offline")});
    EXPECT_FALSE(model->updates().holdsGate());
    EXPECT_TRUE(startFocus()->isEnabled());
}

} // namespace
} // namespace drevan

#include "UpdatePlacementTest.moc"
