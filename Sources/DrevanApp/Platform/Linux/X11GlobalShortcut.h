#pragma once

#include "DrevanApp/Platform/GlobalShortcut.h"

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QSocketNotifier;
struct xcb_connection_t;

namespace drevan {

class UserDefaults;

// The start/stop shortcut as a passive key grab on the X root window. The choice is kept in the user
// defaults under "tarnwick.toggleTimer" as portable key text: absent means the default Super+Alt+F, empty
// means none; a key without Ctrl, Alt or Super is kept but never grabbed. With XKB's detectable auto-repeat a
// held key sends no releases, so the action runs once per real release, on the next turn of the event loop.
// Without an X11 session nothing is grabbed.
//
// X gives no passive grab the keys while a client holds the whole keyboard, as each popup of this app does
// while it shows (the tray panel, a menu, a list dropped down): the chord then comes to that window as one
// of its own key events. The shortcut hears it there by the same rule as the grab, and takes it from the
// window, so the panel's fields never see it; every other key goes on as typed. Grab and window share one
// press, so a press that reaches both still acts once.
class X11GlobalShortcut final : public QObject, public QAbstractNativeEventFilter, public GlobalShortcut {
public:
    static const QString defaultShortcut; // "Alt+Meta+F"

    explicit X11GlobalShortcut(UserDefaults& defaults, QObject* parent = nullptr);
    ~X11GlobalShortcut() override;

    void install(std::function<void()> action) override;
    QString shortcut() const override;
    Registration setShortcut(const QString& portableText) override;
    Registration registration() const override { return registration_; }

    // The X modifier mask and key symbol of a one-chord portable text; false when X has no key for it.
    static bool keyFor(const QString& portableText, std::uint16_t& modifiers, std::uint32_t& keysym);
    // Whether a key press in X `state` holds exactly the chord's `modifiers`, as the grab takes them: with
    // Caps Lock and Num Lock (`numLockMask`) on or off; the pointer's buttons and the keyboard's group play
    // no part.
    static bool holdsChordModifiers(std::uint16_t state, std::uint16_t modifiers, std::uint16_t numLockMask);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    Registration grab(const QString& portableText);
    void ungrab();
    void readEvents();
    // Where a key event came from: the grab, whose held keys repeat their presses alone (detectable
    // auto-repeat), or a window of this app, which X tells of a held key's repeat as a release and a press.
    enum class KeySource { grab, window };
    // A press or release of X key `keycode` in `state` at X time `time`. Answers whether it belongs to the
    // chord, which acts on its release.
    bool heard(KeySource source, bool press, std::uint32_t keycode, std::uint16_t state, std::uint32_t time);
    // Whether the X server has the key down now.
    bool keyIsDown(std::uint32_t keycode);

    UserDefaults& defaults_;
    std::function<void()> action_;
    Registration registration_ = Registration::unavailable;
    xcb_connection_t* x11_ = nullptr;
    std::uint32_t root_ = 0;
    QSocketNotifier* notifier_ = nullptr;
    std::uint16_t modifiers_ = 0;
    std::uint16_t numLockMask_ = 0;
    std::vector<std::uint8_t> keycodes_;
    bool pressed_ = false;
    // The time of the release the chord last acted on.
    std::optional<std::uint32_t> actedAt_;
};

} // namespace drevan
