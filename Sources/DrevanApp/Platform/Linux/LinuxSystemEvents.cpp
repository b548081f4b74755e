/*
 * Turns system happenings into SystemEvents signals. logind's PrepareForSleep(false) on the system
 * bus becomes woke. A change of the X root window's _NET_ACTIVE_WINDOW becomes
 * applicationActivated, read over a separate xcb connection whose socket a QSocketNotifier
 * watches. Without an X connection or the atom, only the logind part runs.
 */
#include "DrevanApp/Platform/Linux/LinuxSystemEvents.h"

#include "DrevanApp/Platform/Linux/LogindManagerProxy.h"
#include "DrevanApp/Platform/Linux/X11Atoms.h"
#include "DrevanApp/Platform/Linux/X11Session.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace drevan {

LinuxSystemEvents::LinuxSystemEvents(QDBusConnection systemBus, QObject* parent) : SystemEvents(parent) {
    if (systemBus.isConnected()) {
        auto* logind = new LogindManagerProxy(systemBus, this);
        connect(logind, &LogindManagerProxy::PrepareForSleep, this, [this](bool start) {
            // PrepareForSleep(true) comes before suspend and is ignored; only the false sent on
            // resume counts.
            if (!start)
                emit woke();
        });
    }
    watchActiveWindow();
}

LinuxSystemEvents::~LinuxSystemEvents() {
    // The notifier watches the connection's socket, so it goes before xcb_disconnect closes that
    // socket.
    delete x11Notifier_;
    if (x11_)
        xcb_disconnect(x11_);
}

void LinuxSystemEvents::watchActiveWindow() {
    x11_ = X11Session::connect();
    if (!x11_)
        return;
    activeWindowAtom_ = X11Session::internAtom(x11_, "_NET_ACTIVE_WINDOW");
    // Without the atom no event can match, so the connection is dropped and x11_ left null for the
    // destructor.
    if (activeWindowAtom_ == XCB_ATOM_NONE) {
        xcb_disconnect(x11_);
        x11_ = nullptr;
        return;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x11_)).data;
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(x11_, screen->root, XCB_CW_EVENT_MASK, &events);
    // The flush sends the event-mask request before the notifier starts waiting on the socket.
    xcb_flush(x11_);
    x11Notifier_ = new QSocketNotifier(xcb_get_file_descriptor(x11_), QSocketNotifier::Read);
    connect(x11Notifier_, &QSocketNotifier::activated, this, &LinuxSystemEvents::readX11Events);
}

void LinuxSystemEvents::readX11Events() {
    bool activated = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(x11_)) {
        // The high bit of response_type marks events sent by another client; masking it lets those
        // count too.
        if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY &&
            reinterpret_cast<xcb_property_notify_event_t*>(event)->atom == activeWindowAtom_)
            activated = true;
        std::free(event);
    }
    if (xcb_connection_has_error(x11_))
        x11Notifier_->setEnabled(false);
    // One burst of changes is one activation.
    if (activated)
        emit applicationActivated();
}

} // namespace drevan
