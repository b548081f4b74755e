/*
 * Drives X11GlobalShortcut against the test's X display: keys are pressed with the external
 * xdotool tool, the chosen shortcut lives in an in-memory defaults object under
 * "tarnwick.toggleTimer", and the fixture counts each run of the installed action. Other tests
 * open raw xcb connections as a second client, either to hold a chord first or to probe whether a
 * key is still free, and they check ShortcutRecorder's message and editor. The static keyFor and
 * holdsChordModifiers are checked from tables without any key press.
 */
#include "DrevanApp/Platform/Linux/X11GlobalShortcut.h"
#include "DrevanApp/Settings/ShortcutRecorder.h"

#include "EventLoopWait.h"
#include "Fakes/MemoryUserDefaults.h"
#include "KeptVariable.h"

#include <QKeySequenceEdit>
#include <QProcess>
#include <QTest>
#include <QToolButton>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <gtest/gtest.h>

#include <cstdlib>

using drevan::GlobalShortcut;
using drevan::ShortcutRecorder;
using drevan::X11GlobalShortcut;
using drevan::testing::MemoryUserDefaults;
using drevan::testing::runUntil;
using Registration = GlobalShortcut::Registration;

namespace {

// Presses keys on the test's X display as a user would (xdotool sends them through XTEST).
void xdotool(const QStringList& arguments) {
    // Waiting for xdotool to exit means its keys have been sent before the next step; an ASSERT
    // failing here records the failure and returns from this helper only, so the test goes on.
    QProcess process;
    process.start("xdotool", arguments);
    ASSERT_TRUE(process.waitForFinished(10000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

class X11GlobalShortcutTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets a new instance over the fixture's defaults, so a value stored through it
        // stays visible to later instances built in the same test.
        shortcut_ = std::make_unique<X11GlobalShortcut>(defaults_);
        shortcut_->install([this] { ++actions_; });
    }
    // A press and release of a combination that is not ours, then of ours: when the one action of ours
    // has run, every earlier key event has been handled too.
    int actionsAfter(const QString& keys, const QString& ours = "alt+super+f") {
        const int before = actions_;
        xdotool({"key", keys});
        xdotool({"key", ours});
        EXPECT_TRUE(runUntil([&] { return actions_ > before; }));
        // Our own chord's run is subtracted; e.g. with before at 3, one stray run plus ours leaves
        // actions_ at 5 and the result is 5 − 3 − 1 = 1. If ours never arrives, the result can be
        // negative.
        return actions_ - before - 1;
    }

    MemoryUserDefaults defaults_;
    std::unique_ptr<X11GlobalShortcut> shortcut_;
    int actions_ = 0;
};

TEST_F(X11GlobalShortcutTest, HoldingDoesNothingAndEachReleaseActsOnce) {
    EXPECT_EQ(shortcut_->shortcut(), "Alt+Meta+F");
    EXPECT_EQ(shortcut_->registration(), Registration::registered);
    xdotool({"keydown", "alt+super+f"});
    // Held for a second, long enough for the keyboard to repeat: still nothing.
    EXPECT_FALSE(runUntil([&] { return actions_ > 0; }, 1000));
    // The key is released before its modifiers, and exactly one action is expected for the whole
    // hold.
    xdotool({"keyup", "f"});
    xdotool({"keyup", "alt+super"});
    EXPECT_TRUE(runUntil([&] { return actions_ == 1; }));
    xdotool({"key", "alt+super+f"});
    EXPECT_TRUE(runUntil([&] { return actions_ == 2; }));
    EXPECT_EQ(actions_, 2);
}

TEST_F(X11GlobalShortcutTest, OtherCombinationsOfTheKeyDoNothing) {
    // Fewer, more or other modifiers on the same key must not act; each call still confirms that
    // our chord works between them.
    EXPECT_EQ(actionsAfter("alt+f"), 0);
    EXPECT_EQ(actionsAfter("ctrl+alt+f"), 0);
    EXPECT_EQ(actionsAfter("super+f"), 0);
    EXPECT_EQ(actionsAfter("f"), 0);
}

TEST_F(X11GlobalShortcutTest, WorksWithCapsLockAndNumLockOn) {
    // Caps Lock is turned on, then off again while Num Lock is turned on, and the last press turns
    // Num Lock off, so the locks end as they began.
    xdotool({"key", "Caps_Lock"});
    EXPECT_EQ(actionsAfter("ctrl+alt+f"), 0);
    xdotool({"key", "Caps_Lock", "Num_Lock"});
    EXPECT_EQ(actionsAfter("ctrl+alt+f"), 0);
    xdotool({"key", "Num_Lock"});
}

TEST_F(X11GlobalShortcutTest, ARecordedShortcutReplacesTheDefaultAtOnceAndIsKept) {
    // The text is stored at once and the old chord stops acting: pressing alt+super+f before
    // ctrl+alt+t adds no extra run.
    EXPECT_EQ(shortcut_->setShortcut("Ctrl+Alt+T"), Registration::registered);
    EXPECT_EQ(defaults_.value("tarnwick.toggleTimer").toString(), "Ctrl+Alt+T");
    EXPECT_EQ(actionsAfter("alt+super+f", "ctrl+alt+t"), 0);
    // Chosen none: nothing is grabbed.
    EXPECT_EQ(shortcut_->setShortcut(""), Registration::none);
    EXPECT_EQ(shortcut_->shortcut(), "");
    X11GlobalShortcut restarted(defaults_);
    EXPECT_EQ(restarted.registration(), Registration::none);
}

TEST_F(X11GlobalShortcutTest, AShortcutAnotherClientHoldsIsInUse) {
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(other);
    xcb_keycode_t* g = xcb_key_symbols_get_keycode(symbols, 'g');
    // The second client grabs Ctrl+Alt+G on the root window, using only the first keycode found
    // for g.
    xcb_grab_key(other, 1, root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, g[0], XCB_GRAB_MODE_ASYNC,
                 XCB_GRAB_MODE_ASYNC);
    // Waiting for a reply on the same connection means the server has handled the grab before this
    // client tries the chord.
    std::free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));
    std::free(g);
    xcb_key_symbols_free(symbols);

    EXPECT_EQ(shortcut_->setShortcut("Ctrl+Alt+G"), Registration::inUse);
    ShortcutRecorder recorder(*shortcut_);
    EXPECT_EQ(recorder.message(), "This shortcut is already in use.");
    xcb_disconnect(other);
    EXPECT_EQ(shortcut_->setShortcut("Ctrl+Alt+G"), Registration::registered);
}

// Whether another client can take `keysym` without modifiers: it can only while no one else holds it.
bool anotherClientCanGrab(std::uint32_t keysym) {
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(other);
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
    // The checked grab's error is awaited, and none means the grab succeeded; the disconnect below
    // releases the grab, so probing leaves nothing held.
    xcb_generic_error_t* error = xcb_request_check(
        other, xcb_grab_key_checked(other, 1, root, 0, codes[0], XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    const bool taken = error == nullptr;
    std::free(error);
    std::free(codes);
    xcb_key_symbols_free(symbols);
    xcb_disconnect(other);
    return taken;
}

// A key without Ctrl, Alt or Super stored by an earlier version ("tarnwick.toggleTimer=Return") would take
// that key from every program: it is kept as stored but not grabbed, at start or when set, and the
// recorder says why.
TEST_F(X11GlobalShortcutTest, AStoredPlainKeyIsNotGrabbedAndTheRecorderSaysWhy) {
    constexpr std::uint32_t returnKey = 0xff0d;
    constexpr std::uint32_t spaceKey = ' ';
    // Return must start free, or the later check that it is still free would prove nothing.
    ASSERT_TRUE(anotherClientCanGrab(returnKey));
    shortcut_.reset();
    defaults_.setValue("tarnwick.toggleTimer", QStringLiteral("Return"));
    X11GlobalShortcut started(defaults_);
    started.install([this] { ++actions_; });
    EXPECT_EQ(started.registration(), Registration::refused);
    EXPECT_EQ(started.shortcut(), "Return");
    EXPECT_TRUE(anotherClientCanGrab(returnKey));
    xdotool({"key", "Return"});
    EXPECT_FALSE(runUntil([&] { return actions_ > 0; }, 500));
    {
        ShortcutRecorder recorder(started);
        EXPECT_EQ(recorder.message(),
                  "Return alone isn\u2019t used as a shortcut. Use Ctrl, Alt or Super with the key.");
    }
    EXPECT_EQ(defaults_.value("tarnwick.toggleTimer").toString(), "Return");

    // Space alone and Shift with a key are refused like Return, as Shift is none of Ctrl, Alt or
    // Super, while F5 alone is registered.
    EXPECT_EQ(started.setShortcut("Space"), Registration::refused);
    EXPECT_TRUE(anotherClientCanGrab(spaceKey));
    EXPECT_EQ(started.setShortcut("Shift+A"), Registration::refused);
    EXPECT_EQ(started.setShortcut("F5"), Registration::registered);
    EXPECT_FALSE(anotherClientCanGrab(0xffc2));
    // Replacing the shortcut releases the earlier grab, so the key probed just before becomes free
    // to others again.
    EXPECT_EQ(started.setShortcut("Ctrl+Alt+J"), Registration::registered);
    EXPECT_TRUE(anotherClientCanGrab(0xffc2));
}

TEST_F(X11GlobalShortcutTest, TheRecorderKeepsTheFirstChordAndClears) {
    ShortcutRecorder recorder(*shortcut_);
    auto* editor = recorder.findChild<QKeySequenceEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->keySequence(), QKeySequence("Alt+Meta+F"));
    EXPECT_EQ(recorder.message(), "");
    // Of a two-chord sequence only the first chord is kept, both as the shortcut and as shown back
    // in the editor.
    editor->setKeySequence(QKeySequence("Ctrl+Alt+T, Ctrl+K"));
    EXPECT_EQ(shortcut_->shortcut(), "Ctrl+Alt+T");
    EXPECT_EQ(editor->keySequence(), QKeySequence("Ctrl+Alt+T"));
    EXPECT_EQ(actionsAfter("alt+super+f", "ctrl+alt+t"), 0);
    recorder.findChild<QToolButton*>()->click();
    EXPECT_EQ(shortcut_->shortcut(), "");
    EXPECT_EQ(shortcut_->registration(), Registration::none);
}

TEST(X11GlobalShortcutWithoutX11, NothingIsGrabbedAndTheRecorderSaysSo) {
    // The display is the other tests' again after this one.
    const drevan::testing::KeptVariable display("DISPLAY");
    ::unsetenv("DISPLAY");
    MemoryUserDefaults defaults;
    X11GlobalShortcut shortcut(defaults);
    // Without DISPLAY the default text is still reported while nothing is registered, and the
    // editor is disabled.
    EXPECT_EQ(shortcut.registration(), Registration::unavailable);
    EXPECT_EQ(shortcut.shortcut(), "Alt+Meta+F");
    ShortcutRecorder recorder(shortcut);
    EXPECT_EQ(recorder.message(), "Global shortcuts aren\u2019t available in this session.");
    EXPECT_FALSE(recorder.findChild<QKeySequenceEdit*>()->isEnabled());
}

TEST(X11GlobalShortcutKeys, PortableTextBecomesXModifiersAndKeySymbols) {
    const struct {
        const char* text;
        bool known;
        std::uint16_t modifiers;
        std::uint32_t keysym;
    } cases[] = {
        {"Alt+Meta+F", true, XCB_MOD_MASK_1 | XCB_MOD_MASK_4, 'f'},
        {"Ctrl+Alt+T", true, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, 't'},
        {"Shift+Meta+5", true, XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_4, '5'},
        {"Ctrl+F12", true, XCB_MOD_MASK_CONTROL, 0xffc9},
        {"Meta+Space", true, XCB_MOD_MASK_4, ' '},
        {"Ctrl+K, Ctrl+L", false, 0, 0},
        {"", false, 0, 0},
    };
    // keyFor's out parameters are checked only for known texts; a multi-chord sequence and an
    // empty text are unknown.
    for (const auto& c : cases) {
        std::uint16_t modifiers = 0;
        std::uint32_t keysym = 0;
        EXPECT_EQ(X11GlobalShortcut::keyFor(c.text, modifiers, keysym), c.known) << c.text;
        if (c.known) {
            EXPECT_EQ(modifiers, c.modifiers) << c.text;
            EXPECT_EQ(keysym, c.keysym) << c.text;
        }
    }
}

// A press counts as the chord by the same rule in the grab and in a window of the app that holds the
// keyboard: exactly the chord's modifiers, with the locks on or off; buttons held and the keyboard's group
// change nothing, any other modifier does.
TEST(X11GlobalShortcutKeys, AKeyPressHoldsTheChordWithTheLocksOnOrOff) {
    // Num Lock's mask is given per case, since the modifier bit carrying it can differ; Mod2
    // therefore counts as a lock only when it is that mask.
    constexpr std::uint16_t chord = XCB_MOD_MASK_1 | XCB_MOD_MASK_4;
    constexpr std::uint16_t numLock = XCB_MOD_MASK_2;
    const struct {
        const char* name;
        std::uint16_t state;
        std::uint16_t numLockMask;
        bool holds;
    } cases[] = {
        {"the chord", chord, numLock, true},
        {"Caps Lock on", chord | XCB_MOD_MASK_LOCK, numLock, true},
        {"Num Lock on", chord | numLock, numLock, true},
        {"both locks on", chord | XCB_MOD_MASK_LOCK | numLock, numLock, true},
        {"Num Lock on another modifier", chord | XCB_MOD_MASK_3, XCB_MOD_MASK_3, true},
        {"a button held", chord | XCB_BUTTON_MASK_1, numLock, true},
        {"the second layout", chord | (1u << 13), numLock, true},
        {"Shift too", chord | XCB_MOD_MASK_SHIFT, numLock, false},
        {"Ctrl too", chord | XCB_MOD_MASK_CONTROL, numLock, false},
        {"AltGr too", chord | XCB_MOD_MASK_5, numLock, false},
        {"Mod2 where it is no lock", chord | XCB_MOD_MASK_2, XCB_MOD_MASK_3, false},
        {"Alt alone", XCB_MOD_MASK_1, numLock, false},
        {"none", 0, numLock, false},
    };
    // E.g. the chord with Mod3 added holds when Mod3 is the Num Lock mask, but the chord with Mod2
    // added fails when Num Lock is Mod3.
    for (const auto& c : cases)
        EXPECT_EQ(X11GlobalShortcut::holdsChordModifiers(c.state, chord, c.numLockMask), c.holds) << c.name;
}

} // namespace
