/*
 * Puts a tray icon and its menu on the session bus, speaking the StatusNotifierItem and dbusmenu
 * protocols. StatusNotifierItem owns two plain child objects, each carrying one adaptor, and
 * exports them at /StatusNotifierItem and /MenuBar under a service name that is unique to the
 * process and instance. The adaptors hold no state of their own: they read the item's private
 * fields when a host asks, and forward host calls as the item's signals. publish() must succeed
 * before the item registers with the panel's watcher. Setters store the new state and emit the
 * adaptor signal that makes hosts read it again. Menu ids are 0 for the root and 1..n for the
 * commands, in list order.
 */
#include "DrevanApp/Platform/Linux/StatusNotifierItem.h"

#include "DrevanApp/Platform/Linux/StatusNotifierAdaptors.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QtEndian>

#include <atomic>

namespace drevan {

namespace {

// Used as the bus name, as the interface name of the registration call, and as the name watched
// for restarts.
const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kItemPath = QStringLiteral("/StatusNotifierItem");
// menu() hands hosts this path, so it must match the one passed to registerObject in publish().
const QString kMenuPath = QStringLiteral("/MenuBar");

// Each pixel is swapped to big-endian so its bytes go out in A, R, G, B order. On a little-endian
// machine an opaque red pixel, 0xFFFF0000, lies in memory as 00 00 FF FF and is written as FF FF
// 00 00.
StatusNotifierPixmap toPixmap(const QImage& image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    StatusNotifierPixmap pixmap{argb.width(), argb.height(), {}};
    // The size is computed in qsizetype so that width times height times 4 is not done in int.
    pixmap.bytes.resize(qsizetype(argb.width()) * argb.height() * 4);
    auto* out = reinterpret_cast<quint32*>(pixmap.bytes.data());
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const quint32*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            *out++ = qToBigEndian(line[x]);
    }
    return pixmap;
}

// libdbusmenu registers no D-Bus names for its errors, so GLib sends them under the names it makes for any
// unregistered error: the library's error domain ("LIBDBUSMENU-GLIB") and the error's number.
const QString kInvalidIdError =
    QStringLiteral("org.gtk.GDBus.UnmappedGError.Quark._LIBDBUSMENU_2dGLIB.Code0");
const QString kInvalidPropertyError =
    QStringLiteral("org.gtk.GDBus.UnmappedGError.Quark._LIBDBUSMENU_2dGLIB.Code1");

// setDelayedReply tells Qt D-Bus not to send the slot's return value, so this error is the only
// answer. That is why callers return a placeholder right after refusing.
void refuse(QDBusConnection& bus, const QDBusMessage& message, const QString& name, const QString& text) {
    message.setDelayedReply(true);
    bus.send(message.createErrorReply(name, text));
}

} // namespace

// ---- structures on the wire

QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierPixmap& pixmap) {
    // Sent as the struct (iiay): width, height, then the pixel bytes.
    argument.beginStructure();
    argument << pixmap.width << pixmap.height << pixmap.bytes;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierPixmap& pixmap) {
    argument.beginStructure();
    argument >> pixmap.width >> pixmap.height >> pixmap.bytes;
    argument.endStructure();
    return argument;
}

// Sent as (sa(iiay)ss): icon name, pixmaps, title, text.
QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierToolTip& toolTip) {
    argument.beginStructure();
    argument << toolTip.iconName << toolTip.pixmaps << toolTip.title << toolTip.text;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierToolTip& toolTip) {
    argument.beginStructure();
    argument >> toolTip.iconName >> toolTip.pixmaps >> toolTip.title >> toolTip.text;
    argument.endStructure();
    return argument;
}

// Sent as (ia{sv}av): each child is wrapped in a variant, so nesting goes through QVariant and
// needs DBusMenuLayout registered as a metatype. The array's element type is given up front, so an
// entry with no children still carries the av signature.
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuLayout& layout) {
    argument.beginStructure();
    argument << layout.id << layout.properties;
    argument.beginArray(qMetaTypeId<QDBusVariant>());
    for (const DBusMenuLayout& child : layout.children)
        argument << QDBusVariant(QVariant::fromValue(child));
    argument.endArray();
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuLayout& layout) {
    argument.beginStructure();
    argument >> layout.id >> layout.properties;
    argument.beginArray();
    // Cleared first, so a layout that is read into again does not keep the children of an earlier
    // read.
    layout.children.clear();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        layout.children.append(qdbus_cast<DBusMenuLayout>(child.variant()));
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

// Sent as (ia{sv}): an entry id and its properties.
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuItemProperties& item) {
    argument.beginStructure();
    argument << item.id << item.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuItemProperties& item) {
    argument.beginStructure();
    argument >> item.id >> item.properties;
    argument.endStructure();
    return argument;
}

// Sent as (ias): an entry id and the names of properties taken from it.
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuItemKeys& item) {
    argument.beginStructure();
    argument << item.id << item.names;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuItemKeys& item) {
    argument.beginStructure();
    argument >> item.id >> item.names;
    argument.endStructure();
    return argument;
}

// Sent as (isvu): id, event name, event data and timestamp.
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuEvent& event) {
    argument.beginStructure();
    argument << event.id << event.eventId << event.data << event.timestamp;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuEvent& event) {
    argument.beginStructure();
    argument >> event.id >> event.eventId >> event.data >> event.timestamp;
    argument.endStructure();
    return argument;
}

void registerStatusNotifierTypes() {
    // A function-local static is initialised once, even with concurrent callers, so later calls
    // only read the flag.
    static const bool registered = [] {
        qDBusRegisterMetaType<StatusNotifierPixmap>();
        qDBusRegisterMetaType<StatusNotifierPixmaps>();
        qDBusRegisterMetaType<StatusNotifierToolTip>();
        qDBusRegisterMetaType<DBusMenuLayout>();
        qDBusRegisterMetaType<DBusMenuItemProperties>();
        qDBusRegisterMetaType<DBusMenuItemPropertiesList>();
        qDBusRegisterMetaType<DBusMenuItemKeys>();
        qDBusRegisterMetaType<DBusMenuItemKeysList>();
        qDBusRegisterMetaType<DBusMenuEvent>();
        qDBusRegisterMetaType<DBusMenuEvents>();
        qDBusRegisterMetaType<DBusMenuShortcut>();
        // The adaptors' slots and signals name these lists by their aliases, and Qt D-Bus finds a member's
        // types by those names: an alias it does not know leaves the member out of the exported interface,
        // and a host calling it gets UnknownMethod.
        qRegisterMetaType<StatusNotifierPixmaps>("drevan::StatusNotifierPixmaps");
        qRegisterMetaType<DBusMenuItemPropertiesList>("drevan::DBusMenuItemPropertiesList");
        qRegisterMetaType<DBusMenuItemKeysList>("drevan::DBusMenuItemKeysList");
        qRegisterMetaType<DBusMenuEvents>("drevan::DBusMenuEvents");
        qRegisterMetaType<DBusMenuShortcut>("drevan::DBusMenuShortcut");
        return true;
    }();
    (void)registered;
}

// ---- the item

StatusNotifierItemAdaptor::StatusNotifierItemAdaptor(QObject* object, StatusNotifierItem& item)
    : QDBusAbstractAdaptor(object), item_(item) {}

QString StatusNotifierItemAdaptor::id() const {
    return item_.id_;
}

QString StatusNotifierItemAdaptor::title() const {
    // Both the title and the tool tip are blanked while withheld; the id stays readable.
    return item_.toolTipWithheld_ ? QString() : item_.id_;
}

QString StatusNotifierItemAdaptor::iconThemePath() const {
    return item_.iconThemePath_;
}

QString StatusNotifierItemAdaptor::iconName() const {
    return item_.iconName_;
}

StatusNotifierPixmaps StatusNotifierItemAdaptor::iconPixmap() const {
    StatusNotifierPixmaps pixmaps;
    for (const QImage& image : item_.pixmaps_)
        pixmaps.append(toPixmap(image));
    return pixmaps;
}

StatusNotifierToolTip StatusNotifierItemAdaptor::toolTip() const {
    // Only the title field of the tool tip is filled; its icon, pixmaps and body text stay empty.
    return {QString(), {}, item_.toolTipWithheld_ ? QString() : item_.toolTip_, QString()};
}

QDBusObjectPath StatusNotifierItemAdaptor::menu() const {
    return QDBusObjectPath(kMenuPath);
}

QString StatusNotifierItemAdaptor::label() const {
    return item_.label_;
}

QString StatusNotifierItemAdaptor::labelGuide() const {
    return item_.guide_;
}

// The click position the host sends goes out unchanged as the item's signal.
void StatusNotifierItemAdaptor::Activate(int x, int y) {
    emit item_.activated(QPoint(x, y));
}

void StatusNotifierItemAdaptor::SecondaryActivate(int x, int y) {
    emit item_.secondaryActivated(QPoint(x, y));
}

void StatusNotifierItemAdaptor::ContextMenu(int x, int y) {
    emit item_.contextMenuRequested(QPoint(x, y));
}

// Accepted and ignored, so these calls succeed rather than fail as unknown methods.
void StatusNotifierItemAdaptor::Scroll(int, const QString&) {}

void StatusNotifierItemAdaptor::ProvideXdgActivationToken(const QString&) {}

// ---- the menu

DBusMenuAdaptor::DBusMenuAdaptor(QObject* object, StatusNotifierItem& item)
    : QDBusAbstractAdaptor(object), item_(item) {}

bool DBusMenuAdaptor::knows(int id) const {
    // With three commands the ids 0 to 3 are known, and 4 or any negative id is not.
    return id >= 0 && id <= item_.commands_.size();
}

// Requires knows(id): a command entry is looked up at index id - 1.
QVariantMap DBusMenuAdaptor::properties(int id, const QStringList& names) const {
    QVariantMap properties;
    if (id == 0) {
        properties = {{QStringLiteral("children-display"), QStringLiteral("submenu")}};
    } else if (const StatusNotifierCommand& command = item_.commands_.at(id - 1); command.separator) {
        properties = {{QStringLiteral("type"), QStringLiteral("separator")}};
    } else {
        properties = {{QStringLiteral("label"), command.label},
                      {QStringLiteral("enabled"), true},
                      {QStringLiteral("visible"), true}};
        if (!command.shortcut.isEmpty())
            properties.insert(QStringLiteral("shortcut"),
                              QVariant::fromValue(DBusMenuShortcut{command.shortcut}));
    }
    // erase returns the next iterator, so the loop advances either way. With names {"label"} a
    // command keeps only its label, and a name the entry lacks leaves the map empty.
    if (!names.isEmpty())
        for (auto it = properties.begin(); it != properties.end();)
            it = names.contains(it.key()) ? std::next(it) : properties.erase(it);
    return properties;
}

DBusMenuLayout DBusMenuAdaptor::layout(int id, int depth, const QStringList& names) const {
    DBusMenuLayout entry{id, properties(id, names), {}};
    // Only the root has children: the commands. A depth below 0 (hosts send -1) asks for every level; any
    // such depth stays as it is, as one less than the least int is none.
    if (id == 0 && depth != 0)
        for (int child = 1; child <= item_.commands_.size(); ++child)
            entry.children.append(layout(child, depth < 0 ? depth : depth - 1, names));
    return entry;
}

void DBusMenuAdaptor::handle(int id, const QString& eventId) {
    // Hosts also tell the root when they open and close the menu ("opened", "closed"); nothing to do then.
    if (id > 0 && eventId == QLatin1String("clicked") && !item_.commands_.at(id - 1).separator)
        emit item_.commandTriggered(id - 1);
}

void DBusMenuAdaptor::refuseUnknown(const QDBusMessage& message, const QList<int>& ids) const {
    QStringList named;
    for (int id : ids)
        named.append(QString::number(id));
    // An empty id list can come from EventGroup with no events, hence the separate wording.
    refuse(item_.bus_, message, kInvalidIdError,
           named.isEmpty()
               ? QStringLiteral("The call names no menu item.")
               : QStringLiteral("No menu item has the id %1.").arg(named.join(QStringLiteral(", "))));
}

uint DBusMenuAdaptor::GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                                const QDBusMessage& message, DBusMenuLayout& result) {
    if (!knows(parentId)) {
        refuseUnknown(message, {parentId});
        return 0;
    }
    result = layout(parentId, recursionDepth, propertyNames);
    // The revision lets a host match this layout against the revisions sent with LayoutUpdated.
    return item_.menuRevision_;
}

// Never refuses: with three commands, ids {0, 7} give only the root's properties.
DBusMenuItemPropertiesList DBusMenuAdaptor::GetGroupProperties(const QList<int>& ids,
                                                               const QStringList& propertyNames) {
    QList<int> wanted = ids;
    if (wanted.isEmpty())
        for (int id = 0; id <= item_.commands_.size(); ++id)
            wanted.append(id);
    DBusMenuItemPropertiesList list;
    for (int id : wanted)
        if (knows(id))
            list.append({id, properties(id, propertyNames)});
    return list;
}

QDBusVariant DBusMenuAdaptor::GetProperty(int id, const QString& name, const QDBusMessage& message) {
    if (!knows(id)) {
        refuseUnknown(message, {id});
        return {};
    }
    // Filtering by the one name leaves at most one entry, so an empty map means the entry has no
    // such property.
    const QVariantMap found = properties(id, {name});
    if (found.isEmpty()) {
        refuse(item_.bus_, message, kInvalidPropertyError,
               QStringLiteral("The menu item %1 has no property \"%2\".").arg(id).arg(name));
        return {};
    }
    return QDBusVariant(found.first());
}

void DBusMenuAdaptor::Event(int id, const QString& eventId, const QDBusVariant&, uint,
                            const QDBusMessage& message) {
    if (!knows(id)) {
        refuseUnknown(message, {id});
        return;
    }
    handle(id, eventId);
}

// The ids are checked in a first pass, so a refused call handles none of its events. An empty
// event list counts as all unknown and is refused.
QList<int> DBusMenuAdaptor::EventGroup(const DBusMenuEvents& events, const QDBusMessage& message) {
    QList<int> unknown;
    for (const DBusMenuEvent& event : events)
        if (!knows(event.id))
            unknown.append(event.id);
    if (unknown.size() == events.size()) {
        refuseUnknown(message, unknown);
        return {};
    }
    for (const DBusMenuEvent& event : events)
        if (knows(event.id))
            handle(event.id, event.eventId);
    return unknown;
}

// The return value is dropped when the call is refused, since the error reply already went out.
bool DBusMenuAdaptor::AboutToShow(int id, const QDBusMessage& message) {
    if (!knows(id))
        refuseUnknown(message, {id});
    // The menu never changes on being shown.
    return false;
}

// The empty result tells the host that no entry needs refreshing. Unknown ids go back in idErrors,
// and an empty ids list is refused.
QList<int> DBusMenuAdaptor::AboutToShowGroup(const QList<int>& ids, const QDBusMessage& message,
                                             QList<int>& idErrors) {
    for (int id : ids)
        if (!knows(id))
            idErrors.append(id);
    if (idErrors.size() == ids.size())
        refuseUnknown(message, idErrors);
    return {};
}

// ---- StatusNotifierItem

StatusNotifierItem::StatusNotifierItem(QDBusConnection bus, QString id, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), id_(std::move(id)), itemObject_(new QObject(this)),
      menuObject_(new QObject(this)) {
    // Types are registered before the adaptors are made, so their properties' types are known by
    // the time they are exported.
    registerStatusNotifierTypes();
    static std::atomic<int> instances{0};
    // The counter keeps names distinct when one process makes several items: pid 4242 gives
    // ...-4242-1, then ...-4242-2.
    serviceName_ = QStringLiteral("org.kde.StatusNotifierItem-%1-%2")
                       .arg(QCoreApplication::applicationPid())
                       .arg(++instances);
    itemAdaptor_ = new StatusNotifierItemAdaptor(itemObject_, *this);
    menuAdaptor_ = new DBusMenuAdaptor(menuObject_, *this);
}

StatusNotifierItem::~StatusNotifierItem() {
    // Only a successful publish() registered anything, so an unpublished item leaves the bus
    // untouched.
    if (published_) {
        bus_.unregisterObject(kItemPath);
        bus_.unregisterObject(kMenuPath);
        bus_.unregisterService(serviceName_);
    }
}

bool StatusNotifierItem::publish() {
    if (published_)
        return true;
    // The objects are registered before the service name, so a host that sees the name appear
    // finds them in place.
    if (!bus_.isConnected() ||
        !bus_.registerObject(kItemPath, itemObject_, QDBusConnection::ExportAdaptors) ||
        !bus_.registerObject(kMenuPath, menuObject_, QDBusConnection::ExportAdaptors) ||
        !bus_.registerService(serviceName_))
        return false;
    published_ = true;
    // A panel started after the app, or restarted, has a watcher of its own that must learn of the item.
    watcher_ = new QDBusServiceWatcher(kWatcherService, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
    // Any owner change clears the registration. An empty new owner means the watcher is gone, and
    // there is nothing to register with until one returns.
    connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& owner) {
                setRegistered(false);
                if (!owner.isEmpty())
                    registerWithWatcher();
            });
    // Without a running watcher this call fails, and registrationAnswered(false) is emitted.
    registerWithWatcher();
    return true;
}

void StatusNotifierItem::registerWithWatcher() {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kWatcherService, QStringLiteral("/StatusNotifierWatcher"),
                                       kWatcherService, QStringLiteral("RegisterStatusNotifierItem"));
    call << serviceName_;
    // Asynchronous, so publish() returns at once. The handler schedules its own watcher for
    // deletion.
    auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* answer) {
        answer->deleteLater();
        setRegistered(!answer->isError());
        emit registrationAnswered(!answer->isError());
    });
}

void StatusNotifierItem::setRegistered(bool registered) {
    if (registered_ == registered)
        return;
    // Listeners hear registeredChanged only on a real change, not on every answer.
    registered_ = registered;
    emit registeredChanged(registered);
}

void StatusNotifierItem::setIcon(const QString& name, const QList<QImage>& pixmaps) {
    iconName_ = name;
    pixmaps_ = pixmaps;
    // Unlike the other setters this emits even when nothing changed.
    emit itemAdaptor_->NewIcon();
}

void StatusNotifierItem::setIconThemePath(const QString& path) {
    if (iconThemePath_ == path)
        return;
    iconThemePath_ = path;
    emit itemAdaptor_->NewIconThemePath(path);
}

void StatusNotifierItem::setToolTip(const QString& title) {
    if (toolTip_ == title)
        return;
    toolTip_ = title;
    // While withheld, a new tool tip is only stored; hosts read it once setToolTipWithheld(false)
    // emits NewToolTip.
    if (!toolTipWithheld_)
        emit itemAdaptor_->NewToolTip();
}

void StatusNotifierItem::setToolTipWithheld(bool withheld) {
    if (toolTipWithheld_ == withheld)
        return;
    toolTipWithheld_ = withheld;
    // Both signals go out because title() and toolTip() both depend on the withheld flag.
    emit itemAdaptor_->NewTitle();
    emit itemAdaptor_->NewToolTip();
}

void StatusNotifierItem::setLabel(const QString& label, const QString& guide) {
    if (label_ == label && guide_ == guide)
        return;
    label_ = label;
    guide_ = guide;
    emit itemAdaptor_->XAyatanaNewLabel(label, guide);
}

void StatusNotifierItem::setMenu(const QList<StatusNotifierCommand>& commands) {
    // Ids are positions, so a new list reuses ids 1..n. LayoutUpdated with parent 0 and the raised
    // revision tells hosts to fetch the whole layout again.
    commands_ = commands;
    ++menuRevision_;
    emit menuAdaptor_->LayoutUpdated(menuRevision_, 0);
}

} // namespace drevan
