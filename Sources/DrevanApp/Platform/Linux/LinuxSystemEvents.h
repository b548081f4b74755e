#pragma once

#include "DrevanApp/Platform/SystemEvents.h"

#include <QDBusConnection>

#include <cstdint>

class QSocketNotifier;
struct xcb_connection_t;

namespace drevan {

// Wake-ups from logind's PrepareForSleep(false) on the system bus, and the activation of any window from
// changes of the X root window's _NET_ACTIVE_WINDOW. A Wayland session has no such root window: there the
// one-second ticker alone notices activations.
class LinuxSystemEvents final : public SystemEvents {
public:
    explicit LinuxSystemEvents(QDBusConnection systemBus = QDBusConnection::systemBus(),
                               QObject* parent = nullptr);
    ~LinuxSystemEvents() override;

private:
    void watchActiveWindow();
    void readX11Events();

    xcb_connection_t* x11_ = nullptr;
    std::uint32_t activeWindowAtom_ = 0;
    QSocketNotifier* x11Notifier_ = nullptr;
};

} // namespace drevan
