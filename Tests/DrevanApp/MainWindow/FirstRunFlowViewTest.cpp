// The first-run flow offscreen over a real store in a temporary HOME with the fake notifier.
#include "DrevanApp/MainWindow/FirstRunFlowView.h"
#include "DrevanApp/Editors/DailyGoalNumberField.h"
#include "DrevanApp/Editors/DailyGoalOnboardingView.h"
#include "DrevanApp/Theme/FocusBracketMark.h"
#include "DrevanApp/Theme/LoadErrorPanel.h"
#include "DrevanApp/Theme/Symbols.h"
#include "DrevanApp/Theme/Theme.h"
#include "Support/AppTestEnvironment.h"
#include "Support/ErrorLines.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <optional>

#include <gtest/gtest.h>

namespace drevan::testing {
namespace {

QAbstractButton* button(QWidget* root, const QString& name) {
    for (QAbstractButton* candidate : root->findChildren<QAbstractButton*>())
        if (candidate->accessibleName() == name || candidate->text() == name)
            return candidate;
    return nullptr;
}

QStringList labelTexts(QWidget* root) {
    QStringList texts;
    for (QLabel* label : root->findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

class FirstRunFlowViewTest : public ::testing::Test, public AppTestEnvironment {
protected:
    void TearDown() override { view.reset(); }

    FirstRunFlowView& open(AccessibilitySettings accessibility = {}) {
        view = std::make_unique<FirstRunFlowView>(*model);
        Theme::setAccessibility(view.get(), accessibility);
        view->resize(540, 620);
        view->show();
        return *view;
    }

    std::unique_ptr<FirstRunFlowView> view;
};

TEST_F(FirstRunFlowViewTest, AFreshHomeOpensOnWelcomeAndReturnReachesTheDailyGoalWithTheDefaultsSet) {
    makeModel();
    FirstRunFlowView& flow = open();
    ASSERT_EQ(model->onboardingStep(), OnboardingStep::welcome);
    EXPECT_TRUE(labelTexts(flow.stepView()).contains(QStringLiteral("Welcome to tarnwick")));
    QStringList spoken;
    for (QLabel* label : flow.stepView()->findChildren<QLabel*>())
        spoken << label->accessibleName();
    EXPECT_TRUE(
        spoken.contains(QStringLiteral("Plan a goal, start a session, and make room for focused work. "
                                       "Your timer is always in the tray.")))
        << spoken.join(QLatin1Char('|')).toStdString();
    EXPECT_NE(button(&flow, QStringLiteral("Get started")), nullptr);

    QTest::keyClick(&flow, Qt::Key_Return);

    EXPECT_EQ(model->onboardingStep(), OnboardingStep::dailyGoal);
    EXPECT_TRUE(defaults.boolValue(DefaultsKey::didShowWelcome));
    EXPECT_TRUE(defaults.boolValue(DefaultsKey::dailyGoalOnboardingPending));
    auto* step = qobject_cast<DailyGoalOnboardingView*>(flow.stepView());
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->numberField()->draft(), QStringLiteral("2"));
    EXPECT_TRUE(flow.isAnimating());
}

TEST_F(FirstRunFlowViewTest, UnderReduceMotionTheStepIsReplacedAtOnce) {
    makeModel();
    FirstRunFlowView& flow = open(AccessibilitySettings{true, false, false});
    QWidget* welcome = flow.stepView();
    QTest::mouseClick(button(&flow, QStringLiteral("Get started")), Qt::LeftButton);
    EXPECT_FALSE(flow.isAnimating());
    ASSERT_NE(qobject_cast<DailyGoalOnboardingView*>(flow.stepView()), nullptr);
    // The welcome is gone already: only the new step is a child.
    EXPECT_FALSE(flow.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).contains(welcome));
    EXPECT_EQ(flow.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 1);
}

TEST_F(FirstRunFlowViewTest, NotNowFinishesWithoutAskingTheNotifier) {
    makeModel();
    model->setOnboardingStep(OnboardingStep::notifications);
    FirstRunFlowView& flow = open();
    QAbstractButton* notNow = button(&flow, QStringLiteral("Not now"));
    ASSERT_NE(notNow, nullptr);
    QTest::mouseClick(notNow, Qt::LeftButton);
    EXPECT_EQ(notifier.permissionRequests, 0);
    EXPECT_EQ(model->onboardingStep(), OnboardingStep::complete);
    EXPECT_TRUE(defaults.boolValue(DefaultsKey::didShowNotificationIntro));
    EXPECT_EQ(flow.stepView(), nullptr);
}

TEST_F(FirstRunFlowViewTest, ReturnOnNotificationsAsksForPermissionAndCompletes) {
    makeModel();
    model->setOnboardingStep(OnboardingStep::notifications);
    FirstRunFlowView& flow = open();
    QTest::keyClick(&flow, Qt::Key_Return);
    EXPECT_EQ(notifier.permissionRequests, 1);
    EXPECT_EQ(model->onboardingStep(), OnboardingStep::complete);
}

// By keys alone: each step has the focus on its first control as it appears, Tab stops on no step itself,
// and Return from the focused control does what the step's main button does, also on the notifications step
// reached by Return in the number field.
TEST_F(FirstRunFlowViewTest, EachStepTakesTheFocusAndReturnFromItActsAsTheMainButton) {
    makeModel();
    FirstRunFlowView& flow = open();
    flow.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&flow));
    const auto focused = [] { return QApplication::focusWidget(); };
    QAbstractButton* start = button(&flow, QStringLiteral("Get started"));
    EXPECT_EQ(focused(), start);
    QTest::keyClick(&flow, Qt::Key_Tab);
    EXPECT_EQ(focused(), start) << "Tab left the step's only control";
    ASSERT_NE(focused(), nullptr);
    QTest::keyClick(focused(), Qt::Key_Return);

    auto* goal = qobject_cast<DailyGoalOnboardingView*>(flow.stepView());
    ASSERT_NE(goal, nullptr);
    EXPECT_EQ(focused(), goal->numberField()->lineEdit());
    ASSERT_NE(focused(), nullptr);
    QTest::keyClick(focused(), Qt::Key_Return);
    ASSERT_EQ(model->onboardingStep(), OnboardingStep::notifications);

    // The daily-goal step still fades out; the focus is on the new step.
    EXPECT_EQ(focused(), button(flow.stepView(), QStringLiteral("Allow notifications")));
    ASSERT_NE(focused(), nullptr);
    QTest::keyClick(focused(), Qt::Key_Return);
    EXPECT_EQ(notifier.permissionRequests, 1);
    EXPECT_EQ(model->onboardingStep(), OnboardingStep::complete);
}

// Return on a step's button, like Space, does what that button says and nothing of the step's main action:
// "Skip for now" stores the goal off at 2 whatever was typed, "Not now" asks no permission. The key goes to
// the window, as the keyboard sends it, and on to the button with the focus.
TEST(FirstRunButtonsTest, ReturnOrSpaceOnAStepsButtonDoesWhatItSays) {
    struct Press final {
        const char* name;
        OnboardingStep step;
        const char* button;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        OnboardingStep after;
        std::optional<DailyGoalSettings> goal; // as stored after, on the daily-goal step
        int permissionRequests;
    };
    const DailyGoalSettings off{false, 2, true};
    const DailyGoalSettings four{true, 4, true};
    const Press presses[] = {
        {"Return on Get started", OnboardingStep::welcome, "Get started", Qt::Key_Return, Qt::NoModifier,
         OnboardingStep::dailyGoal, std::nullopt, 0},
        {"Return on Skip for now", OnboardingStep::dailyGoal, "Skip for now", Qt::Key_Return, Qt::NoModifier,
         OnboardingStep::notifications, off, 0},
        {"keypad Enter on Skip for now", OnboardingStep::dailyGoal, "Skip for now", Qt::Key_Enter,
         Qt::KeypadModifier, OnboardingStep::notifications, off, 0},
        {"Space on Skip for now", OnboardingStep::dailyGoal, "Skip for now", Qt::Key_Space, Qt::NoModifier,
         OnboardingStep::notifications, off, 0},
        {"Return on Set goal", OnboardingStep::dailyGoal, "Set goal", Qt::Key_Return, Qt::NoModifier,
         OnboardingStep::notifications, four, 0},
        {"Return on Not now", OnboardingStep::notifications, "Not now", Qt::Key_Return, Qt::NoModifier,
         OnboardingStep::complete, std::nullopt, 0},
        {"Space on Not now", OnboardingStep::notifications, "Not now", Qt::Key_Space, Qt::NoModifier,
         OnboardingStep::complete, std::nullopt, 0},
        {"Return on Allow notifications", OnboardingStep::notifications, "Allow notifications",
         Qt::Key_Return, Qt::NoModifier, OnboardingStep::complete, std::nullopt, 1},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(p.name);
        AppTestEnvironment env;
        AppModel& model = env.makeModel();
        if (p.step != OnboardingStep::welcome)
            model.setOnboardingStep(p.step);
        FirstRunFlowView flow(model);
        flow.resize(540, 620);
        flow.show();
        flow.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&flow));
        if (auto* goal = qobject_cast<DailyGoalOnboardingView*>(flow.stepView()))
            goal->numberField()->lineEdit()->setText(QStringLiteral("4"));
        QAbstractButton* pressed = button(flow.stepView(), QString::fromLatin1(p.button));
        ASSERT_NE(pressed, nullptr);
        pressed->setFocus(Qt::TabFocusReason);
        QTest::keyClick(flow.windowHandle(), p.key, p.modifiers);
        EXPECT_EQ(model.onboardingStep(), p.after);
        if (p.goal) {
            const DailyGoalSettings stored = env.openStore()->dailyGoalSettings();
            EXPECT_EQ(stored.enabled, p.goal->enabled);
            EXPECT_EQ(stored.sessions, p.goal->sessions);
            EXPECT_EQ(stored.onboardingComplete, p.goal->onboardingComplete);
        }
        EXPECT_EQ(env.notifier.permissionRequests, p.permissionRequests);
    }
}

// The control each step puts the focus on sits in a panel named by the step's heading, so a screen reader
// reads the heading and the step's text (the panel's own lines) before the control as the step shows.
TEST_F(FirstRunFlowViewTest, EachStepsFocusIsInAPanelNamedByItsHeading) {
    makeModel();
    FirstRunFlowView& flow = open();
    flow.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&flow));
    struct Step {
        OnboardingStep step;
        QString heading;
        QString text;
    };
    const Step steps[] = {
        {OnboardingStep::welcome, QStringLiteral("Make time for the work that matters."),
         QStringLiteral("Plan a goal, start a session, and make room for focused work. ")},
        {OnboardingStep::dailyGoal, QStringLiteral("Set your daily goal"), QString()},
        {OnboardingStep::notifications, QStringLiteral("Know when it's time for a break."),
         QStringLiteral("Get a quiet notification when a focus session or break ends.")},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.heading.toStdString());
        ASSERT_EQ(model->onboardingStep(), step.step);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        ASSERT_TRUE(flow.stepView()->isAncestorOf(focus));
        QAccessibleInterface* panel = nullptr;
        for (QAccessibleInterface* up = QAccessible::queryAccessibleInterface(focus)->parent(); up && !panel;
             up = up->parent())
            if (up->role() == QAccessible::Pane && up->object() == flow.stepView())
                panel = up;
        ASSERT_NE(panel, nullptr) << "the step is no panel above its control";
        EXPECT_EQ(panel->text(QAccessible::Name), step.heading);
        EXPECT_TRUE(panel->text(QAccessible::Description).startsWith(step.text));
        // The heading shows on the step as a line of its own.
        EXPECT_TRUE(labelTexts(flow.stepView()).contains(step.heading));
        if (step.step != OnboardingStep::notifications)
            QTest::keyClick(focus, Qt::Key_Return);
    }
}

TEST_F(FirstRunFlowViewTest, AStoreThatCannotOpenShowsThePanelUntilARetrySucceeds) {
    const std::filesystem::path share = home.path() / ".local/share";
    std::filesystem::create_directories(share);
    std::ofstream(share / "tarnwick") << "not a folder";
    makeModel();
    FirstRunFlowView& flow = open();
    ASSERT_NE(flow.loadErrorPanel(), nullptr);
    EXPECT_EQ(flow.stepView(), nullptr);
    EXPECT_EQ(flow.loadErrorPanel()->message(), *model->storageError());
    QTest::keyClick(&flow, Qt::Key_Return);
    EXPECT_EQ(model->onboardingStep(), OnboardingStep::welcome);

    std::filesystem::remove(share / "tarnwick");
    QTest::mouseClick(button(&flow, QStringLiteral("Try again")), Qt::LeftButton);
    EXPECT_FALSE(model->storageError().has_value());
    EXPECT_EQ(flow.loadErrorPanel(), nullptr);
    EXPECT_TRUE(labelTexts(flow.stepView()).contains(QStringLiteral("Welcome to tarnwick")));
    EXPECT_FALSE(flow.isAnimating());
}

// The daily goal's refusal of a number shows in the one error look (caption-size text in the error red), as
// every view's does, where it showed in the step's ink at the size of the text it stands in for.
TEST_F(FirstRunFlowViewTest, TheDailyGoalsErrorLineIsInTheErrorLook) {
    makeModel();
    model->setOnboardingStep(OnboardingStep::dailyGoal);
    FirstRunFlowView& flow = open();
    auto* step = qobject_cast<DailyGoalOnboardingView*>(flow.stepView());
    ASSERT_NE(step, nullptr);
    step->numberField()->lineEdit()->setText(QStringLiteral("0"));
    emit step->numberField()->edited(QStringLiteral("0"));
    const std::vector<ShownErrorLine> lines = shownErrorLines(&flow);
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(otherLooks(lines), "");
}

// The height of a step's artwork: the welcome's mark on its tile, the daily goal's mark, the notifications'
// bell.
int artworkHeight(QWidget* step, OnboardingStep shown) {
    switch (shown) {
    case OnboardingStep::welcome:
        return step->findChild<FocusBracketMark*>()->parentWidget()->height();
    case OnboardingStep::dailyGoal:
        return step->findChild<FocusBracketMark*>()->height();
    case OnboardingStep::notifications:
        return step->findChild<SymbolView*>()->height();
    case OnboardingStep::complete:
        break;
    }
    return 0;
}

// On a window lower than the steps ask for (the first-run window below Xfce's panel on 1280x800 at 150 % and
// on 1920x1080 at 200 %, in units), a step's artwork gives way before anything scrolls: no text of the step
// is cut by the edge of the part that scrolls, each shows whole. Where the window has room, the artwork keeps
// its size.
TEST_F(FirstRunFlowViewTest, OnALowWindowTheArtworkGivesWaySoThatNoTextIsCut) {
    struct Step {
        OnboardingStep step;
        int full;
    };
    // What the welcome's mark does: gives way, keeps its size, or either as the text's lines fall.
    enum class Mark { smaller, full, either };
    struct Window {
        const char* name;
        QSize size;
        Mark welcome;
    };
    makeModel();
    for (const Window& window : {Window{"1280x800 at 150 %", QSize(537, 492), Mark::smaller},
                                 Window{"1920x1080 at 200 %", QSize(540, 509), Mark::either},
                                 Window{"room to spare", QSize(540, 620), Mark::full}})
        for (const Step& step : {Step{OnboardingStep::welcome, 154}, Step{OnboardingStep::dailyGoal, 62},
                                 Step{OnboardingStep::notifications, 82}}) {
            SCOPED_TRACE(std::string(window.name) + ", step " + std::to_string(int(step.step)));
            model->setOnboardingStep(step.step);
            FirstRunFlowView& flow = open();
            flow.resize(window.size);
            for (int turn = 0; turn < 6; ++turn)
                QApplication::processEvents();
            QWidget* shown = flow.stepView();
            auto* area = shown->findChild<QScrollArea*>();
            ASSERT_NE(area, nullptr);
            EXPECT_FALSE(area->verticalScrollBar()->isVisible()) << "the step scrolls";
            const QRect viewport = area->viewport()->rect();
            for (QLabel* label : shown->findChildren<QLabel*>()) {
                if (!label->isVisibleTo(shown) || label->text().isEmpty())
                    continue;
                if (!area->widget()->isAncestorOf(label))
                    continue;
                const QRect box(label->mapTo(area->viewport(), QPoint(0, 0)), label->size());
                EXPECT_TRUE(viewport.contains(box) || !viewport.intersects(box))
                    << "\"" << label->text().toStdString() << "\" at " << box.top() << "-" << box.bottom()
                    << " is cut by the edge at " << viewport.bottom();
            }
            const int artwork = artworkHeight(shown, step.step);
            EXPECT_LE(artwork, step.full);
            EXPECT_GE(artwork, step.full / 2);
            if (window.welcome == Mark::full) {
                EXPECT_EQ(artwork, step.full);
            } else if (window.welcome == Mark::smaller && step.step == OnboardingStep::welcome) {
                EXPECT_LT(artwork, step.full);
            }
        }
}

} // namespace
} // namespace drevan::testing
