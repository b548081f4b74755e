#pragma once

#include <QByteArray>
#include <QObject>

#include <xcb/xcb.h>

#include <optional>

class QSocketNotifier;

namespace drevan {

// The settings the X display's XSettings manager (xfsettingsd, gsd-xsettings, …) publishes, kept current:
// the manager announces each change as a new _XSETTINGS_SETTINGS property on its window, and a manager
// that starts takes the _XSETTINGS_S<screen> selection and says so to every client (a MANAGER message on
// the root window). Talks to the X server over a connection of its own, read when its socket has data, so
// the UI thread never waits on the server.
class XSettingsWatcher final : public QObject {
    Q_OBJECT
public:
    explicit XSettingsWatcher(QObject* parent = nullptr);
    ~XSettingsWatcher() override;

    // Connects to the display DISPLAY names and asks for the manager's settings; without a display there
    // is nothing to watch. Waits for the first answer half a second at most (a local server answers within
    // a millisecond), so that it is known as the app opens its first windows; an answer that comes later,
    // and every change after it, comes through the event loop. Each new answer comes as `changed`.
    void start();

    // The settings blob as the manager last published it; none while there is no manager (or no display),
    // and until the server answered.
    const std::optional<QByteArray>& settings() const noexcept { return settings_; }

signals:
    void changed();

private:
    void readServer();
    bool awaitingAnswers() const noexcept;
    bool takeReplies();
    void handle(const xcb_generic_event_t& event);
    void askForOwner();
    void askForSettings();
    void forgetRequest(std::optional<unsigned>& request);
    void publish(std::optional<QByteArray> settings);

    xcb_connection_t* connection_ = nullptr;
    QSocketNotifier* notifier_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_window_t owner_ = XCB_WINDOW_NONE; // the manager's window
    xcb_atom_t selectionAtom_ = XCB_ATOM_NONE;
    xcb_atom_t settingsAtom_ = XCB_ATOM_NONE;
    xcb_atom_t managerAtom_ = XCB_ATOM_NONE;
    // Requests whose replies are awaited (their sequence numbers); a newer request of a kind replaces the
    // older one, whose reply is dropped.
    std::optional<unsigned> atomRequests_[3];
    std::optional<unsigned> ownerRequest_;
    std::optional<unsigned> settingsRequest_;
    std::optional<QByteArray> settings_;
};

} // namespace drevan
