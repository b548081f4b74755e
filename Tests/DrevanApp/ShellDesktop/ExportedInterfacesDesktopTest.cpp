// The built DrevanApp's tray item and menu objects as a tray host finds them by introspection: every method
// and signal of the interfaces they claim (org.kde.StatusNotifierItem and com.canonical.dbusmenu version 3)
// is there with its signature. A host that finds a member missing gets UnknownMethod and the menu does
// nothing, so the table is the interfaces' published definitions, not what the adaptors happen to declare.
// And the menu answers each call as the menu protocol and libdbusmenu's menus answer it.

#include "DesktopApp.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <vector>

// A host's event on a menu entry as the menu protocol sends it: (isvu).
struct HostMenuEvent final {
    // The two operators below stream these fields in the order id, eventId, data, timestamp, which
    // is what makes the (isvu) structure; reordering those streams, not these declarations, would
    // change the signature on the wire.
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
};
// QVariant::fromValue needs this declaration to hold the struct and its lists, as events() does;
// the D-Bus marshalling itself is registered separately with qDBusRegisterMetaType in the second
// test.
Q_DECLARE_METATYPE(HostMenuEvent)

QDBusArgument& operator<<(QDBusArgument& argument, const HostMenuEvent& event) {
    // The structure brackets keep the four values together, so an EventGroup argument goes out as
    // an array of structures, a(isvu), rather than as loose values.
    argument.beginStructure();
    argument << event.id << event.eventId << event.data << event.timestamp;
    argument.endStructure();
    return argument;
}

// Mirrors operator<< field by field; qDBusRegisterMetaType needs both operators even though the
// test only sends events.
const QDBusArgument& operator>>(const QDBusArgument& argument, HostMenuEvent& event) {
    argument.beginStructure();
    argument >> event.id >> event.eventId >> event.data >> event.timestamp;
    argument.endStructure();
    return argument;
}

namespace drevan {
namespace {

// One member as introspection shows it: for a method, the signatures of its input and output arguments;
// for a signal, those of its arguments (as `out`); for a property, its type (as `out`).
struct Member final {
    // The introspection element's name as found: "method", "signal" or "property".
    QString kind;
    QString in;
    QString out;
    // The defaulted equality compares all three strings, so EXPECT_EQ reports a wrong kind as well
    // as a wrong signature.
    bool operator==(const Member&) const = default;
};

// gtest calls this to print a Member in a failure message, e.g. method in "ii" out "".
void PrintTo(const Member& member, std::ostream* out) {
    *out << member.kind.toStdString() << " in \"" << member.in.toStdString() << "\" out \""
         << member.out.toStdString() << "\"";
}

// The members of `interface` in an Introspect answer, by name.
std::map<QString, Member> membersOf(const QString& xml, const QString& interface) {
    std::map<QString, Member> members;
    QXmlStreamReader reader(xml);
    // True only between the start and end of the interface whose name matches, so same-named
    // members of other interfaces on the object are skipped.
    bool inside = false;
    // The last method or signal seen; each following arg element appends its type to that member.
    QString current;
    while (!reader.atEnd()) {
        reader.readNext();
        const QString element = reader.name().toString();
        const auto attribute = [&reader](const char* name) {
            return reader.attributes().value(QLatin1String(name)).toString();
        };
        if (reader.isStartElement() && element == QLatin1String("interface")) {
            // Every interface start sets this afresh, so an interface that does not match switches
            // it off.
            inside = attribute("name") == interface;
        } else if (reader.isEndElement() && element == QLatin1String("interface")) {
            inside = false;
        } else if (inside && reader.isStartElement() &&
                   (element == QLatin1String("method") || element == QLatin1String("signal"))) {
            current = attribute("name");
            // Assignment rather than insertion: a name declared twice keeps only the last
            // declaration.
            members[current] = {element, {}, {}};
        } else if (inside && reader.isStartElement() && element == QLatin1String("property")) {
            members[attribute("name")] = {element, {}, attribute("type")};
        } else if (inside && reader.isStartElement() && element == QLatin1String("arg")) {
            Member& member = members[current];
            // Any arg that is not marked "in" lands in out, which covers signal arguments that
            // carry no direction; for example, LayoutUpdated's u and i give out "ui".
            if (attribute("direction") == QLatin1String("in"))
                member.in += attribute("type");
            else
                member.out += attribute("type");
        }
    }
    // A malformed answer fails the test, but the members parsed before the error are still
    // returned and checked.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return members;
}

struct Expected final {
    const char* name;
    Member member;
};

// Each entry is looked up by name, so the table's order does not matter, and members exported
// beyond the table are not checked.
const Expected kItemMembers[] = {
    {"Category", {"property", "", "s"}},
    {"Id", {"property", "", "s"}},
    {"Title", {"property", "", "s"}},
    {"Status", {"property", "", "s"}},
    {"WindowId", {"property", "", "i"}},
    {"IconThemePath", {"property", "", "s"}},
    {"Menu", {"property", "", "o"}},
    {"ItemIsMenu", {"property", "", "b"}},
    {"IconName", {"property", "", "s"}},
    {"IconPixmap", {"property", "", "a(iiay)"}},
    {"OverlayIconName", {"property", "", "s"}},
    {"OverlayIconPixmap", {"property", "", "a(iiay)"}},
    {"AttentionIconName", {"property", "", "s"}},
    {"AttentionIconPixmap", {"property", "", "a(iiay)"}},
    {"AttentionMovieName", {"property", "", "s"}},
    {"ToolTip", {"property", "", "(sa(iiay)ss)"}},
    {"ContextMenu", {"method", "ii", ""}},
    {"Activate", {"method", "ii", ""}},
    {"SecondaryActivate", {"method", "ii", ""}},
    {"Scroll", {"method", "is", ""}},
    {"ProvideXdgActivationToken", {"method", "s", ""}},
    {"NewTitle", {"signal", "", ""}},
    {"NewIcon", {"signal", "", ""}},
    {"NewAttentionIcon", {"signal", "", ""}},
    {"NewOverlayIcon", {"signal", "", ""}},
    {"NewToolTip", {"signal", "", ""}},
    {"NewStatus", {"signal", "", "s"}},
};

// Checked against the menu object that the item's Menu property points to; the second test checks
// the Version property against 3.
const Expected kMenuMembers[] = {
    {"Version", {"property", "", "u"}},
    {"TextDirection", {"property", "", "s"}},
    {"Status", {"property", "", "s"}},
    {"IconThemePath", {"property", "", "as"}},
    {"GetLayout", {"method", "iias", "u(ia{sv}av)"}},
    {"GetGroupProperties", {"method", "aias", "a(ia{sv})"}},
    {"GetProperty", {"method", "is", "v"}},
    {"Event", {"method", "isvu", ""}},
    {"EventGroup", {"method", "a(isvu)", "ai"}},
    {"AboutToShow", {"method", "i", "b"}},
    {"AboutToShowGroup", {"method", "ai", "aiai"}},
    {"ItemsPropertiesUpdated", {"signal", "", "a(ia{sv})a(ias)"}},
    {"LayoutUpdated", {"signal", "", "ui"}},
    {"ItemActivationRequested", {"signal", "", "iu"}},
};

class ExportedInterfacesTest : public testing::DesktopAppTest {
protected:
    QString introspect(const QString& service, const QString& path) {
        // A blocking call with a 5000 ms timeout, sent over the watcher's bus connection.
        const QDBusMessage reply =
            watcher.bus().call(QDBusMessage::createMethodCall(
                                   service, path, QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                   QStringLiteral("Introspect")),
                               QDBus::Block, 5000);
        // EXPECT rather than ASSERT because the helper returns a value; on an error reply,
        // value(0) gives an empty string, and the caller then reports every expected member as not
        // exported.
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return reply.arguments().value(0).toString();
    }
};

TEST_F(ExportedInterfacesTest, TheItemAndItsMenuExportEveryMemberOfTheirInterfaces) {
    launch();
    ASSERT_TRUE(waitForTrayItem()) << "the tray item never registered";
    // The first item the watcher registered is taken as the app's.
    const auto& item = watcher.items.front();
    // The menu object lives at the path this property names, under the same service as the item;
    // an empty path stops the test before any introspection.
    const QString menuPath = qvariant_cast<QDBusObjectPath>(itemProperty("Menu")).path();
    ASSERT_FALSE(menuPath.isEmpty());

    // Pairs each interface with its object path and its table's range, so that one loop checks
    // both objects.
    struct Object {
        const char* interface;
        QString path;
        const Expected* begin;
        const Expected* end;
    };
    const Object objects[] = {
        {"org.kde.StatusNotifierItem", item.path, std::begin(kItemMembers), std::end(kItemMembers)},
        {"com.canonical.dbusmenu", menuPath, std::begin(kMenuMembers), std::end(kMenuMembers)}};
    for (const Object& object : objects) {
        SCOPED_TRACE(object.interface);
        const auto members =
            membersOf(introspect(item.service, object.path), QString::fromLatin1(object.interface));
        for (const Expected* expected = object.begin; expected != object.end; ++expected) {
            const auto found = members.find(QString::fromLatin1(expected->name));
            // Records the failure and goes on, so that a single run lists every missing member
            // rather than only the first.
            if (found == members.end()) {
                ADD_FAILURE() << expected->name << " is not exported";
                continue;
            }
            EXPECT_EQ(found->second, expected->member) << expected->name;
        }
    }

    // The version the menu claims is the one whose members the table lists.
    QDBusMessage get = QDBusMessage::createMethodCall(
        item.service, menuPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    // The Properties.Get arguments: the interface name, then the property name.
    get << QStringLiteral("com.canonical.dbusmenu") << QStringLiteral("Version");
    const QDBusMessage version = watcher.bus().call(get, QDBus::Block, 5000);
    ASSERT_EQ(version.type(), QDBusMessage::ReplyMessage) << version.errorMessage().toStdString();
    // Get's answer wraps the value in a variant, so it is unwrapped before toUInt.
    EXPECT_EQ(qvariant_cast<QDBusVariant>(version.arguments().constFirst()).variant().toUInt(), 3u);
}

// A value of an answer as text: strings quoted, variants in <>, structures in (), arrays in [], maps in {}.
QString describe(const QVariant& value);

// Walks the argument by its current type; each case consumes exactly one value, so the loops over
// arrays, structures and maps advance to their end.
QString describe(const QDBusArgument& argument) {
    QStringList parts;
    switch (argument.currentType()) {
    case QDBusArgument::BasicType:
        // asVariant reads a basic value and moves past it.
        return describe(argument.asVariant());
    case QDBusArgument::VariantType: {
        QDBusVariant variant;
        // The inner value goes through describe(QVariant), which puts it in angle brackets.
        argument >> variant;
        return describe(QVariant::fromValue(variant));
    }
    case QDBusArgument::ArrayType:
        argument.beginArray();
        while (!argument.atEnd())
            parts << describe(argument);
        argument.endArray();
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    case QDBusArgument::StructureType:
        argument.beginStructure();
        while (!argument.atEnd())
            parts << describe(argument);
        argument.endStructure();
        return QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
    case QDBusArgument::MapType:
        argument.beginMap();
        while (!argument.atEnd()) {
            argument.beginMapEntry();
            // asVariant consumes the key and it is printed unquoted; the following
            // describe(argument) consumes the value, giving e.g. label: <'Settings…'>.
            const QString key = argument.asVariant().toString();
            parts << key + QStringLiteral(": ") + describe(argument);
            argument.endMapEntry();
        }
        argument.endMap();
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    default:
        // Any other type prints as "?".
        return QStringLiteral("?");
    }
}

QString describe(const QVariant& value) {
    // Tested first because QtDBus hands back nested values still marshalled, as a QDBusArgument
    // inside the QVariant.
    if (value.metaType() == QMetaType::fromType<QDBusArgument>())
        return describe(qvariant_cast<QDBusArgument>(value));
    if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        return QLatin1Char('<') + describe(qvariant_cast<QDBusVariant>(value).variant()) + QLatin1Char('>');
    // String lists print as arrays of quoted strings, matching what the ArrayType path would
    // print.
    if (value.metaType() == QMetaType::fromType<QStringList>()) {
        QStringList parts;
        for (const QString& text : value.toStringList())
            parts << QLatin1Char('\'') + text + QLatin1Char('\'');
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    if (value.metaType() == QMetaType::fromType<QString>())
        return QLatin1Char('\'') + value.toString() + QLatin1Char('\'');
    // Everything else uses QVariant::toString, so a bool prints as "false" (AboutToShow) and an
    // integer as its digits (the layout revision "2").
    return value.toString();
}

// The answer to a call: the error's name, or the reply's values.
QString describe(const QDBusMessage& reply) {
    // Only the error name is compared, never the error's message text.
    if (reply.type() == QDBusMessage::ErrorMessage)
        return QStringLiteral("error ") + reply.errorName();
    QStringList parts;
    for (const QVariant& value : reply.arguments())
        parts << describe(value);
    // Several reply values are joined by ", ", e.g. GetLayout's revision, then its layout; a reply
    // with no values gives "", the answer expected from Event.
    return parts.join(QStringLiteral(", "));
}

// One table row: the method name, its arguments in call order, and the describe() text expected
// back.
struct MenuCall final {
    const char* method;
    QVariantList arguments;
    const char* answer;
};

// Copies the events into a QList so that the variant carries the registered QList<HostMenuEvent>
// type, which marshals as a(isvu).
QVariant events(const std::vector<HostMenuEvent>& list) {
    return QVariant::fromValue(QList<HostMenuEvent>(list.begin(), list.end()));
}

// libdbusmenu's error for an id that names no entry, and for a property the entry does not have.
constexpr char kInvalidId[] = "error org.gtk.GDBus.UnmappedGError.Quark._LIBDBUSMENU_2dGLIB.Code0";
// Both constants are compared against describe()'s whole text, including its "error " prefix.
constexpr char kInvalidProperty[] = "error org.gtk.GDBus.UnmappedGError.Quark._LIBDBUSMENU_2dGLIB.Code1";

TEST_F(ExportedInterfacesTest, TheMenuAnswersEachCallAsTheProtocolSays) {
    // Both registrations must come before any call that marshals HostMenuEvent; the list type is
    // what EventGroup's array argument uses.
    qDBusRegisterMetaType<HostMenuEvent>();
    qDBusRegisterMetaType<QList<HostMenuEvent>>();
    launch();
    ASSERT_TRUE(waitForTrayItem()) << "the tray item never registered";
    const auto& item = watcher.items.front();
    const QString menuPath = qvariant_cast<QDBusObjectPath>(itemProperty("Menu")).path();
    ASSERT_FALSE(menuPath.isEmpty());
    // The event payload: a variant holding 0.
    const QVariant nothing = QVariant::fromValue(QDBusVariant(0));
    // An empty property list, under which GetLayout returns every property, as the first row
    // shows.
    const QStringList all;
    // An empty id list, which GetGroupProperties answers with every entry.
    const QList<int> none;
    // The menu: 1 "Open tarnwick", 2 "Settings…", 3 a separator, 4 "Quit tarnwick", under the root 0; its
    // layout's revision is 2, the menu having been set once. No call clicks an entry.
    const MenuCall calls[] = {
        {"GetLayout",
         {0, -1, all},
         "2, (0, {children-display: <'submenu'>}, [<(1, {enabled: <true>, label: <'Open tarnwick'>, "
         "shortcut: <[['Control', '0']]>, visible: <true>}, [])>, <(2, {enabled: <true>, label: "
         "<'Settings\u2026'>, shortcut: <[['Control', 'comma']]>, visible: <true>}, [])>, <(3, {type: "
         "<'separator'>}, [])>, <(4, {enabled: <true>, label: <'Quit tarnwick'>, shortcut: <[['Control', "
         "'q']]>, visible: <true>}, [])>])"},
        // Only the properties asked for.
        {"GetLayout",
         {0, -1, QStringList{QStringLiteral("label")}},
         "2, (0, {}, [<(1, {label: <'Open tarnwick'>}, [])>, <(2, {label: <'Settings\u2026'>}, [])>, "
         "<(3, {}, [])>, <(4, {label: <'Quit tarnwick'>}, [])>])"},
        {"GetLayout",
         {0, 1, QStringList{QStringLiteral("type"), QStringLiteral("x-nothing")}},
         "2, (0, {}, [<(1, {}, [])>, <(2, {}, [])>, <(3, {type: <'separator'>}, [])>, <(4, {}, [])>])"},
        // No levels below the one asked for.
        {"GetLayout", {0, 0, all}, "2, (0, {children-display: <'submenu'>}, [])"},
        {"GetLayout",
         {4, -1, QStringList{QStringLiteral("label"), QStringLiteral("shortcut")}},
         "2, (4, {label: <'Quit tarnwick'>, shortcut: <[['Control', 'q']]>}, [])"},
        {"GetLayout", {99, -1, all}, kInvalidId},
        {"GetLayout", {-1, -1, all}, kInvalidId},
        {"GetGroupProperties",
         {QVariant::fromValue(QList<int>{1, 99}), QStringList{QStringLiteral("label")}},
         "[(1, {label: <'Open tarnwick'>})]"},
        // No ids: every entry.
        {"GetGroupProperties",
         {QVariant::fromValue(none), QStringList{QStringLiteral("type")}},
         "[(0, {}), (1, {}), (2, {}), (3, {type: <'separator'>}), (4, {})]"},
        {"GetGroupProperties", {QVariant::fromValue(QList<int>{99}), all}, "[]"},
        {"GetProperty", {1, QStringLiteral("label")}, "<'Open tarnwick'>"},
        {"GetProperty", {0, QStringLiteral("children-display")}, "<'submenu'>"},
        {"GetProperty", {99, QStringLiteral("label")}, kInvalidId},
        {"GetProperty", {3, QStringLiteral("label")}, kInvalidProperty},
        {"GetProperty", {1, QStringLiteral("x-nothing")}, kInvalidProperty},
        // Hosts tell the root when they open and close the menu.
        {"Event", {0, QStringLiteral("opened"), nothing, 0u}, ""},
        {"Event", {0, QStringLiteral("closed"), nothing, 0u}, ""},
        {"Event", {2, QStringLiteral("hovered"), nothing, 0u}, ""},
        {"Event", {99, QStringLiteral("clicked"), nothing, 0u}, kInvalidId},
        {"EventGroup", {events({{0, QStringLiteral("opened"), QDBusVariant(0), 0}})}, "[]"},
        {"EventGroup",
         {events({{0, QStringLiteral("closed"), QDBusVariant(0), 0},
                  {99, QStringLiteral("hovered"), QDBusVariant(0), 0}})},
         "[99]"},
        // An error only when it knows none of the ids.
        {"EventGroup", {events({{99, QStringLiteral("clicked"), QDBusVariant(0), 0}})}, kInvalidId},
        {"EventGroup", {events({})}, kInvalidId},
        {"AboutToShow", {0}, "false"},
        {"AboutToShow", {99}, kInvalidId},
        {"AboutToShowGroup", {QVariant::fromValue(QList<int>{0, 4})}, "[], []"},
        {"AboutToShowGroup", {QVariant::fromValue(QList<int>{0, 99})}, "[], [99]"},
        {"AboutToShowGroup", {QVariant::fromValue(QList<int>{99})}, kInvalidId},
    };
    // Counted from 1 in the trace, so that a failure names its row in the table.
    int row = 0;
    for (const MenuCall& call : calls) {
        SCOPED_TRACE(::testing::Message() << "row " << ++row << ": " << call.method);
        QDBusMessage message =
            QDBusMessage::createMethodCall(item.service, menuPath, QStringLiteral("com.canonical.dbusmenu"),
                                           QString::fromLatin1(call.method));
        // Each QVariant's own type picks its D-Bus signature (int as i, QString as s, 0u as u), so
        // every row's values must carry the types the method's signature expects.
        message.setArguments(call.arguments);
        // Compared as std::string against the row's text, so a failure prints both strings whole.
        EXPECT_EQ(describe(watcher.bus().call(message, QDBus::Block, 5000)).toStdString(), call.answer);
    }
}

} // namespace
} // namespace drevan
