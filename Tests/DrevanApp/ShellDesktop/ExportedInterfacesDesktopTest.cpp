// The built DrevanApp's tray item and menu objects as a tray host finds them by introspection: every method
// and signal of the interfaces they claim (org.kde.StatusNotifierItem and com.canonical.dbusmenu version 3)
// is there with its signature. A host that finds a member missing gets UnknownMethod and the menu does
// nothing, so the table is the interfaces' published definitions, not what the adaptors happen to declare.

#include "DesktopApp.h"

#include <QDBusObjectPath>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>
#include <ostream>

namespace drevan {
namespace {

// One member as introspection shows it: for a method, the signatures of its input and output arguments;
// for a signal, those of its arguments (as `out`); for a property, its type (as `out`).
struct Member final {
    QString kind;
    QString in;
    QString out;
    bool operator==(const Member&) const = default;
};

void PrintTo(const Member& member, std::ostream* out) {
    *out << member.kind.toStdString() << " in \"" << member.in.toStdString() << "\" out \""
         << member.out.toStdString() << "\"";
}

// The members of `interface` in an Introspect answer, by name.
std::map<QString, Member> membersOf(const QString& xml, const QString& interface) {
    std::map<QString, Member> members;
    QXmlStreamReader reader(xml);
    bool inside = false;
    QString current;
    while (!reader.atEnd()) {
        reader.readNext();
        const QString element = reader.name().toString();
        const auto attribute = [&reader](const char* name) {
            return reader.attributes().value(QLatin1String(name)).toString();
        };
        if (reader.isStartElement() && element == QLatin1String("interface")) {
            inside = attribute("name") == interface;
        } else if (reader.isEndElement() && element == QLatin1String("interface")) {
            inside = false;
        } else if (inside && reader.isStartElement() &&
                   (element == QLatin1String("method") || element == QLatin1String("signal"))) {
            current = attribute("name");
            members[current] = {element, {}, {}};
        } else if (inside && reader.isStartElement() && element == QLatin1String("property")) {
            members[attribute("name")] = {element, {}, attribute("type")};
        } else if (inside && reader.isStartElement() && element == QLatin1String("arg")) {
            Member& member = members[current];
            if (attribute("direction") == QLatin1String("in"))
                member.in += attribute("type");
            else
                member.out += attribute("type");
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return members;
}

struct Expected final {
    const char* name;
    Member member;
};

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
        const QDBusMessage reply =
            watcher.bus().call(QDBusMessage::createMethodCall(
                                   service, path, QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                   QStringLiteral("Introspect")),
                               QDBus::Block, 5000);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return reply.arguments().value(0).toString();
    }
};

TEST_F(ExportedInterfacesTest, TheItemAndItsMenuExportEveryMemberOfTheirInterfaces) {
    launch();
    ASSERT_TRUE(waitForTrayItem()) << "the tray item never registered";
    const auto& item = watcher.items.front();
    const QString menuPath = qvariant_cast<QDBusObjectPath>(itemProperty("Menu")).path();
    ASSERT_FALSE(menuPath.isEmpty());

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
    get << QStringLiteral("com.canonical.dbusmenu") << QStringLiteral("Version");
    const QDBusMessage version = watcher.bus().call(get, QDBus::Block, 5000);
    ASSERT_EQ(version.type(), QDBusMessage::ReplyMessage) << version.errorMessage().toStdString();
    EXPECT_EQ(qvariant_cast<QDBusVariant>(version.arguments().constFirst()).variant().toUInt(), 3u);
}

} // namespace
} // namespace drevan
