// The General page offscreen over a real store in a temporary HOME; the login item is the real XDG one in
// the temporary XDG_CONFIG_HOME, or the refusing fake.
#include "DrevanApp/Settings/GeneralSettingsPage.h"
#include "DrevanApp/Accessibility/AccessibleKinds.h"
#include "DrevanApp/Platform/Linux/XdgLoginItem.h"
#include "DrevanApp/Platform/ShortcutKeyNames.h"
#include "DrevanApp/Settings/SettingsRows.h"
#include "DrevanApp/Settings/ShortcutRecorder.h"
#include "DrevanApp/Theme/ThemeLooks.h"
#include "Support/AppTestEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QKeySequenceEdit>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace drevan::testing {
namespace {

class GeneralSettingsPageTest : public ::testing::Test, public AppTestEnvironment {
protected:
    void TearDown() override {
        page.reset();
        model.reset();
    }

    // The model over the environment's fakes, with `login` in place of the fake login item.
    AppModel& makeModelWith(LoginItem& login) {
        AppServices given = services();
        model.reset();
        model = std::make_unique<AppModel>(AppServices{.time = given.time,
                                                       .makeID = given.makeID,
                                                       .scheduler = given.scheduler,
                                                       .defaults = given.defaults,
                                                       .notifier = given.notifier,
                                                       .sounds = given.sounds,
                                                       .loginItem = login,
                                                       .desktop = given.desktop,
                                                       .systemEvents = given.systemEvents,
                                                       .shortcut = given.shortcut,
                                                       .bundle = given.bundle,
                                                       .appearance = given.appearance,
                                                       .windows = given.windows});
        return *model;
    }
    GeneralSettingsPage& open() {
        page = std::make_unique<GeneralSettingsPage>(*model);
        page->resize(760, 1000);
        page->show();
        return *page;
    }
    QCheckBox* toggle(const QString& title) {
        for (QCheckBox* box : page->findChildren<QCheckBox*>())
            if (box->accessibleName() == title)
                return box;
        ADD_FAILURE() << "no switch " << title.toStdString();
        return nullptr;
    }
    QAbstractButton* segment(const QString& label) {
        for (QAbstractButton* candidate : page->findChildren<QAbstractButton*>())
            if (candidate->accessibleName() == label && candidate->isCheckable())
                return candidate;
        return nullptr;
    }

    std::unique_ptr<GeneralSettingsPage> page;
};

TEST_F(GeneralSettingsPageTest, LaunchAtLoginWritesAndRemovesTheAutostartEntry) {
    XdgLoginItem login(QStringLiteral("/opt/tarnwick/bin/DrevanApp"), QStringLiteral("tarnwick"));
    makeModelWith(login);
    open();
    const QString entry =
        QString::fromStdString((home.path() / ".config/autostart/tarnwick.desktop").string());
    ASSERT_EQ(XdgLoginItem::entryPath(), entry);
    ASSERT_FALSE(toggle("Launch at login")->isChecked());

    QTest::mouseClick(toggle("Launch at login"), Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(entry));
    EXPECT_TRUE(toggle("Launch at login")->isChecked());
    EXPECT_TRUE(openStore()->settings().launchAtLogin);

    QTest::mouseClick(toggle("Launch at login"), Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(entry));
    EXPECT_FALSE(toggle("Launch at login")->isChecked());
    EXPECT_FALSE(openStore()->settings().launchAtLogin);
    EXPECT_EQ(model->lastError(), std::nullopt);
}

TEST_F(GeneralSettingsPageTest, ARefusedLoginItemLeavesTheSwitchOffWithTheAlertText) {
    loginItem.failure = "Permission denied";
    makeModel();
    open();
    QTest::mouseClick(toggle("Launch at login"), Qt::LeftButton);
    EXPECT_EQ(model->lastError(), QStringLiteral("tarnwick could not update Login Items: Permission denied"));
    EXPECT_FALSE(toggle("Launch at login")->isChecked());
    EXPECT_FALSE(model->settings().launchAtLogin);
}

TEST_F(GeneralSettingsPageTest, WithTheDatabaseClosedLaunchAtLoginIsSilentAndTheCountdownSaysSo) {
    // A file where the data folder should be: the store cannot be opened.
    QDir().mkpath(QString::fromStdString((home.path() / ".local/share").string()));
    QFile blocker(QString::fromStdString((home.path() / ".local/share/tarnwick").string()));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    makeModel();
    ASSERT_TRUE(model->storageError());
    open();
    QTest::mouseClick(toggle("Launch at login"), Qt::LeftButton);
    EXPECT_EQ(model->lastError(), std::nullopt);
    EXPECT_TRUE(loginItem.requests.empty());
    EXPECT_FALSE(toggle("Launch at login")->isChecked());

    QTest::mouseClick(toggle("Show countdown in tray"), Qt::LeftButton);
    EXPECT_EQ(model->lastError(), AppModel::dataUnavailableMessage);
    EXPECT_EQ(toggle("Show countdown in tray")->isChecked(), model->settings().menuBarCountdown);
}

TEST_F(GeneralSettingsPageTest, AppearanceAndRewardMomentsSaveAtOnce) {
    makeModel();
    open();
    ASSERT_NE(segment("System"), nullptr);
    EXPECT_TRUE(segment("Dark")->isChecked()) << "the stored default";
    QTest::mouseClick(segment("Light"), Qt::LeftButton);
    EXPECT_EQ(openStore()->settings().appearance, AppearancePreference::light);
    EXPECT_TRUE(segment("Light")->isChecked());
    QTest::mouseClick(segment("System"), Qt::LeftButton);
    EXPECT_EQ(model->settings().appearance, AppearancePreference::system);
    ASSERT_FALSE(appearance.applied.empty());
    EXPECT_EQ(appearance.applied.back(), AppearancePreference::system);

    const AppPreferences before = model->preferences();
    ASSERT_TRUE(toggle("Reward moments")->isChecked());
    QTest::mouseClick(toggle("Reward moments"), Qt::LeftButton);
    AppPreferences expected = before;
    expected.rewardMoments = false;
    EXPECT_EQ(model->preferences(), expected);
    EXPECT_FALSE(toggle("Reward moments")->isChecked());
}

TEST_F(GeneralSettingsPageTest, TheRecorderStoresTheShortcutItRecords) {
    makeModel();
    open();
    auto* editor = page->recorder()->findChild<QKeySequenceEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_T, Qt::ControlModifier | Qt::AltModifier);
    // The chord ends the recording; moving on afterwards keeps it.
    QFocusEvent movedOn(QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(editor, &movedOn);
    EXPECT_EQ(shortcut.combination, QStringLiteral("Ctrl+Alt+T"));
}

// After a recording the keyboard focus stays on the recorder, as on a field after typing: Tab and Shift+Tab
// move on to its neighbours with the shortcut kept and shown (a Shift or Ctrl pressed alone records nothing),
// and a next combination is a new recording.
TEST_F(GeneralSettingsPageTest, TheRecorderKeepsTheFocusAfterRecording) {
    makeModel();
    open();
    QApplication::setActiveWindow(page.get());
    auto* editor = page->recorder()->findChild<QKeySequenceEdit*>();
    auto* field = editor->findChild<QLineEdit*>();
    QAbstractButton* clear = nullptr;
    for (QAbstractButton* button : page->recorder()->findChildren<QAbstractButton*>())
        if (button->text() == QStringLiteral("Clear"))
            clear = button;
    ASSERT_NE(clear, nullptr);
    const auto focused = [] { return QApplication::focusWidget(); };
    const auto isRecorder = [&](QWidget* widget) { return widget == editor || editor->isAncestorOf(widget); };

    struct Step final {
        const char* name;
        std::function<void()> keys;
        std::function<bool(QWidget*)> focusOn; // where the focus is afterwards
        const char* stored;                    // the shortcut in use afterwards
    };
    const Step steps[] = {
        {"record", [&] { QTest::keyClick(focused(), Qt::Key_G, Qt::ControlModifier | Qt::AltModifier); },
         isRecorder, "Ctrl+Alt+G"},
        {"Ctrl alone, then Tab",
         [&] {
             QTest::keyClick(focused(), Qt::Key_Control);
             QTest::keyClick(focused(), Qt::Key_Tab);
         },
         [&](QWidget* w) { return w == clear; }, "Ctrl+Alt+G"},
        {"Shift+Tab back", [&] { QTest::keyClick(focused(), Qt::Key_Backtab, Qt::ShiftModifier); },
         isRecorder, "Ctrl+Alt+G"},
        {"Shift+Tab on", [&] { QTest::keyClick(focused(), Qt::Key_Backtab, Qt::ShiftModifier); },
         [&](QWidget* w) { return w && !isRecorder(w) && w != clear; }, "Ctrl+Alt+G"},
        {"Tab back", [&] { QTest::keyClick(focused(), Qt::Key_Tab); }, isRecorder, "Ctrl+Alt+G"},
        {"record again",
         [&] { QTest::keyClick(focused(), Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier); }, isRecorder,
         "Ctrl+Shift+H"},
    };
    editor->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(isRecorder(focused()));
    const auto* notice = page->recorder()->findChild<SpokenNotice*>();
    ASSERT_NE(notice, nullptr);
    QSignalSpy told(notice, &SpokenNotice::told);
    for (const Step& step : steps) {
        step.keys();
        EXPECT_TRUE(step.focusOn(focused()))
            << step.name << ": the focus is on "
            << (focused() ? focused()->metaObject()->className() : "nothing");
        EXPECT_EQ(shortcut.combination.toStdString(), step.stored) << step.name;
        EXPECT_EQ(field->text().toStdString(), step.stored) << step.name;
    }
    // The last recording is told to screen readers, the focus not moving to tell it.
    ASSERT_FALSE(told.isEmpty());
    EXPECT_EQ(told.back().front().toString(), QStringLiteral("Ctrl+Shift+H"));
}

// The key names the app installs at start-up, for the length of one test.
class InstalledKeyNames final {
public:
    InstalledKeyNames() { QCoreApplication::installTranslator(&names_); }
    ~InstalledKeyNames() { QCoreApplication::removeTranslator(&names_); }

private:
    ShortcutKeyNames names_;
};

TEST_F(GeneralSettingsPageTest, TheShortcutRowNamesTheMetaKeySuperInOneOrder) {
    InstalledKeyNames names;
    struct Case final {
        const char* stored;
        const char* shown;
    };
    for (const Case& c :
         {Case{"Alt+Meta+F", "Super+Alt+F"}, Case{"Meta+Alt+F", "Super+Alt+F"},
          Case{"Shift+Alt+Ctrl+Meta+K", "Super+Ctrl+Alt+Shift+K"}, Case{"Meta+Space", "Super+Space"},
          Case{"Ctrl+Alt+T", "Ctrl+Alt+T"}, Case{"", ""}}) {
        shortcut.combination = QString::fromLatin1(c.stored);
        makeModel();
        open();
        auto* editor = page->recorder()->findChild<QKeySequenceEdit*>();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->findChild<QLineEdit*>()->text(), QString::fromLatin1(c.shown)) << c.stored;
        page.reset();
    }

    // A combination recorded from the keyboard reads the same way and is stored in portable form.
    shortcut.combination.clear();
    makeModel();
    open();
    auto* editor = page->recorder()->findChild<QKeySequenceEdit*>();
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_G, Qt::MetaModifier | Qt::AltModifier);
    QFocusEvent movedOn(QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(editor, &movedOn);
    EXPECT_EQ(editor->findChild<QLineEdit*>()->text(), QStringLiteral("Super+Alt+G"));
    EXPECT_EQ(shortcut.combination, QStringLiteral("Meta+Alt+G"));
}

// Each key pressed on the recorder from the shortcut in use, Super+Alt+F: what is stored, what the field
// and the line under it show, and what a screen reader is told. A key without Ctrl, Alt or Super is
// refused with nothing stored (F1 to F35 may stand alone); Escape keeps the shortcut; Backspace and Delete
// clear it.
TEST_F(GeneralSettingsPageTest, TheRecorderTakesOnlyAChordWithCtrlAltOrSuper) {
    InstalledKeyNames names;
    struct Press final {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* stored;
        const char* shown;
        const char* line;
        const char* told;
    };
    const char* refusal = "Use Ctrl, Alt or Super with the key.";
    const Press presses[] = {
        {"Return", Qt::Key_Return, Qt::NoModifier, "Alt+Meta+F", "Super+Alt+F", refusal, refusal},
        {"Enter", Qt::Key_Enter, Qt::KeypadModifier, "Alt+Meta+F", "Super+Alt+F", refusal, refusal},
        {"Space", Qt::Key_Space, Qt::NoModifier, "Alt+Meta+F", "Super+Alt+F", refusal, refusal},
        {"A", Qt::Key_A, Qt::NoModifier, "Alt+Meta+F", "Super+Alt+F", refusal, refusal},
        {"Shift+A", Qt::Key_A, Qt::ShiftModifier, "Alt+Meta+F", "Super+Alt+F", refusal, refusal},
        {"Up", Qt::Key_Up, Qt::NoModifier, "Alt+Meta+F", "Super+Alt+F", refusal, refusal},
        {"Ctrl+Alt+J", Qt::Key_J, Qt::ControlModifier | Qt::AltModifier, "Ctrl+Alt+J", "Ctrl+Alt+J", "",
         "Ctrl+Alt+J"},
        {"Ctrl+Return", Qt::Key_Return, Qt::ControlModifier, "Ctrl+Return", "Ctrl+Return", "", "Ctrl+Return"},
        {"F5", Qt::Key_F5, Qt::NoModifier, "F5", "F5", "", "F5"},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, "Alt+Meta+F", "Super+Alt+F", "", "Super+Alt+F kept"},
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, "", "", "", "Shortcut cleared"},
        {"Delete", Qt::Key_Delete, Qt::NoModifier, "", "", "", "Shortcut cleared"},
    };
    for (const Press& press : presses) {
        shortcut.combination = QStringLiteral("Alt+Meta+F");
        makeModel();
        open();
        QApplication::setActiveWindow(page.get());
        auto* editor = page->recorder()->findChild<QKeySequenceEdit*>();
        auto* notice = page->recorder()->findChild<SpokenNotice*>();
        ASSERT_NE(notice, nullptr);
        QSignalSpy told(notice, &SpokenNotice::told);
        editor->setFocus(Qt::TabFocusReason);
        QTest::keyClick(editor, press.key, press.modifiers);
        EXPECT_EQ(shortcut.combination.toStdString(), press.stored) << press.name;
        EXPECT_EQ(editor->findChild<QLineEdit*>()->text().toStdString(), press.shown) << press.name;
        EXPECT_EQ(page->recorder()->message().toStdString(), press.line) << press.name;
        ASSERT_FALSE(told.isEmpty()) << press.name;
        EXPECT_EQ(told.back().front().toString().toStdString(), press.told) << press.name;
        EXPECT_TRUE(editor->hasFocus()) << press.name;
        page.reset();
    }
}

// "Clear" pressed by a click or by Space on it clears the shortcut and greys itself out, the focus going on
// elsewhere; the shortcut gone is told to screen readers, as Backspace on the field tells it. Only the next
// control was heard before.
TEST_F(GeneralSettingsPageTest, ClearByItsButtonIsToldAsTheShortcutCleared) {
    InstalledKeyNames names;
    for (const bool byClick : {true, false}) {
        SCOPED_TRACE(byClick ? "a click" : "Space");
        shortcut.combination = QStringLiteral("Alt+Meta+F");
        makeModel();
        open();
        QApplication::setActiveWindow(page.get());
        ShortcutRecorder* recorder = page->recorder();
        auto* notice = recorder->findChild<SpokenNotice*>();
        ASSERT_NE(notice, nullptr);
        QAbstractButton* clear = nullptr;
        for (QAbstractButton* button : recorder->findChildren<QAbstractButton*>())
            if (button->text() == QStringLiteral("Clear"))
                clear = button;
        ASSERT_NE(clear, nullptr);
        ASSERT_TRUE(clear->isEnabled());
        clear->setFocus(Qt::TabFocusReason);
        QSignalSpy told(notice, &SpokenNotice::told);
        if (byClick)
            QTest::mouseClick(clear, Qt::LeftButton);
        else
            QTest::keyClick(clear, Qt::Key_Space);
        QApplication::processEvents();
        EXPECT_EQ(shortcut.combination, QString());
        EXPECT_FALSE(clear->isEnabled());
        ASSERT_EQ(told.size(), 1);
        EXPECT_EQ(told.front().front().toString(), QStringLiteral("Shortcut cleared"));
        page.reset();
    }
}

// The shortcut in the recorder's field begins as far inside the field's edge as the text of the app's other
// fields; the stock field kept it 2 px from its border.
TEST_F(GeneralSettingsPageTest, TheShortcutSitsAtTheFieldsTextInset) {
    InstalledKeyNames names;
    makeModel();
    open();
    auto* editor = page->recorder()->findChild<QKeySequenceEdit*>();
    ASSERT_NE(editor, nullptr);
    QLineEdit* field = editor->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    ASSERT_FALSE(field->text().isEmpty());
    QStyleOptionFrame option;
    option.initFrom(field);
    option.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
    // QLineEdit keeps 2 px of its own before its text.
    const int textStart = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field).left() +
                          field->textMargins().left() + 2;
    EXPECT_GE(textStart, ControlLooks::fieldTextInset);
}

// Escape ends the recording: a letter then does nothing, Return or Space start a new one, as they start
// editing a field, and the chord pressed next is recorded; a refusal's line goes with the next result.
TEST_F(GeneralSettingsPageTest, ReturnStartsARecordingAgainAfterEscape) {
    InstalledKeyNames names;
    makeModel();
    open();
    QApplication::setActiveWindow(page.get());
    ShortcutRecorder* recorder = page->recorder();
    auto* editor = recorder->findChild<QKeySequenceEdit*>();
    auto* notice = recorder->findChild<SpokenNotice*>();
    editor->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(recorder->isRecording());
    QTest::keyClick(editor, Qt::Key_A);
    EXPECT_EQ(recorder->message(), QStringLiteral("Use Ctrl, Alt or Super with the key."));
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(recorder->message(), QString());
    notice->setAccessibleName(QString());
    for (const Qt::Key ignored : {Qt::Key_A, Qt::Key_Escape, Qt::Key_J}) {
        QTest::keyClick(editor, ignored, ignored == Qt::Key_J ? Qt::ControlModifier | Qt::AltModifier
                                                             : Qt::KeyboardModifiers());
        EXPECT_EQ(notice->accessibleName(), QString()) << ignored;
        EXPECT_EQ(recorder->message(), QString()) << ignored;
    }
    EXPECT_EQ(shortcut.combination, QStringLiteral("Alt+Meta+F"));
    for (const Qt::Key start : {Qt::Key_Return, Qt::Key_Space}) {
        QTest::keyClick(editor, Qt::Key_Escape);
        QTest::keyClick(editor, start);
        EXPECT_TRUE(recorder->isRecording()) << start;
        EXPECT_EQ(notice->accessibleName(), QStringLiteral("Press the new shortcut.")) << start;
        EXPECT_EQ(shortcut.combination, QStringLiteral("Alt+Meta+F")) << start;
    }
    QTest::keyClick(editor, Qt::Key_J, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(shortcut.combination, QStringLiteral("Ctrl+Alt+J"));
    EXPECT_EQ(notice->accessibleName(), QStringLiteral("Ctrl+Alt+J"));
}

// The empty field says "Press shortcut" only while a chord pressed there is recorded: after the keys of each
// case from the focused recorder, it says so exactly when it records, and Ctrl+Alt+J is then recorded or
// ignored to match. Backspace after Escape showed "Press shortcut" and ignored Ctrl+Alt+J.
TEST_F(GeneralSettingsPageTest, TheEmptyFieldAsksForAShortcutOnlyWhileItRecords) {
    InstalledKeyNames names;
    struct Case final {
        const char* name;
        const char* inUse;
        std::vector<Qt::Key> keys;
        bool clickClear; // then "Clear" is clicked
        bool recording;
    };
    const Case cases[] = {
        {"focused", "", {}, false, true},
        {"Escape with none kept", "", {Qt::Key_Escape}, false, false},
        {"Escape then Backspace", "Alt+Meta+F", {Qt::Key_Escape, Qt::Key_Backspace}, false, true},
        {"Escape then Delete", "Alt+Meta+F", {Qt::Key_Escape, Qt::Key_Delete}, false, true},
        {"Escape then Clear", "Alt+Meta+F", {Qt::Key_Escape}, true, true},
        {"Escape with none kept, then Return", "", {Qt::Key_Escape, Qt::Key_Return}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shortcut.combination = QString::fromLatin1(c.inUse);
        makeModel();
        open();
        QApplication::setActiveWindow(page.get());
        ShortcutRecorder* recorder = page->recorder();
        auto* editor = recorder->findChild<QKeySequenceEdit*>();
        auto* field = editor->findChild<QLineEdit*>();
        editor->setFocus(Qt::TabFocusReason);
        for (const Qt::Key key : c.keys)
            QTest::keyClick(editor, key);
        if (c.clickClear)
            for (QAbstractButton* button : recorder->findChildren<QAbstractButton*>())
                if (button->text() == QStringLiteral("Clear"))
                    QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_EQ(field->text().toStdString(), "");
        EXPECT_EQ(recorder->isRecording(), c.recording);
        EXPECT_EQ(field->placeholderText().toStdString(), c.recording ? "Press shortcut" : "");
        QTest::keyClick(editor, Qt::Key_J, Qt::ControlModifier | Qt::AltModifier);
        EXPECT_EQ(shortcut.combination.toStdString(), c.recording ? "Ctrl+Alt+J" : "");
        page.reset();
    }
}

// A lock key alone (Caps Lock, Num Lock, Scroll Lock) is passed over as a modifier alone is: nothing is
// stored, refused or told, and the chord that follows is recorded. Caps Lock was refused with "Use Ctrl, Alt
// or Super with the key."
TEST_F(GeneralSettingsPageTest, ALockKeyAloneDoesNothing) {
    InstalledKeyNames names;
    makeModel();
    open();
    QApplication::setActiveWindow(page.get());
    ShortcutRecorder* recorder = page->recorder();
    auto* editor = recorder->findChild<QKeySequenceEdit*>();
    auto* notice = recorder->findChild<SpokenNotice*>();
    editor->setFocus(Qt::TabFocusReason);
    for (const Qt::Key key : {Qt::Key_CapsLock, Qt::Key_NumLock, Qt::Key_ScrollLock}) {
        QTest::keyClick(editor, key);
        EXPECT_EQ(shortcut.combination.toStdString(), "Alt+Meta+F") << key;
        EXPECT_EQ(recorder->message().toStdString(), "") << key;
        EXPECT_FALSE(notice->isVisible()) << key;
        EXPECT_TRUE(recorder->isRecording()) << key;
    }
    QTest::keyClick(editor, Qt::Key_J, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(shortcut.combination, QStringLiteral("Ctrl+Alt+J"));
}

// A key without a modifier stored by an earlier version is shown with the line that says why it does
// nothing; recording a chord replaces it.
TEST_F(GeneralSettingsPageTest, AStoredPlainKeyIsShownWithWhyItIsNotUsed) {
    InstalledKeyNames names;
    shortcut.combination = QStringLiteral("Return");
    makeModel();
    open();
    ShortcutRecorder* recorder = page->recorder();
    auto* editor = recorder->findChild<QKeySequenceEdit*>();
    EXPECT_EQ(editor->findChild<QLineEdit*>()->text(), QStringLiteral("Return"));
    EXPECT_EQ(recorder->message(),
              QStringLiteral("Return alone isn’t used as a shortcut. Use Ctrl, Alt or Super with the key."));
    editor->setFocus(Qt::TabFocusReason);
    QTest::keyClick(editor, Qt::Key_G, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(shortcut.combination, QStringLiteral("Ctrl+Alt+G"));
    EXPECT_EQ(recorder->message(), QString());
}

} // namespace
} // namespace drevan::testing
