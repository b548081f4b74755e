#include "DrevanApp/Platform/Linux/X11GlobalShortcut.h"

#include "DrevanApp/Platform/Linux/X11Session.h"
#include "DrevanApp/Platform/ShortcutChord.h"
#include "DrevanApp/Platform/UserDefaults.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QMetaObject>
#include <QPointer>
#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
// The XKB header names a member "explicit", a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace drevan {

namespace {

using X11Session::Reply;

constexpr std::uint32_t noKeysym = 0;

// X key symbols of the keys a shortcut can end in. Latin-1 keys share their code with the symbol; letters
// are grabbed through their lower-case symbol, as the keymap lists them.
std::uint32_t keysymFor(int key) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return std::uint32_t(key - Qt::Key_A + 'a');
    if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde)
        return std::uint32_t(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return 0xffbe + std::uint32_t(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Escape:
        return 0xff1b;
    case Qt::Key_Tab:
        return 0xff09;
    case Qt::Key_Backspace:
        return 0xff08;
    case Qt::Key_Return:
        return 0xff0d;
    case Qt::Key_Enter:
        return 0xff8d;
    case Qt::Key_Insert:
        return 0xff63;
    case Qt::Key_Delete:
        return 0xffff;
    case Qt::Key_Pause:
        return 0xff13;
    case Qt::Key_Print:
        return 0xff61;
    case Qt::Key_Home:
        return 0xff50;
    case Qt::Key_End:
        return 0xff57;
    case Qt::Key_Left:
        return 0xff51;
    case Qt::Key_Up:
        return 0xff52;
    case Qt::Key_Right:
        return 0xff53;
    case Qt::Key_Down:
        return 0xff54;
    case Qt::Key_PageUp:
        return 0xff55;
    case Qt::Key_PageDown:
        return 0xff56;
    default:
        return noKeysym;
    }
}

} // namespace

const QString X11GlobalShortcut::defaultShortcut = QStringLiteral("Alt+Meta+F");

X11GlobalShortcut::X11GlobalShortcut(UserDefaults& defaults, QObject* parent)
    : QObject(parent), defaults_(defaults) {
    x11_ = X11Session::connect();
    if (!x11_)
        return;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(x11_)).data->root;

    // Holding a key then repeats only its press, so a release is always the user's.
    Reply<xcb_xkb_use_extension_reply_t> xkb(
        xcb_xkb_use_extension_reply(x11_, xcb_xkb_use_extension(x11_, 1, 0), nullptr));
    if (xkb && xkb->supported) {
        const std::uint32_t detectable = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
        Reply<xcb_xkb_per_client_flags_reply_t>(xcb_xkb_per_client_flags_reply(
            x11_, xcb_xkb_per_client_flags(x11_, XCB_XKB_ID_USE_CORE_KBD, detectable, detectable, 0, 0, 0),
            nullptr));
    }

    // The modifier NumLock sits on in this keymap, so the grab also holds with NumLock on.
    numLockMask_ = XCB_MOD_MASK_2;
    if (xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(x11_)) {
        Reply<xcb_keycode_t> numLock(xcb_key_symbols_get_keycode(symbols, 0xff7f));
        Reply<xcb_get_modifier_mapping_reply_t> mapping(
            xcb_get_modifier_mapping_reply(x11_, xcb_get_modifier_mapping(x11_), nullptr));
        if (numLock && mapping) {
            const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mapping.get());
            for (int modifier = 0; modifier < 8; ++modifier)
                for (int i = 0; i < mapping->keycodes_per_modifier; ++i)
                    if (codes[modifier * mapping->keycodes_per_modifier + i] == *numLock && *numLock != 0)
                        numLockMask_ = std::uint16_t(1u << modifier);
        }
        xcb_key_symbols_free(symbols);
    }

    notifier_ = new QSocketNotifier(xcb_get_file_descriptor(x11_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &X11GlobalShortcut::readEvents);
    registration_ = grab(shortcut());
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installNativeEventFilter(this);
}

X11GlobalShortcut::~X11GlobalShortcut() {
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    if (x11_)
        xcb_disconnect(x11_);
}

void X11GlobalShortcut::install(std::function<void()> action) {
    action_ = std::move(action);
}

QString X11GlobalShortcut::shortcut() const {
    const QVariant stored = defaults_.value(DefaultsKey::toggleTimerShortcut);
    return stored.isValid() ? stored.toString() : defaultShortcut;
}

GlobalShortcut::Registration X11GlobalShortcut::setShortcut(const QString& portableText) {
    defaults_.setValue(DefaultsKey::toggleTimerShortcut, portableText);
    if (!x11_)
        return registration_;
    registration_ = grab(portableText);
    return registration_;
}

bool X11GlobalShortcut::keyFor(const QString& portableText, std::uint16_t& modifiers, std::uint32_t& keysym) {
    const QKeySequence sequence = QKeySequence::fromString(portableText, QKeySequence::PortableText);
    if (sequence.count() != 1)
        return false;
    const QKeyCombination chord = sequence[0];
    keysym = keysymFor(chord.key());
    if (keysym == noKeysym)
        return false;
    const Qt::KeyboardModifiers mods = chord.keyboardModifiers();
    modifiers = 0;
    if (mods & Qt::ShiftModifier)
        modifiers |= XCB_MOD_MASK_SHIFT;
    if (mods & Qt::ControlModifier)
        modifiers |= XCB_MOD_MASK_CONTROL;
    if (mods & Qt::AltModifier)
        modifiers |= XCB_MOD_MASK_1;
    if (mods & Qt::MetaModifier)
        modifiers |= XCB_MOD_MASK_4;
    return true;
}

bool X11GlobalShortcut::holdsChordModifiers(std::uint16_t state, std::uint16_t modifiers,
                                            std::uint16_t numLockMask) {
    // The low eight bits are the modifiers; the pointer's buttons and the keyboard's group lie above them.
    constexpr std::uint16_t modifierBits = 0xff;
    const std::uint16_t locks = std::uint16_t(XCB_MOD_MASK_LOCK | numLockMask);
    return (state & modifierBits & ~locks) == modifiers;
}

GlobalShortcut::Registration X11GlobalShortcut::grab(const QString& portableText) {
    ungrab();
    switch (ShortcutChord::meaning(portableText)) {
    case ShortcutChord::Stored::none:
        return Registration::none;
    case ShortcutChord::Stored::plainKey:
        // It would take the key from every program: a Return stored by an earlier version started the
        // timer from any window.
        return Registration::refused;
    case ShortcutChord::Stored::usable:
        break;
    }
    std::uint32_t keysym = noKeysym;
    if (!keyFor(portableText, modifiers_, keysym))
        return Registration::none;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(x11_);
    if (!symbols)
        return Registration::none;
    if (Reply<xcb_keycode_t> codes{xcb_key_symbols_get_keycode(symbols, keysym)})
        for (const xcb_keycode_t* code = codes.get(); *code != XCB_NO_SYMBOL; ++code)
            keycodes_.push_back(*code);
    xcb_key_symbols_free(symbols);
    if (keycodes_.empty())
        return Registration::none;

    const std::uint16_t locks[] = {0, XCB_MOD_MASK_LOCK, numLockMask_,
                                   std::uint16_t(XCB_MOD_MASK_LOCK | numLockMask_)};
    std::vector<xcb_void_cookie_t> cookies;
    for (const std::uint8_t keycode : keycodes_)
        for (const std::uint16_t lock : locks)
            cookies.push_back(xcb_grab_key_checked(x11_, 1, root_, std::uint16_t(modifiers_ | lock), keycode,
                                                   XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    bool refused = false;
    for (const xcb_void_cookie_t cookie : cookies)
        if (Reply<xcb_generic_error_t> error{xcb_request_check(x11_, cookie)})
            refused = true;
    // Waiting for the answers may have read events already: handle them on the next turn.
    QMetaObject::invokeMethod(this, &X11GlobalShortcut::readEvents, Qt::QueuedConnection);
    if (refused) {
        ungrab();
        return Registration::inUse;
    }
    return Registration::registered;
}

void X11GlobalShortcut::ungrab() {
    for (const std::uint8_t keycode : keycodes_)
        xcb_ungrab_key(x11_, keycode, root_, XCB_MOD_MASK_ANY);
    xcb_flush(x11_);
    keycodes_.clear();
    pressed_ = false;
}

void X11GlobalShortcut::readEvents() {
    if (!x11_)
        return;
    while (xcb_generic_event_t* event = xcb_poll_for_event(x11_)) {
        const std::uint8_t type = event->response_type & 0x7F;
        if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
            const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
            heard(KeySource::grab, type == XCB_KEY_PRESS, key->detail, key->state, key->time);
        }
        std::free(event);
    }
    if (xcb_connection_has_error(x11_))
        notifier_->setEnabled(false);
}

bool X11GlobalShortcut::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    // The X events of the app's own windows, as the X server sent them, before Qt makes anything of them:
    // one taken here reaches no window of the app.
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const std::uint8_t type = event->response_type & 0x7F;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
    return heard(KeySource::window, type == XCB_KEY_PRESS, key->detail, key->state, key->time);
}

bool X11GlobalShortcut::heard(KeySource source, bool press, std::uint32_t keycode, std::uint16_t state,
                              std::uint32_t time) {
    if (std::find(keycodes_.begin(), keycodes_.end(), keycode) == keycodes_.end())
        return false;
    // A window hears each repeat of a held key as a release and a press of one time. Such a release comes
    // while the X server still has the key down; one read only after the user let go is taken for the last
    // release, and the press that came with it then starts nothing.
    const bool chord = holdsChordModifiers(state, modifiers_, numLockMask_);
    if (press) {
        // A held key repeats its press. The grab's presses are all the chord's; in a window the key pressed
        // without the chord's modifiers is typing, even while an earlier press of the chord, whose release
        // went elsewhere, seems held.
        if (pressed_ && (source == KeySource::grab || chord))
            return true;
        if (source == KeySource::window && actedAt_ == time)
            return true;
        pressed_ = chord;
        return chord;
    }
    if (!pressed_)
        return false;
    if (source == KeySource::window && keyIsDown(keycode))
        return true;
    pressed_ = false;
    actedAt_ = time;
    QPointer<X11GlobalShortcut> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self && self->action_)
                self->action_();
        },
        Qt::QueuedConnection);
    return true;
}

bool X11GlobalShortcut::keyIsDown(std::uint32_t keycode) {
    Reply<xcb_query_keymap_reply_t> keymap(xcb_query_keymap_reply(x11_, xcb_query_keymap(x11_), nullptr));
    // Waiting for the answer may have read events already: handle them on the next turn.
    QMetaObject::invokeMethod(this, &X11GlobalShortcut::readEvents, Qt::QueuedConnection);
    return keymap && keycode < 256 && (keymap->keys[keycode / 8] & (1u << (keycode % 8))) != 0;
}

} // namespace drevan
