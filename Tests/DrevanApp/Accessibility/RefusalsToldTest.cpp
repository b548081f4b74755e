// What screen readers are told of a field's refusal, in every view whose fields refuse: each key refused is
// told once, by one error line appearing as a notification, and a later key refused in the same words is
// told again. Offscreen over a real store in a temporary HOME, keys sent to the window as the window system
// sends them; what is told is what the app's announcements hand on (SentAccessibleEvents.h).

#include "DrevanApp/Accessibility/FieldError.h"
#include "DrevanApp/Editors/DailyGoalNumberField.h"
#include "DrevanApp/Editors/DailyGoalOnboardingView.h"
#include "DrevanApp/Editors/DailyGoalSettingsSection.h"
#include "DrevanApp/Editors/GoalEditorSheet.h"
#include "DrevanApp/Editors/ProjectManagerSheet.h"
#include "DrevanApp/FocusPage/FocusView.h"
#include "DrevanApp/FocusPage/GoalsColumn.h"
#include "DrevanApp/Settings/SettingsRows.h"
#include "DrevanApp/Settings/TimerSettingsPage.h"
#include "DrevanApp/TimerPanel/FocusPageTimer.h"
#include "DrevanApp/TimerPanel/FocusTimerControls.h"
#include "DrevanApp/TimerPanel/PanelWidgets.h"
#include "DrevanApp/TimerPanel/PopoverReadyView.h"
#include "DrevanApp/TimerPanel/TimerPopoverView.h"
#include "Support/AppTestEnvironment.h"
#include "Support/SentAccessibleEvents.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace drevan::testing {
namespace {

const QString kMinutes = QStringLiteral("Enter 1\u20131,440 minutes.");
const QString kGoalTitle = QStringLiteral("Enter 1\u2013200 characters without control characters.");
const QString kProjectName = QStringLiteral("Enter 1\u201348 characters without control characters.");
const QString kEstimate = QStringLiteral("Enter 1\u201399 sessions, or leave it empty.");
const QString kSessionsPerDay = QStringLiteral("Enter a whole number from 1 to 99.");
const QString kFocusMinutes = QStringLiteral("Enter a whole number from 1 to 1440.");

// A view in its window, with the keyboard in the field whose refusals are judged; `refuse` presses the key
// that is refused, and `refuseAgain` the later one refused in the same words (typing first, where it types).
// Where another line of the window shows the same message, the refusal is told by a line within `answer`.
struct Refusing final {
    std::unique_ptr<QWidget> window;
    std::function<void()> refuse;
    std::function<void()> refuseAgain;
    const QWidget* answer = nullptr;
};

QAbstractButton* ring(PopoverReadyView* ready) {
    return ready->ringButton();
}
QAbstractButton* goalPencil(PopoverReadyView* ready) {
    return ready->goalRow()->pencilButton();
}
QAbstractButton* projectPencil(PopoverReadyView* ready) {
    return ready->projectRow()->pencilButton();
}

// The cases of the table below make their views through it.
class RefusalsToldTest : public ::testing::Test, public AppTestEnvironment {
public:
    void SetUp() override {
        makeModel();
        research = model->createProject(QStringLiteral("Research"), ProjectColor::mint).value_or(UUID{});
        ASSERT_TRUE(model->createGoal(QStringLiteral("Read paper"), std::nullopt, research, false));
    }

    static void settle() {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    // Shows `window` with the keyboard in it, as the window system gives it.
    static void use(QWidget& window) {
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        settle();
    }
    static void press(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window.windowHandle(), key, modifiers);
        settle();
    }
    // Types `text` over the text of the field the keyboard is in.
    static void typeOver(QWidget& window, const QString& text) {
        press(window, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            press(window, Qt::Key_Backspace);
        for (const QChar character : text)
            QTest::keyClick(window.windowHandle(), character.toLatin1());
        settle();
    }
    static void click(QAbstractButton* button) {
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }
    // Presses Return in `window`; with `text`, types it over the field first.
    static std::function<void()> returnOn(QWidget* window, std::optional<QString> text = std::nullopt) {
        return [window, text] {
            if (text)
                typeOver(*window, *text);
            press(*window, Qt::Key_Return);
        };
    }

    // `window` shown with the keyboard in `field` (given once the window shows) and `text` typed over it:
    // Return is refused, and Return again, `again` typed over the field first where there is one.
    static Refusing typed(std::unique_ptr<QWidget> window, const std::function<QWidget*()>& field,
                          const QString& text, std::optional<QString> again = std::nullopt) {
        QWidget* shown = window.get();
        use(*shown);
        field()->setFocus();
        typeOver(*shown, text);
        return {std::move(window), returnOn(shown), returnOn(shown, std::move(again))};
    }
    // The tray panel's ready pane, or the Focus page's timer pane, with the editor `opener` opens.
    static Refusing pane(std::unique_ptr<QWidget> window, PopoverReadyView* ready,
                         QAbstractButton* (*opener)(PopoverReadyView*), const QString& text,
                         std::optional<QString> again = std::nullopt) {
        return typed(
            std::move(window),
            [ready, opener] {
                click(opener(ready));
                return QApplication::focusWidget();
            },
            text, std::move(again));
    }
    Refusing trayPanel(QAbstractButton* (*opener)(PopoverReadyView*), const QString& text,
                       std::optional<QString> again = std::nullopt) {
        auto panel = std::make_unique<TimerPopoverView>(*model, windows);
        PopoverReadyView* ready = panel->controls()->readyView();
        return pane(std::move(panel), ready, opener, text, std::move(again));
    }
    std::unique_ptr<FocusView> focusView() {
        auto view = std::make_unique<FocusView>(*model, QLocale(QLocale::English, QLocale::UnitedStates));
        view->resize(1000, 700);
        return view;
    }

    UUID research;
};

// The error lines told as they appeared, by their messages, in the order told, one a line; a line outside
// `answer`, where there is one, with where it is.
std::string told(const QWidget* answer) {
    QStringList messages;
    for (const SentAccessibleEvent& event : sentAccessibleEvents()) {
        const auto* line = qobject_cast<const QLabel*>(event.object);
        if (event.type == QAccessible::ObjectShow && line && isErrorLine(line))
            messages << line->text() + (answer && !answer->isAncestorOf(line)
                                            ? QStringLiteral(" (another line)")
                                            : QString());
    }
    return messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(RefusalsToldTest, EachRefusedKeyIsToldOnce) {
    struct Case final {
        const char* name;
        QString message;
        std::function<Refusing(RefusalsToldTest&)> make;
    };
    const Case cases[] = {
        {"the tray panel's minutes, then abc", kMinutes,
         [](RefusalsToldTest& t) { return t.trayPanel(ring, QStringLiteral("0"), QStringLiteral("abc")); }},
        {"the tray panel's goal title emptied", kGoalTitle,
         [](RefusalsToldTest& t) {
             t.model->selectGoal(t.model->goals().front());
             return t.trayPanel(goalPencil, QString());
         }},
        {"the tray panel's project name emptied", kProjectName,
         [](RefusalsToldTest& t) {
             t.model->selectProject(t.research);
             return t.trayPanel(projectPencil, QString());
         }},
        // The Focus page's own line shows the store's refusal too: one key, one telling.
        {"the Focus page's timer, its project name emptied", kProjectName,
         [](RefusalsToldTest& t) {
             t.model->selectProject(t.research);
             auto view = t.focusView();
             PopoverReadyView* ready = view->timerPane()->controls()->readyView();
             Refusing refusing = pane(std::move(view), ready, projectPencil, QString());
             refusing.answer = ready;
             return refusing;
         }},
        {"the Focus page's add row, its estimate abc", kEstimate,
         [](RefusalsToldTest& t) {
             auto view = t.focusView();
             GoalsColumn* goals = view->goalsColumn();
             goals->titleField()->setText(QStringLiteral("Plan week"));
             return typed(
                 std::move(view), [goals] { return goals->estimateField(); }, QStringLiteral("abc"));
         }},
        {"the Focus page's add row without a title", kGoalTitle,
         [](RefusalsToldTest& t) {
             auto view = t.focusView();
             GoalsColumn* goals = view->goalsColumn();
             return typed(
                 std::move(view), [goals] { return goals->titleField(); }, QStringLiteral(" "));
         }},
        {"the goal editor's estimate", kEstimate,
         [](RefusalsToldTest& t) {
             auto sheet = std::make_unique<GoalEditorSheet>(*t.model, t.model->goals().front());
             QLineEdit* field = sheet->estimateField();
             return typed(
                 std::move(sheet), [field] { return field; }, QStringLiteral("120"), QStringLiteral("abc"));
         }},
        {"the project manager's name", kProjectName,
         [](RefusalsToldTest& t) {
             auto sheet = std::make_unique<ProjectManagerSheet>(*t.model, std::nullopt, false);
             QLineEdit* field = sheet->nameField();
             return typed(
                 std::move(sheet), [field] { return field; }, QStringLiteral("   "));
         }},
        {"the daily goal's sessions per day in Settings", kSessionsPerDay,
         [](RefusalsToldTest& t) {
             t.model->setDailyGoal(true, 2, std::nullopt);
             auto page = std::make_unique<TimerSettingsPage>(*t.model);
             QLineEdit* field = page->dailyGoalSection()->numberField()->lineEdit();
             return typed(
                 std::move(page), [field] { return field; }, QStringLiteral("0"), QStringLiteral("abc"));
         }},
        {"the first run's sessions per day", kSessionsPerDay,
         [](RefusalsToldTest& t) {
             auto step = std::make_unique<DailyGoalOnboardingView>(*t.model);
             QLineEdit* field = step->numberField()->lineEdit();
             return typed(
                 std::move(step), [field] { return field; }, QStringLiteral("0"));
         }},
        {"Settings' focus minutes", kFocusMinutes,
         [](RefusalsToldTest& t) {
             auto page = std::make_unique<TimerSettingsPage>(*t.model);
             QLineEdit* field = page->focusRow()->field();
             return typed(
                 std::move(page), [field] { return field; }, QStringLiteral("0"), QStringLiteral("abc"));
         }},
        {"Settings' focus minutes stepped", kFocusMinutes,
         [](RefusalsToldTest& t) {
             auto page = std::make_unique<TimerSettingsPage>(*t.model);
             SettingsStepperRow* row = page->focusRow();
             QWidget* shown = page.get();
             Refusing refusing = typed(
                 std::move(page), [row] { return row->field(); }, QStringLiteral("abc"));
             refusing.refuse = [row] { click(row->incrementButton()); };
             refusing.refuseAgain = [shown] { press(*shown, Qt::Key_Down); };
             return refusing;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Refusing refusing = c.make(*this);
        ASSERT_TRUE(refusing.window);
        sentAccessibleEvents().clear();
        refusing.refuse();
        EXPECT_EQ(told(refusing.answer), c.message.toStdString()) << "the key refused";
        sentAccessibleEvents().clear();
        refusing.refuseAgain();
        EXPECT_EQ(told(refusing.answer), c.message.toStdString()) << "a later key refused in the same words";
    }
}

} // namespace
} // namespace drevan::testing
