#include "DrevanApp/Shell/TrayController.h"
#include "DrevanApp/Platform/Linux/DesktopAppearance.h"
#include "DrevanApp/Platform/Linux/PortalSettings.h"
#include "DrevanApp/Platform/Linux/StatusNotifierItem.h"
#include "DrevanApp/Shell/MenuBarLayout.h"
#include "DrevanApp/Shell/PanelHost.h"
#include "DrevanApp/Shell/TrayIcon.h"
#include "DrevanApp/TimerPanel/TimerPopoverView.h"
#include "Fakes/FakePanelStruts.h"
#include "Support/AppTestEnvironment.h"

#include <QSystemTrayIcon>

#include <gtest/gtest.h>

#include <cmath>

namespace drevan {
namespace {

using testing::AppTestEnvironment;

class TrayControllerTest : public ::testing::Test {
protected:
    TrayControllerTest() : portal(QDBusConnection(QStringLiteral("none"))), appearance(portal) {
        env.makeModel();
        controller =
            std::make_unique<TrayController>(*env.model, tray, panel, [this] { return appearance.trayInk(); });
    }

    AppTestEnvironment env;
    PortalSettings portal;
    DesktopAppearance appearance;
    TrayIcon tray;
    testing::FakePanelStruts panels;
    PanelHost panel{panels};
    std::unique_ptr<TrayController> controller;
};

TEST_F(TrayControllerTest, IdleIsTheGlyphNamedTarnwick) {
    EXPECT_EQ(tray.title(), std::nullopt);
    EXPECT_EQ(tray.toolTip(), QStringLiteral("tarnwick"));
}

TEST_F(TrayControllerTest, CountdownAndLabelFollowARun) {
    env.model->startFocus();
    ASSERT_EQ(env.model->timerStatus().state, TimerRunState::running);
    EXPECT_EQ(tray.title(), QStringLiteral("25:00"));
    EXPECT_EQ(tray.toolTip(), QStringLiteral("tarnwick, 25:00 remaining"));
    env.tick();
    EXPECT_EQ(tray.title(), QStringLiteral("24:59"));
    EXPECT_EQ(tray.toolTip(), QStringLiteral("tarnwick, 24:59 remaining"));
    // Hosts that show labels get the full countdown; the icon is the minutes, so no themed glyph name.
    EXPECT_EQ(tray.item().label(), QStringLiteral("24:59"));
    EXPECT_EQ(tray.item().labelGuide(), QStringLiteral("00:00"));
    EXPECT_EQ(tray.item().iconName(), QString());

    // With the countdown off the image is the glyph and there is no label, but the tooltip still tells
    // the time.
    env.model->setMenuBarCountdown(false);
    EXPECT_EQ(tray.title(), std::nullopt);
    EXPECT_EQ(tray.item().label(), QString());
    EXPECT_EQ(tray.item().iconName(), QStringLiteral("dev.tarnwick.app-symbolic"));
    env.tick();
    EXPECT_EQ(tray.toolTip(), QStringLiteral("tarnwick, 24:58 remaining"));
}

// A run begun 0.6 s into the ticker's second: the label and the tooltip turn with the run's whole seconds,
// never showing more than is left by more than 50 ms.
TEST_F(TrayControllerTest, LabelAndTooltipTurnOnTheRunsWholeSeconds) {
    env.run(0.6);
    env.model->startFocus();
    const Instant end = *env.model->timerStatus().plannedEndAt;
    int turns = 0;
    QString label = tray.item().label();
    QObject::connect(env.model.get(), &AppModel::timerStatusChanged, [&] {
        if (tray.item().label() == label)
            return;
        label = tray.item().label();
        ++turns;
        const double left = end - env.time.now();
        const long long whole = static_cast<long long>(std::ceil(left - 1e-9));
        EXPECT_LE(double(whole) - left, 0.05) << label.toStdString();
        EXPECT_EQ(label, countdownText(whole));
        EXPECT_EQ(tray.toolTip(),
                  QStringLiteral("tarnwick, ") + countdownText(whole) + QStringLiteral(" remaining"));
    });
    env.run(5.2);
    EXPECT_EQ(turns, 5);
}

TEST_F(TrayControllerTest, FacesRedrawnOncePerMinuteWhileTheLabelTicks) {
    env.model->startFocus();
    const int builds = tray.imageBuilds();
    env.tick(); // 24:59: still 25 minutes on the face, a new label
    EXPECT_EQ(tray.imageBuilds(), builds);
    EXPECT_EQ(tray.item().label(), QStringLiteral("24:59"));
}

TEST_F(TrayControllerTest, ImageRebuiltOnlyWhenItsTextChanges) {
    env.model->setMenuBarCountdown(false);
    env.model->startFocus();
    const int builds = tray.imageBuilds();
    env.tick();
    env.tick();
    EXPECT_EQ(tray.imageBuilds(), builds);
    controller->refresh();
    EXPECT_EQ(tray.imageBuilds(), builds);
}

// While the panel shows, the item offers its host no tooltip, which the host would otherwise leave over the
// panel; the tooltip keeps the run's time meanwhile, offered again as the panel closes.
TEST_F(TrayControllerTest, ActivationTogglesTheOnePanelWhichWithholdsTheTooltip) {
    panel.setContent(new TimerPopoverView(*env.model, env.windows));
    EXPECT_FALSE(tray.item().toolTipWithheld());
    emit tray.activated();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.width(), 340);
    EXPECT_TRUE(tray.item().toolTipWithheld());
    env.model->startFocus();
    env.tick();
    EXPECT_EQ(tray.item().toolTipTitle(), QStringLiteral("tarnwick, 24:59 remaining"));
    emit tray.activated();
    EXPECT_FALSE(panel.isVisible());
    EXPECT_FALSE(tray.item().toolTipWithheld());
    EXPECT_EQ(tray.item().toolTipTitle(), QStringLiteral("tarnwick, 24:59 remaining"));
}


// Where no status-notifier host took the item, Qt's tray icon stands in; it too shows no tooltip over the
// panel, and the run's time again once the panel closes.
TEST(TrayStandInTest, TheStandInShowsNoTooltipWhileWithheld) {
    TrayIcon tray(QDBusConnection(QStringLiteral("none")));
    tray.setToolTip(QStringLiteral("tarnwick, 24:59 remaining"));
    tray.show();
    const auto* standIn = tray.findChild<QSystemTrayIcon*>();
    ASSERT_NE(standIn, nullptr) << "no stand-in without a host";
    EXPECT_EQ(standIn->toolTip(), QStringLiteral("tarnwick, 24:59 remaining"));
    tray.setToolTipWithheld(true);
    EXPECT_EQ(standIn->toolTip(), QString());
    tray.setToolTip(QStringLiteral("tarnwick, 24:58 remaining"));
    EXPECT_EQ(standIn->toolTip(), QString());
    tray.setToolTipWithheld(false);
    EXPECT_EQ(standIn->toolTip(), QStringLiteral("tarnwick, 24:58 remaining"));
}

} // namespace
} // namespace drevan
