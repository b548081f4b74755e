#pragma once

#include "DrevanApp/Platform/GlobalShortcut.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QSocketNotifier;
struct xcb_connection_t;

namespace drevan {

class UserDefaults;

// The start/stop shortcut as a passive key grab on the X root window. The choice is kept in the user
// defaults under "tarnwick.toggleTimer" as portable key text: absent means the default Super+Alt+F, empty
// means none; a key without Ctrl, Alt or Super is kept but never grabbed. With XKB's detectable auto-repeat a held key sends no releases, so the action runs once per
// real release, on the next turn of the event loop. Without an X11 session nothing is grabbed.
class X11GlobalShortcut final : public QObject, public GlobalShortcut {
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

private:
    Registration grab(const QString& portableText);
    void ungrab();
    void readEvents();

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
};

} // namespace drevan
