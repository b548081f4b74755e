// The tray item's D-Bus side as a status-notifier host sees it, on the test's private session bus with the
// fake watcher: registration, the properties hosts read (icon, label, tooltip), the exported menu and the
// host's calls.

#include "FakeStatusNotifierWatcher.h"
#include "Linux/BusMonitor.h"
#include "Linux/EventLoopWait.h"

#include "DrevanApp/Platform/Linux/StatusNotifierAdaptors.h"
#include "DrevanApp/Platform/Linux/StatusNotifierItem.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <limits>
#include <utility>

namespace drevan {
namespace {

using testing::FakeStatusNotifierWatcher;
using testing::runUntil;

// The host's side: calls and property reads on the item's own name, from the watcher's connection.
class Host final {
public:
    // Keeps a reference to the bus, so the connection handed in (the watcher's) must outlive the
    // Host; `service` is the item's unique bus name that every call is addressed to.
    Host(QDBusConnection& bus, QString service) : bus_(bus), service_(std::move(service)) {}

    // Reads one property through org.freedesktop.DBus.Properties.Get; an error reply or a reply
    // with no arguments gives an invalid QVariant, so a test comparing it with an expected value
    // fails instead of crashing.
    QVariant property(const QString& path, const QString& interface, const QString& name) {
        QDBusMessage get = QDBusMessage::createMethodCall(
            service_, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << interface << name;
        const QDBusMessage reply = send(get);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        // Get returns its value wrapped in a D-Bus variant, which is unwrapped once here;
        // structured values such as IconPixmap stay as a QDBusArgument for qdbus_cast.
        return qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant();
    }
    // Shorthand for a property of the item object, at /StatusNotifierItem on the
    // org.kde.StatusNotifierItem interface.
    QVariant item(const char* name) {
        return property(QStringLiteral("/StatusNotifierItem"), QStringLiteral("org.kde.StatusNotifierItem"),
                        QString::fromLatin1(name));
    }
    // Returns the whole reply, so a test can check its type and error text; a failed call comes
    // back as a message of ErrorMessage type, not as an empty one.
    QDBusMessage call(const QString& path, const QString& interface, const QString& method,
                      const QVariantList& arguments) {
        QDBusMessage message = QDBusMessage::createMethodCall(service_, path, interface, method);
        message.setArguments(arguments);
        return send(message);
    }

private:
    // The item answers on this thread's event loop, so the host's call must not block it.
    QDBusMessage send(const QDBusMessage& message) {
        // Asynchronous with a 5000 ms timeout; a blocking call would stall the very event loop the
        // item needs in order to answer.
        QDBusPendingCall pending = bus_.asyncCall(message, 5000);
        // Turns this thread's event loop until the call has an answer, so the item's adaptor can
        // run and reply.
        runUntil([&] { return pending.isFinished(); });
        return pending.reply();
    }

    QDBusConnection& bus_;
    QString service_;
};

// Two commands, a separator (third field true), then Quit; the keys use dbusmenu's names. The
// tests below show item ids running 1 to 4 in this order: Event on id 4 triggers command 3 and id
// 1 triggers command 0, so the id is the command's index plus one.
const QList<StatusNotifierCommand> kMenu{{QStringLiteral("Open tarnwick"), {"Control", "0"}, false},
                                         {QStringLiteral("Settings\u2026"), {"Control", "comma"}, false},
                                         {QString(), {}, true},
                                         {QStringLiteral("Quit tarnwick"), {"Control", "q"}, false}};

TEST(StatusNotifierItemTest, AHostReadsTheIconLabelAndToolTipAndDrivesTheItem) {
    FakeStatusNotifierWatcher watcher;
    // The watcher is published before the item, so the item's registration is answered at once.
    ASSERT_TRUE(watcher.publish());
    StatusNotifierItem item(QDBusConnection::sessionBus(), QStringLiteral("tarnwick"));
    item.setMenu(kMenu);
    QImage face(22, 22, QImage::Format_ARGB32);
    // A half-transparent fill in non-premultiplied ARGB32, so the bytes the host reads keep 0x80
    // for alpha and the unscaled channels.
    face.fill(QColor(0x11, 0x22, 0x33, 0x80));
    item.setIcon(QStringLiteral("dev.tarnwick.app-symbolic"), {face});
    item.setToolTip(QStringLiteral("tarnwick"));
    ASSERT_TRUE(item.publish());
    ASSERT_TRUE(runUntil([&] { return item.isRegistered(); }));
    // One item registered: publish registers once, not once per property set.
    ASSERT_EQ(watcher.items.size(), 1u);
    EXPECT_EQ(watcher.items.front().service, item.serviceName());
    // The host speaks from the watcher's connection, as a real panel would from its own.
    Host host(watcher.bus(), item.serviceName());

    EXPECT_EQ(host.item("Id").toString(), QStringLiteral("tarnwick"));
    EXPECT_EQ(host.item("Status").toString(), QStringLiteral("Active"));
    EXPECT_EQ(host.item("IconName").toString(), QStringLiteral("dev.tarnwick.app-symbolic"));
    EXPECT_EQ(qvariant_cast<QDBusObjectPath>(host.item("Menu")).path(), QStringLiteral("/MenuBar"));
    const auto pixmaps = qdbus_cast<StatusNotifierPixmaps>(host.item("IconPixmap"));
    ASSERT_EQ(pixmaps.size(), 1);
    EXPECT_EQ(pixmaps[0].width, 22);
    EXPECT_EQ(pixmaps[0].height, 22);
    // ARGB, most significant byte first, as the protocol has it.
    ASSERT_EQ(pixmaps[0].bytes.size(), 22 * 22 * 4);
    EXPECT_EQ(quint8(pixmaps[0].bytes[0]), 0x80);
    EXPECT_EQ(quint8(pixmaps[0].bytes[1]), 0x11);
    EXPECT_EQ(quint8(pixmaps[0].bytes[3]), 0x33);
    EXPECT_EQ(qdbus_cast<StatusNotifierToolTip>(host.item("ToolTip")).title, QStringLiteral("tarnwick"));
    // No label has been set yet, so the label property reads empty.
    EXPECT_EQ(host.item("XAyatanaLabel").toString(), QString());

    // A countdown: the label and its guide, announced with their signal.
    QSignalSpy labelSignal(&watcher, &FakeStatusNotifierWatcher::labelChanged);
    // Routes the item's XAyatanaNewLabel signal to the watcher's recordLabel slot; the test then
    // waits on the watcher's labelChanged and reads its labels.
    watcher.bus().connect(item.serviceName(), QStringLiteral("/StatusNotifierItem"),
                          QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("XAyatanaNewLabel"),
                          &watcher, SLOT(recordLabel(QString, QString)));
    // The guide "00:00" comes with the label "24:59"; both must then read back as given.
    item.setLabel(QStringLiteral("24:59"), QStringLiteral("00:00"));
    ASSERT_TRUE(runUntil([&] { return labelSignal.count() == 1; }));
    EXPECT_EQ(watcher.labels.back(), QStringLiteral("24:59"));
    EXPECT_EQ(host.item("XAyatanaLabel").toString(), QStringLiteral("24:59"));
    EXPECT_EQ(host.item("XAyatanaLabelGuide").toString(), QStringLiteral("00:00"));

    // The host's clicks, with the pointer's place.
    QSignalSpy activated(&item, &StatusNotifierItem::activated);
    QSignalSpy contextMenu(&item, &StatusNotifierItem::contextMenuRequested);
    // Activate and ContextMenu get different points, so a swapped or shared position would show in
    // the checks below.
    host.call(QStringLiteral("/StatusNotifierItem"), QStringLiteral("org.kde.StatusNotifierItem"),
              QStringLiteral("Activate"), {300, 12});
    host.call(QStringLiteral("/StatusNotifierItem"), QStringLiteral("org.kde.StatusNotifierItem"),
              QStringLiteral("ContextMenu"), {301, 13});
    // Both calls are answered through the event loop, so the signals are waited for rather than
    // expected at once.
    ASSERT_TRUE(runUntil([&] { return activated.count() == 1 && contextMenu.count() == 1; }));
    EXPECT_EQ(activated.front().front().toPoint(), QPoint(300, 12));
    EXPECT_EQ(contextMenu.front().front().toPoint(), QPoint(301, 13));
}

// While the timer panel shows, the item offers no tooltip: its ToolTip and its Title (which hosts show where
// the tooltip is empty) read empty and hosts are told so; the tooltip changing meanwhile is told to no one,
// and the latest is offered, and told, once the panel closed.
TEST(StatusNotifierItemTest, AWithheldToolTipReadsEmptyAndTheLatestIsOfferedAfter) {
    // dbus-monitor sees every signal on the item's interface, even those no one subscribed to, so
    // the counts below are exact numbers of emissions.
    testing::BusMonitor signals_(QStringLiteral("type='signal',interface='org.kde.StatusNotifierItem'"));
    ASSERT_TRUE(runUntil([&] { return signals_.ready(); })) << "dbus-monitor did not start";
    // Counts lines such as "member=NewToolTip" in the monitor's output; the trailing newline keeps
    // "NewTitle" from matching a longer member name.
    const auto announced = [&](const char* member) {
        return int(signals_.output().count(QByteArray("member=") + member + '\n'));
    };
    FakeStatusNotifierWatcher watcher;
    ASSERT_TRUE(watcher.publish());
    StatusNotifierItem item(QDBusConnection::sessionBus(), QStringLiteral("tarnwick"));
    item.setToolTip(QStringLiteral("tarnwick, 24:58 remaining"));
    ASSERT_TRUE(item.publish());
    ASSERT_TRUE(runUntil([&] { return item.isRegistered(); }));
    Host host(watcher.bus(), item.serviceName());
    const auto toolTip = [&] { return qdbus_cast<StatusNotifierToolTip>(host.item("ToolTip")).title; };
    EXPECT_EQ(toolTip(), QStringLiteral("tarnwick, 24:58 remaining"));
    // Title reads the item's name, not the tooltip's text.
    EXPECT_EQ(host.item("Title").toString(), QStringLiteral("tarnwick"));

    // Withholding emits exactly one NewToolTip and one NewTitle; the final counts of 3 and 2
    // depend on this.
    item.setToolTipWithheld(true);
    ASSERT_TRUE(runUntil([&] { return announced("NewToolTip") == 1 && announced("NewTitle") == 1; }));
    EXPECT_EQ(toolTip(), QString());
    EXPECT_EQ(host.item("Title").toString(), QString());
    // A second withhold while withheld must emit nothing, and neither must the two tooltip changes
    // that follow.
    item.setToolTipWithheld(true);
    item.setToolTip(QStringLiteral("tarnwick, 24:57 remaining"));
    item.setToolTip(QStringLiteral("tarnwick, 24:56 remaining"));
    EXPECT_EQ(toolTip(), QString());
    // The item keeps the latest tooltip while hosts read empty.
    EXPECT_EQ(item.toolTipTitle(), QStringLiteral("tarnwick, 24:56 remaining"));

    // Releasing emits one of each again, taking the counts to 2 and 2, and offers "24:56", the
    // last one set.
    item.setToolTipWithheld(false);
    ASSERT_TRUE(runUntil([&] { return announced("NewToolTip") >= 2 && announced("NewTitle") >= 2; }));
    EXPECT_EQ(toolTip(), QStringLiteral("tarnwick, 24:56 remaining"));
    EXPECT_EQ(host.item("Title").toString(), QStringLiteral("tarnwick"));
    // Once offered again, each change is told as it comes.
    item.setToolTip(QStringLiteral("tarnwick, 24:55 remaining"));
    // A change after release emits NewToolTip only; the title is unchanged, so NewTitle stays at
    // 2.
    ASSERT_TRUE(runUntil([&] { return announced("NewToolTip") >= 3; }));
    EXPECT_EQ(toolTip(), QStringLiteral("tarnwick, 24:55 remaining"));
    // Nothing more than one signal each way: none for the changes made while withheld, nor for the
    // second withholding.
    EXPECT_EQ(announced("NewToolTip"), 3);
    EXPECT_EQ(announced("NewTitle"), 2);
}

TEST(StatusNotifierItemTest, TheExportedMenuListsTheCommandsAndRunsTheClickedOne) {
    FakeStatusNotifierWatcher watcher;
    ASSERT_TRUE(watcher.publish());
    StatusNotifierItem item(QDBusConnection::sessionBus(), QStringLiteral("tarnwick"));
    item.setMenu(kMenu);
    ASSERT_TRUE(item.publish());
    Host host(watcher.bus(), item.serviceName());
    const QString menu = QStringLiteral("com.canonical.dbusmenu");

    // GetLayout from the root (id 0) at depth -1 (all levels) with no property filter; the reply
    // is the revision and then the layout, hence two arguments with the layout second.
    const QDBusMessage layoutReply =
        host.call(QStringLiteral("/MenuBar"), menu, QStringLiteral("GetLayout"), {0, -1, QStringList()});
    ASSERT_EQ(layoutReply.type(), QDBusMessage::ReplyMessage) << layoutReply.errorMessage().toStdString();
    ASSERT_EQ(layoutReply.arguments().size(), 2);
    const auto layout = qdbus_cast<DBusMenuLayout>(layoutReply.arguments().at(1));
    // The separator counts as a child, so four.
    ASSERT_EQ(layout.children.size(), 4);
    EXPECT_EQ(layout.properties.value(QStringLiteral("children-display")).toString(),
              QStringLiteral("submenu"));
    EXPECT_EQ(layout.children[0].properties.value(QStringLiteral("label")).toString(),
              QStringLiteral("Open tarnwick"));
    EXPECT_EQ(layout.children[1].properties.value(QStringLiteral("label")).toString(),
              QStringLiteral("Settings\u2026"));
    EXPECT_EQ(layout.children[2].properties.value(QStringLiteral("type")).toString(),
              QStringLiteral("separator"));
    EXPECT_EQ(layout.children[3].properties.value(QStringLiteral("label")).toString(),
              QStringLiteral("Quit tarnwick"));
    // A shortcut is a list of key combinations, each a list of key names; here one combination.
    EXPECT_EQ(qdbus_cast<DBusMenuShortcut>(layout.children[3].properties.value(QStringLiteral("shortcut"))),
              (DBusMenuShortcut{{QStringLiteral("Control"), QStringLiteral("q")}}));

    QSignalSpy triggered(&item, &StatusNotifierItem::commandTriggered);
    // Event takes the item id, the event kind, a variant of data and a timestamp.
    const auto event = [&](int id, const QString& kind) {
        return host.call(QStringLiteral("/MenuBar"), menu, QStringLiteral("Event"),
                         {id, kind, QVariant::fromValue(QDBusVariant(0)), 0u});
    };
    // Of these four only id 4 (Quit, command 3) may trigger: a hover is not a click, id 3 is the
    // separator and id 99 names no item.
    event(2, QStringLiteral("hovered"));
    event(3, QStringLiteral("clicked")); // the separator
    event(4, QStringLiteral("clicked"));
    event(99, QStringLiteral("clicked"));
    ASSERT_TRUE(runUntil([&] { return triggered.count() >= 1; }));
    // Lets any further, wrongly sent trigger arrive before the count is checked.
    QCoreApplication::processEvents();
    ASSERT_EQ(triggered.count(), 1);
    EXPECT_EQ(triggered.front().front().toInt(), 3);

    // Xfce's tray and waybar send their clicks in groups, and do not fall back to Event when that fails.
    triggered.clear();
    // One hover, one click on id 1 (command 0) and one click on an id that does not exist.
    const DBusMenuEvents group{{2, QStringLiteral("hovered"), QDBusVariant(0), 1825200},
                               {1, QStringLiteral("clicked"), QDBusVariant(0), 1825201},
                               {99, QStringLiteral("clicked"), QDBusVariant(0), 1825202}};
    const QDBusMessage groupReply = host.call(QStringLiteral("/MenuBar"), menu, QStringLiteral("EventGroup"),
                                              {QVariant::fromValue(group)});
    ASSERT_EQ(groupReply.type(), QDBusMessage::ReplyMessage) << groupReply.errorMessage().toStdString();
    // EventGroup replies with the ids it could not find, here 99 alone, and still runs the valid
    // click.
    EXPECT_EQ(qdbus_cast<QList<int>>(groupReply.arguments().value(0)), QList<int>{99});
    ASSERT_TRUE(runUntil([&] { return triggered.count() >= 1; }));
    QCoreApplication::processEvents();
    ASSERT_EQ(triggered.count(), 1);
    EXPECT_EQ(triggered.front().front().toInt(), 0);
}

// A host may send any depth: every negative one asks for all levels, as -1 does, the least int included.
TEST(StatusNotifierItemTest, TheMenuAnswersEveryDepthAHostMaySend) {
    FakeStatusNotifierWatcher watcher;
    ASSERT_TRUE(watcher.publish());
    StatusNotifierItem item(QDBusConnection::sessionBus(), QStringLiteral("tarnwick"));
    item.setMenu(kMenu);
    ASSERT_TRUE(item.publish());
    Host host(watcher.bus(), item.serviceName());
    // The table pairs each depth with the number of children expected: 0 returns the root alone,
    // and every other depth, negative or positive up to the largest int, returns all four.
    constexpr int least = std::numeric_limits<int>::min();
    constexpr int most = std::numeric_limits<int>::max();
    const std::pair<int, qsizetype> depths[] = {{least, 4}, {least + 1, 4}, {-2, 4}, {-1, 4},
                                                {0, 0},     {1, 4},         {2, 4},  {most, 4}};
    for (const auto& [depth, children] : depths) {
        // Names the depth in any failure inside this pass of the loop.
        SCOPED_TRACE(::testing::Message() << "depth " << depth);
        const QDBusMessage reply =
            host.call(QStringLiteral("/MenuBar"), QStringLiteral("com.canonical.dbusmenu"),
                      QStringLiteral("GetLayout"), {0, depth, QStringList()});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        const auto layout = qdbus_cast<DBusMenuLayout>(reply.arguments().at(1));
        ASSERT_EQ(layout.children.size(), children);
        // The menu is one level deep, so no child may carry children at any depth.
        for (const DBusMenuLayout& child : layout.children)
            EXPECT_TRUE(child.children.isEmpty());
    }
}

TEST(StatusNotifierItemTest, RegistersWithAWatcherThatStartsLater) {
    StatusNotifierItem item(QDBusConnection::sessionBus(), QStringLiteral("tarnwick"));
    QSignalSpy answered(&item, &StatusNotifierItem::registrationAnswered);
    // Published with no watcher on the bus: registration is answered once, with false, and the
    // item stays unregistered.
    ASSERT_TRUE(item.publish());
    ASSERT_TRUE(runUntil([&] { return answered.count() == 1; }));
    EXPECT_FALSE(answered.front().front().toBool());
    EXPECT_FALSE(item.isRegistered());

    // The panel starts after the app, as at login.
    FakeStatusNotifierWatcher watcher;
    // The item registers once the watcher appears, with no further call from the test.
    ASSERT_TRUE(watcher.publish());
    ASSERT_TRUE(runUntil([&] { return item.isRegistered(); }));
    ASSERT_EQ(watcher.items.size(), 1u);
    EXPECT_EQ(watcher.items.front().service, item.serviceName());
}

} // namespace
} // namespace drevan
