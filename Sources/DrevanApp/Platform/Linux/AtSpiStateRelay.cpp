#include "DrevanApp/Platform/Linux/AtSpiStateRelay.h"

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace drevan {

namespace {

// Qt names its connection to the accessibility bus "a11y" and each element's object on it by the element's
// unique id; the signal must come from that connection, for that path, for a screen reader to tie it to the
// element it already knows.
const QString kBridgeConnection = QStringLiteral("a11y");
const QString kElementPathPrefix = QStringLiteral("/org/a11y/atspi/accessible/");
const QString kRootPath = QStringLiteral("/org/a11y/atspi/accessible/root");

// An AT-SPI object reference: the bus name of the application and the object's path, (so).
struct ObjectReference final {
    QString service;
    QDBusObjectPath path;
};

QDBusArgument& operator<<(QDBusArgument& argument, const ObjectReference& reference) {
    argument.beginStructure();
    argument << reference.service << reference.path;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, ObjectReference& reference) {
    argument.beginStructure();
    argument >> reference.service >> reference.path;
    argument.endStructure();
    return argument;
}

} // namespace

} // namespace drevan

Q_DECLARE_METATYPE(drevan::ObjectReference)

namespace drevan {

void relayStateChangeToAtSpi(QAccessibleInterface* element, const char* state, bool on) {
    if (!element || !element->isValid() || !QAccessible::isActive())
        return;
    const QDBusConnection bus(kBridgeConnection);
    if (!bus.isConnected())
        return;
    static const QMetaType registered = qDBusRegisterMetaType<ObjectReference>();
    (void)registered;
    const QString path = kElementPathPrefix + QString::number(QAccessible::uniqueId(element));
    QDBusMessage signal = QDBusMessage::createSignal(path, QStringLiteral("org.a11y.atspi.Event.Object"),
                                                     QStringLiteral("StateChanged"));
    // The state, on or off, an unused detail, the element itself and the application's root: (siiv(so)).
    const ObjectReference self{bus.baseService(), QDBusObjectPath(path)};
    const ObjectReference root{bus.baseService(), QDBusObjectPath(kRootPath)};
    signal << QString::fromLatin1(state) << int(on ? 1 : 0) << 0
           << QVariant::fromValue(QDBusVariant(QVariant::fromValue(self))) << QVariant::fromValue(root);
    bus.send(signal);
}

} // namespace drevan
