#include "DrevanApp/Platform/Linux/QtAtSpiBridge.h"

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace drevan {

namespace {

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

QDBusConnection QtAtSpiBridge::connection() {
    return QDBusConnection(kBridgeConnection);
}

QString QtAtSpiBridge::path(QAccessibleInterface* element) {
    return kElementPathPrefix + QString::number(QAccessible::uniqueId(element));
}

QString QtAtSpiBridge::rootPath() {
    return kRootPath;
}

void relayStateChangeToAtSpi(QAccessibleInterface* element, const char* state, bool on) {
    if (!element || !element->isValid() || !QAccessible::isActive())
        return;
    // The signal must come from Qt's own connection, for the element's path there, for a screen reader to tie
    // it to the element it already knows.
    const QDBusConnection bus = QtAtSpiBridge::connection();
    if (!bus.isConnected())
        return;
    static const QMetaType registered = qDBusRegisterMetaType<ObjectReference>();
    (void)registered;
    const QString path = QtAtSpiBridge::path(element);
    QDBusMessage signal = QDBusMessage::createSignal(path, QStringLiteral("org.a11y.atspi.Event.Object"),
                                                     QStringLiteral("StateChanged"));
    // The state, on or off, an unused detail, the element itself and the application's root: (siiv(so)).
    const ObjectReference self{bus.baseService(), QDBusObjectPath(path)};
    const ObjectReference root{bus.baseService(), QDBusObjectPath(QtAtSpiBridge::rootPath())};
    signal << QString::fromLatin1(state) << int(on ? 1 : 0) << 0
           << QVariant::fromValue(QDBusVariant(QVariant::fromValue(self))) << QVariant::fromValue(root);
    bus.send(signal);
}

} // namespace drevan
