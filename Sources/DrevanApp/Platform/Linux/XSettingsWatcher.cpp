#include "DrevanApp/Platform/Linux/XSettingsWatcher.h"

#include <QDeadlineTimer>
#include <QSocketNotifier>

#include <poll.h>

#include <xcb/xcbext.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

namespace drevan {

namespace {

struct XcbFree {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T> using XcbReply = std::unique_ptr<T, XcbFree>;

// A manager's settings take a few kilobytes; what lies past this many 32-bit units is left unread.
constexpr std::uint32_t kSettingsReadLimit = 1u << 16;

// How long start() waits for the server's first answer at most: a local server gives it within a
// millisecond even when busy, and one slower than this is followed through the event loop instead.
constexpr int kFirstAnswerWaitMs = 500;

// Takes the reply to `request` when the server has sent it: true once it has come, with `reply` null when
// the server answered with an error (a window gone meanwhile).
template <typename T> bool takeReply(xcb_connection_t* connection, unsigned request, XcbReply<T>& reply) {
    void* raw = nullptr;
    xcb_generic_error_t* error = nullptr;
    if (!xcb_poll_for_reply(connection, request, &raw, &error))
        return false;
    std::free(error);
    reply.reset(static_cast<T*>(raw));
    return true;
}

} // namespace

XSettingsWatcher::XSettingsWatcher(QObject* parent) : QObject(parent) {}

XSettingsWatcher::~XSettingsWatcher() {
    delete notifier_;
    if (connection_)
        xcb_disconnect(connection_);
}

void XSettingsWatcher::start() {
    if (connection_ || qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    int screenNumber = 0;
    connection_ = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection_))
        return;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem <= 0)
        return;
    root_ = screens.data->root;
    // A manager that starts announces itself to the root window's structure listeners.
    const std::uint32_t rootEvents = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &rootEvents);
    const QByteArray names[] = {"_XSETTINGS_S" + QByteArray::number(screenNumber), "_XSETTINGS_SETTINGS",
                                "MANAGER"};
    for (int i = 0; i < 3; ++i)
        atomRequests_[i] =
            xcb_intern_atom(connection_, 0, std::uint16_t(names[i].size()), names[i].constData()).sequence;
    notifier_ = new QSocketNotifier(xcb_get_file_descriptor(connection_), QSocketNotifier::Read);
    connect(notifier_, &QSocketNotifier::activated, this, &XSettingsWatcher::readServer);
    xcb_flush(connection_);

    // The first answer is awaited, briefly, so that the windows the app opens first are drawn in the
    // desktop's scheme rather than repainted a moment later; from then on nothing waits on the server.
    const QDeadlineTimer deadline(kFirstAnswerWaitMs);
    while (awaitingAnswers() && !xcb_connection_has_error(connection_) && !deadline.hasExpired()) {
        pollfd socket{xcb_get_file_descriptor(connection_), POLLIN, 0};
        const int ready = ::poll(&socket, 1, int(deadline.remainingTime()));
        if (ready < 0 && errno != EINTR)
            break;
        if (ready > 0)
            readServer();
    }
}

bool XSettingsWatcher::awaitingAnswers() const noexcept {
    return atomRequests_[0] || atomRequests_[1] || atomRequests_[2] || ownerRequest_ || settingsRequest_;
}

void XSettingsWatcher::readServer() {
    // The socket is read here, and all that a read brought is taken before returning: an answer left in the
    // connection's buffer with the socket quiet (the settings of a burst's last change) would go unseen
    // until the server next had something to say. The replies are checked in the order they were asked
    // for, and the check of one not yet in reads the socket again; what that brings is that reply or a
    // later one (taken in this pass), events (taken below, without reading), or an earlier reply while this
    // one is still on its way and will wake the notifier again.
    if (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        handle(*event);
        std::free(event);
    }
    for (bool more = true; more && !xcb_connection_has_error(connection_);) {
        more = takeReplies();
        while (xcb_generic_event_t* event = xcb_poll_for_queued_event(connection_)) {
            handle(*event);
            std::free(event);
            more = true;
        }
    }
    if (xcb_connection_has_error(connection_)) {
        // The display is gone, and its manager with it.
        notifier_->setEnabled(false);
        owner_ = XCB_WINDOW_NONE;
        publish(std::nullopt);
    }
}

bool XSettingsWatcher::takeReplies() {
    bool took = false;
    xcb_atom_t* const atoms[] = {&selectionAtom_, &settingsAtom_, &managerAtom_};
    bool atomsPending = false;
    for (int i = 0; i < 3; ++i) {
        if (!atomRequests_[i])
            continue;
        XcbReply<xcb_intern_atom_reply_t> reply;
        if (takeReply(connection_, *atomRequests_[i], reply)) {
            *atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
            atomRequests_[i].reset();
            took = true;
            if (!atomRequests_[0] && !atomRequests_[1] && !atomRequests_[2] &&
                selectionAtom_ != XCB_ATOM_NONE && settingsAtom_ != XCB_ATOM_NONE)
                askForOwner();
        } else {
            atomsPending = true;
        }
    }
    if (atomsPending)
        return took;

    XcbReply<xcb_get_selection_owner_reply_t> owner;
    if (ownerRequest_ && takeReply(connection_, *ownerRequest_, owner)) {
        ownerRequest_.reset();
        took = true;
        owner_ = owner ? owner->owner : xcb_window_t(XCB_WINDOW_NONE);
        if (owner_ == XCB_WINDOW_NONE) {
            forgetRequest(settingsRequest_);
            publish(std::nullopt);
        } else {
            // Its changes and its end are watched before its settings are read, so that no change falls
            // between the read and the watch.
            const std::uint32_t ownerEvents =
                XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(connection_, owner_, XCB_CW_EVENT_MASK, &ownerEvents);
            askForSettings();
        }
    }

    XcbReply<xcb_get_property_reply_t> property;
    if (settingsRequest_ && takeReply(connection_, *settingsRequest_, property)) {
        settingsRequest_.reset();
        took = true;
        // A manager without the property, or one of another type or format, publishes nothing readable.
        if (!property || property->type != settingsAtom_ || property->format != 8)
            publish(std::nullopt);
        else
            publish(QByteArray(static_cast<const char*>(xcb_get_property_value(property.get())),
                               xcb_get_property_value_length(property.get())));
    }
    return took;
}

void XSettingsWatcher::handle(const xcb_generic_event_t& event) {
    switch (event.response_type & 0x7F) {
    case XCB_CLIENT_MESSAGE: {
        const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
        // A new manager: data is the time, the selection it took, its window.
        if (managerAtom_ != XCB_ATOM_NONE && message.window == root_ && message.type == managerAtom_ &&
            message.format == 32 && message.data.data32[1] == selectionAtom_)
            askForOwner();
        break;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        if (owner_ != XCB_WINDOW_NONE && notify.window == owner_ && notify.atom == settingsAtom_)
            askForSettings();
        break;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto& destroyed = reinterpret_cast<const xcb_destroy_notify_event_t&>(event);
        // The manager ended. Its settings stand until the server says whether another took over, so that
        // a manager replacing itself makes no flicker.
        if (owner_ != XCB_WINDOW_NONE && destroyed.window == owner_) {
            owner_ = XCB_WINDOW_NONE;
            askForOwner();
        }
        break;
    }
    default:
        // Errors (a request on a window that was gone) and the root window's own structure events.
        break;
    }
}

void XSettingsWatcher::askForOwner() {
    forgetRequest(ownerRequest_);
    forgetRequest(settingsRequest_);
    ownerRequest_ = xcb_get_selection_owner(connection_, selectionAtom_).sequence;
    xcb_flush(connection_);
}

void XSettingsWatcher::askForSettings() {
    forgetRequest(settingsRequest_);
    settingsRequest_ =
        xcb_get_property(connection_, 0, owner_, settingsAtom_, settingsAtom_, 0, kSettingsReadLimit)
            .sequence;
    xcb_flush(connection_);
}

void XSettingsWatcher::forgetRequest(std::optional<unsigned>& request) {
    if (request)
        xcb_discard_reply(connection_, *request);
    request.reset();
}

void XSettingsWatcher::publish(std::optional<QByteArray> settings) {
    if (settings == settings_)
        return;
    settings_ = std::move(settings);
    emit changed();
}

} // namespace drevan
