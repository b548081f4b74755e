/*
 * Drives the Alerts settings page offscreen through SettingsViewFixture, whose fake notifier and
 * sound player record what the page asks of them. The status card is checked for each notification
 * authorization, including while the reading has not come back. The tests also check when the page
 * reads the permission again and what the card's one action does. The remaining tests follow the
 * sound picker, the volume slider and the sound switches through to the stored settings and the
 * sounds played.
 */
#include "DrevanApp/Settings/AlertsSettingsPage.h"
#include "DrevanApp/Settings/SettingsRows.h"
#include "DrevanApp/Theme/LinkButton.h"
#include "DrevanApp/Theme/ThemedLabel.h"

#include "Settings/SettingsTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

namespace drevan {
namespace {

class AlertsSettingsPageTest : public ::testing::Test, public testing::SettingsViewFixture {
protected:
    // Builds a fresh settings view on the current model and switches it to the Alerts tab, which
    // is when the permission is read.
    std::unique_ptr<SettingsView> openAlerts() {
        auto view = makeSettings();
        view->select(SettingsTab::alerts);
        return view;
    }
    AlertsSettingsPage& alerts(const SettingsView& view) { return pageOf<AlertsSettingsPage>(view); }
};

TEST_F(AlertsSettingsPageTest, TheCardShowsTheStatusWithItsOneAction) {
    struct Case {
        std::optional<NotificationAuthorization> status; // none: the reading has not come back
        const char* text;
        const char* action;
    };
    const Case cases[] = {
        {std::nullopt, "Checking\u2026", nullptr},
        {NotificationAuthorization::notDetermined, "Not requested", "Allow notifications"},
        {NotificationAuthorization::denied, "Notifications are off in Linux.", "Open System Settings"},
        {NotificationAuthorization::authorized, "Notifications allowed", nullptr},
        {NotificationAuthorization::provisional, "Notifications allowed", nullptr},
        {NotificationAuthorization::unknown, "Unknown", nullptr},
    };
    for (const Case& c : cases) {
        // holdReplies keeps the notifier from answering, which leaves the card at Checking…; in
        // the other cases it answers at once with the given status.
        notifier.holdReplies = !c.status;
        notifier.status = c.status.value_or(NotificationAuthorization::authorized);
        // Each case builds its own model and view, so a card cannot keep the previous case's
        // status.
        makeModel();
        auto view = openAlerts();
        SCOPED_TRACE(c.text);
        EXPECT_EQ(alerts(*view).statusLine()->text(), QString::fromUtf8(c.text));
        LinkButton* action = alerts(*view).statusAction();
        // The action link is hidden for checking, allowed, provisional and unknown, and shown only
        // for the two states it can act on.
        EXPECT_EQ(action->isVisibleTo(view.get()), c.action != nullptr);
        if (c.action) {
            EXPECT_EQ(action->text(), QString::fromUtf8(c.action));
        }
    }
}

TEST_F(AlertsSettingsPageTest, AllowingTurnsTheCardToAllowedAndOpenSettingsAsksTheNotifier) {
    notifier.status = NotificationAuthorization::notDetermined;
    makeModel();
    auto view = openAlerts();
    // Clicking Allow notifications asks for permission once, and the card turns to allowed without
    // leaving the page.
    QTest::mouseClick(alerts(*view).statusAction(), Qt::LeftButton);
    EXPECT_EQ(notifier.permissionRequests, 1);
    EXPECT_EQ(alerts(*view).statusLine()->text(), QStringLiteral("Notifications allowed"));
    EXPECT_FALSE(alerts(*view).statusAction()->isVisibleTo(view.get()));

    notifier.status = NotificationAuthorization::denied;
    // Leaving the tab and coming back reads the denied status, so the same link now opens the
    // settings and asks for no further permission.
    view->select(SettingsTab::timer);
    view->select(SettingsTab::alerts);
    QTest::mouseClick(alerts(*view).statusAction(), Qt::LeftButton);
    EXPECT_EQ(notifier.settingsOpened, 1);
    EXPECT_EQ(notifier.permissionRequests, 1);
}

TEST_F(AlertsSettingsPageTest, WithoutASettingsProgramTheCardOffersNoLinkUntilOneIsInstalled) {
    notifier.status = NotificationAuthorization::denied;
    // With settingsInstalled false, a denied status shows its text but no link.
    notifier.settingsInstalled = false;
    makeModel();
    auto view = openAlerts();
    EXPECT_EQ(alerts(*view).statusLine()->text(), QStringLiteral("Notifications are off in Linux."));
    EXPECT_FALSE(alerts(*view).statusAction()->isVisibleTo(view.get()));

    // A settings program installed meanwhile: the link is there the next time the page shows, the status
    // being the same, and it opens the settings.
    notifier.settingsInstalled = true;
    view->select(SettingsTab::timer);
    view->select(SettingsTab::alerts);
    LinkButton* action = alerts(*view).statusAction();
    ASSERT_TRUE(action->isVisibleTo(view.get()));
    EXPECT_EQ(action->text(), QStringLiteral("Open System Settings"));
    QTest::mouseClick(action, Qt::LeftButton);
    EXPECT_EQ(notifier.settingsOpened, 1);
}

TEST_F(AlertsSettingsPageTest, ThePermissionIsReadOnceEachTimeThePageComesOnScreen) {
    makeModel();
    auto view = makeSettings();
    // statusReads counts permission reads: one on selecting the tab, none for a settings change,
    // and one more when the hidden window is shown again.
    const int before = notifier.statusReads;
    view->select(SettingsTab::alerts);
    EXPECT_EQ(notifier.statusReads, before + 1);
    model->setSoundEnabled(false); // changes on the page read nothing
    EXPECT_EQ(notifier.statusReads, before + 1);
    view->hide();
    view->show();
    EXPECT_EQ(notifier.statusReads, before + 2);
}

TEST_F(AlertsSettingsPageTest, ThePickerShowsGlassUntilANameIsStored) {
    auto view = openAlerts();
    QComboBox* picker = alerts(*view).soundPicker();
    ASSERT_FALSE(storedSettings().soundName.has_value());
    EXPECT_EQ(picker->currentText(), QStringLiteral("Glass"));
    // Four sounds are offered, and Glass is selected while no name is stored.
    EXPECT_EQ(picker->count(), 4);

    for (const char* name : {"Pop", "Glass"}) {
        picker->setCurrentIndex(picker->findText(QString::fromUtf8(name)));
        // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test emits
        // it to reach the page's save path. Choosing Glass afterwards stores that name rather than
        // leaving it unset.
        emit picker->activated(picker->currentIndex()); // what choosing an entry sends
        EXPECT_EQ(storedSettings().soundName, std::optional<std::string>(name));
    }
}

TEST_F(AlertsSettingsPageTest, DraggingTheVolumeSavesEveryValueItPasses) {
    auto view = openAlerts();
    QSlider* slider = alerts(*view).volumeSlider();
    // The slider works in thousandths of the volume, so the default 0.8 sits at 800.
    EXPECT_EQ(slider->value(), 800);

    std::vector<double> saved;
    QObject::connect(model.get(), &AppModel::settingsChanged,
                     [&] { saved.push_back(model->settings().volume); });
    // A drag moves the knob through setSliderPosition while the slider is down.
    slider->setSliderDown(true);
    std::vector<double> passed;
    // Steps through 25 positions from 780 down to 300 in steps of 20. Each is expected to be saved
    // as position/1000, in order, so 0.3 is the last stored value.
    for (int position = 780; position >= 300; position -= 20) {
        slider->setSliderPosition(position);
        passed.push_back(position / 1000.0);
    }
    slider->setSliderDown(false);
    EXPECT_EQ(saved, passed);
    EXPECT_DOUBLE_EQ(storedSettings().volume, 0.3);
}

TEST_F(AlertsSettingsPageTest, SoundSwitchesSaveAndThePreviewPlaysTheChosenSound) {
    auto view = openAlerts();
    AlertsSettingsPage& page = alerts(*view);
    EXPECT_EQ(page.sessionSoundsRow()->toolTip(),
              QStringLiteral("Play the selected sound when focus starts or a session completes."));
    // The reward switch is toggled from whatever the model holds and checked in a freshly opened
    // store.
    const bool rewardSound = model->preferences().rewardSound;
    QTest::mouseClick(page.rewardSoundRow()->toggle(), Qt::LeftButton);
    EXPECT_EQ(openStore()->preferences().rewardSound, !rewardSound);

    // Session sounds are turned on first so that the preview plays; it uses the default Glass at
    // the 0.8 volume.
    model->setSoundEnabled(true);
    QTest::mouseClick(page.previewButton(), Qt::LeftButton);
    ASSERT_EQ(sounds.played.size(), 1u);
    EXPECT_EQ(sounds.played.back().name, QStringLiteral("Glass"));
    EXPECT_NEAR(sounds.played.back().volume, 0.8, 1e-6);

    // Turning the session sounds switch off is saved, and the preview then plays nothing.
    QTest::mouseClick(page.sessionSoundsRow()->toggle(), Qt::LeftButton);
    EXPECT_FALSE(storedSettings().soundEnabled);
    QTest::mouseClick(page.previewButton(), Qt::LeftButton);
    EXPECT_EQ(sounds.played.size(), 1u) << "silent while session sounds are off";
}

} // namespace
} // namespace drevan
