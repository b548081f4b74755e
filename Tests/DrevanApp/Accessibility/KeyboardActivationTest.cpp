// Return on a focused button presses it as Space does, whatever kind of button it is, before any default
// action of the dialog or view holding it; where no button has the focus, the default action keeps Return.
// The rule is the app's, started by the tests' main as the app's setup starts it. A window can take itself
// out of it: there Return and Enter press nothing at all.

#include "DrevanApp/Accessibility/KeyboardActivation.h"
#include "DrevanApp/Theme/LinkButton.h"
#include "DrevanApp/Theme/SecondaryButton.h"
#include "DrevanApp/Theme/Theme.h"

#include "Support/OpenedPopups.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

namespace drevan {
namespace {

// A sheet with one of each kind of button, every press written down: a field, "Cancel" (no default), the
// default "Save", one of the app's own buttons, a check box, a link and a menu button.
class Sheet final {
public:
    explicit Sheet(bool returnPressesNothing = false) {
        owner.resize(600, 400);
        owner.show();
        sheet = new QDialog(&owner);
        auto* layout = new QVBoxLayout(sheet);
        auto* name = new QLineEdit(sheet);
        name->setObjectName(QStringLiteral("Name"));
        layout->addWidget(name);
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), sheet);
        cancel->setAutoDefault(false);
        auto* save = new QPushButton(QStringLiteral("Save"), sheet);
        save->setDefault(true);
        auto* skip = new SecondaryButton(QStringLiteral("Skip for now"), 12, sheet);
        auto* remind = new QCheckBox(QStringLiteral("Remind me"), sheet);
        auto* link = new LinkButton(QStringLiteral("Export first"), std::nullopt, TypeScale::body, sheet);
        auto* more = new QToolButton(sheet);
        more->setText(QStringLiteral("More"));
        more->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(more);
        menu->addAction(QStringLiteral("Rename"));
        menu->addAction(QStringLiteral("Archive"));
        more->setMenu(menu);
        for (QAbstractButton* button :
             {static_cast<QAbstractButton*>(cancel), static_cast<QAbstractButton*>(save),
              static_cast<QAbstractButton*>(skip), static_cast<QAbstractButton*>(link),
              static_cast<QAbstractButton*>(more)}) {
            button->setObjectName(button->text());
            QObject::connect(button, &QAbstractButton::clicked, sheet,
                             [this, button] { done << button->text(); });
            layout->addWidget(button);
        }
        remind->setObjectName(remind->text());
        QObject::connect(remind, &QCheckBox::toggled, sheet, [this](bool on) {
            done << (on ? QStringLiteral("Remind me on") : QStringLiteral("Remind me off"));
        });
        layout->addWidget(remind);
        if (returnPressesNothing)
            pressNothingByReturnIn(*sheet);
        sheet->show();
        sheet->activateWindow();
    }

    QWidget* control(const char* name) const { return sheet->findChild<QWidget*>(QString::fromLatin1(name)); }

    QWidget owner;
    QDialog* sheet;
    QStringList done;
};

struct Press final {
    const char* name;
    const char* focus;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool held; // a key held down, repeating
    QStringList done;
    QStringList opened;
};

struct Outcome final {
    QStringList done;
    QStringList opened;
    bool stillOpen;
};

// The key goes to the sheet's window, as the keyboard sends it, and on to whatever has the focus there.
Outcome press(const char* focus, Qt::Key key, Qt::KeyboardModifiers modifiers, bool held,
              bool returnPressesNothing = false) {
    Sheet sheet(returnPressesNothing);
    EXPECT_TRUE(QTest::qWaitForWindowActive(sheet.sheet));
    QWidget* target = sheet.control(focus);
    EXPECT_NE(target, nullptr) << focus;
    if (!target)
        return {};
    target->setFocus(Qt::TabFocusReason);
    testing::OpenedPopups popups;
    if (held) {
        QKeyEvent repeat(QEvent::KeyPress, key, modifiers, QStringLiteral("\r"), true);
        QCoreApplication::sendEvent(sheet.sheet->windowHandle(), &repeat);
    } else {
        QTest::keyClick(sheet.sheet->windowHandle(), key, modifiers);
    }
    popups.close();
    return {sheet.done, popups.opened, sheet.sheet->isVisible()};
}

TEST(KeyboardActivationTest, ReturnOnAFocusedButtonPressesItAsSpaceDoesAndOnlyAFieldsReturnIsTheDefaults) {
    const QStringList none;
    const Press presses[] = {
        {"Return on a button that is not the default",
         "Cancel",
         Qt::Key_Return,
         Qt::NoModifier,
         false,
         {"Cancel"},
         none},
        {"keypad Enter on it", "Cancel", Qt::Key_Enter, Qt::KeypadModifier, false, {"Cancel"}, none},
        {"Return on the default button", "Save", Qt::Key_Return, Qt::NoModifier, false, {"Save"}, none},
        {"Return on one of the app's own buttons",
         "Skip for now",
         Qt::Key_Return,
         Qt::NoModifier,
         false,
         {"Skip for now"},
         none},
        {"Return on a check box", "Remind me", Qt::Key_Return, Qt::NoModifier, false, {"Remind me on"}, none},
        {"Return on a link", "Export first", Qt::Key_Return, Qt::NoModifier, false, {"Export first"}, none},
        {"Return on a menu button opens its menu and presses nothing",
         "More",
         Qt::Key_Return,
         Qt::NoModifier,
         false,
         none,
         {"menu: Rename|Archive"}},
        {"Return in a field is the default button's",
         "Name",
         Qt::Key_Return,
         Qt::NoModifier,
         false,
         {"Save"},
         none},
        {"Ctrl+Return on a button presses nothing", "Skip for now", Qt::Key_Return, Qt::ControlModifier,
         false, none, none},
        {"a held Return presses nothing more", "Skip for now", Qt::Key_Return, Qt::NoModifier, true, none,
         none},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(p.name);
        const Outcome outcome = press(p.focus, p.key, p.modifiers, p.held);
        EXPECT_EQ(outcome.done, p.done);
        EXPECT_EQ(outcome.opened, p.opened);
        EXPECT_TRUE(outcome.stillOpen) << "no button here closes the sheet";
        // Space on a button, once, is the measure of what Return on it does.
        if (p.modifiers == Qt::NoModifier && !p.held &&
            QString::fromLatin1(p.focus) != QLatin1String("Name")) {
            const Outcome space = press(p.focus, Qt::Key_Space, Qt::NoModifier, false);
            EXPECT_EQ(space.done, outcome.done) << "Space";
            EXPECT_EQ(space.opened, outcome.opened) << "Space";
        }
    }
}

// In a window taken out of the rule, neither key does anything on any control: no button pressed, no box
// toggled, no menu opened, not the default button's action from a field, and the window stays. Space still
// presses, and Escape still closes.
TEST(KeyboardActivationTest, InAWindowWhereReturnPressesNothingNeitherReturnNorEnterActsOnAnyControl) {
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {{Qt::Key_Return, Qt::NoModifier},
                                                              {Qt::Key_Enter, Qt::KeypadModifier}};
    for (const char* focus : {"Name", "Cancel", "Save", "Skip for now", "Remind me", "Export first", "More"})
        for (const auto& [key, modifiers] : keys) {
            SCOPED_TRACE(std::string(focus) + (key == Qt::Key_Return ? ", Return" : ", Enter"));
            const Outcome outcome = press(focus, key, modifiers, false, true);
            EXPECT_EQ(outcome.done, QStringList());
            EXPECT_EQ(outcome.opened, QStringList());
            EXPECT_TRUE(outcome.stillOpen);
        }
    EXPECT_EQ(press("Cancel", Qt::Key_Space, Qt::NoModifier, false, true).done, QStringList({"Cancel"}));
    EXPECT_EQ(press("Remind me", Qt::Key_Space, Qt::NoModifier, false, true).done,
              QStringList({"Remind me on"}));
    EXPECT_EQ(press("More", Qt::Key_Space, Qt::NoModifier, false, true).opened,
              QStringList({"menu: Rename|Archive"}));
    EXPECT_FALSE(press("Cancel", Qt::Key_Escape, Qt::NoModifier, false, true).stillOpen);
}

} // namespace
} // namespace drevan
