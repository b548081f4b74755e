// What the app takes for granted of Qt's own AT-SPI bridge (QtAtSpiBridge.h), checked against the Qt in use
// on a real accessibility bus: this process is the Qt app, on the test's display, its bridge on; a second
// connection to the bus looks at it as a screen reader does. A Qt that names its connection otherwise, puts
// its elements at other paths or tells activation for other roles fails here.

#include "AccessibilityBus.h"
#include "DesktopSession.h"
#include "EventLoopWait.h"

#include "DrevanApp/Platform/Linux/QtAtSpiBridge.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace drevan {
namespace {

using testing::AccessibilityBus;
using testing::runUntil;

// The signals the bridge sends, as a screen reader receives them: sender, path, and the event's first two
// arguments (a state's name and whether it is on); a window's activation or deactivation.
class BridgeSignals final : public QObject {
    Q_OBJECT
public:
    explicit BridgeSignals(QDBusConnection bus) : bus_(bus) {
        // A window told as activated while it is not the active one is told as deactivated.
        for (const char* change : {"Activate", "Deactivate"})
            bus_.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Window"),
                         QString::fromLatin1(change), this, SLOT(activated(QDBusMessage)));
        bus_.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                     QStringLiteral("StateChanged"), this, SLOT(stateChanged(QDBusMessage)));
    }

    struct Received final {
        QString service;
        QString path;
        QString detail;
        int on = 0;
    };
    std::vector<Received> activations;
    std::vector<Received> stateChanges;

private slots:
    void activated(const QDBusMessage& message) {
        activations.push_back({message.service(), message.path(), QString(), 0});
    }
    void stateChanged(const QDBusMessage& message) {
        const QVariantList arguments = message.arguments();
        if (arguments.size() >= 2)
            stateChanges.push_back(
                {message.service(), message.path(), arguments.at(0).toString(), arguments.at(1).toInt()});
    }

private:
    QDBusConnection bus_;
};

class QtAtSpiBridgeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        bus = new AccessibilityBus;
        busFailure = bus->start(QProcessEnvironment::systemEnvironment());
    }
    static void TearDownTestSuite() {
        QDBusConnection::disconnectFromBus(QStringLiteral("bridge-probe"));
        delete bus;
        bus = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(busFailure.isEmpty()) << busFailure.toStdString();
        ASSERT_TRUE(runUntil(
            [] { return QAccessible::isActive() && QtAtSpiBridge::connection().isConnected(); }, 30000))
            << "Qt's bridge never connected to the accessibility bus as \"a11y\"";
        probe = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(AccessibilityBus::address(), QStringLiteral("bridge-probe")));
        ASSERT_TRUE(probe->isConnected());
        service = QtAtSpiBridge::connection().baseService();
    }

    // Calls `member` of the app's object at `path` as a screen reader does, letting this process answer.
    std::optional<QDBusMessage> call(const QString& path, const QString& interface, const QString& member,
                                     const QVariantList& arguments = {}) {
        QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, member);
        message.setArguments(arguments);
        QDBusPendingCallWatcher watcher(probe->asyncCall(message, 5000));
        if (!runUntil([&] { return watcher.isFinished(); }))
            return std::nullopt;
        return watcher.reply();
    }
    // The AT-SPI name of the app's object at `path`.
    QString nameAt(const QString& path) {
        const std::optional<QDBusMessage> reply =
            call(path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                 {QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("Name")});
        if (!reply || reply->type() != QDBusMessage::ReplyMessage || reply->arguments().isEmpty())
            return QStringLiteral("(no answer)");
        return qvariant_cast<QDBusVariant>(reply->arguments().constFirst()).variant().toString();
    }
    // Asks the registry to have apps send `events` ("window:", "object:"), as a screen reader does.
    void listenFor(const QString& events) {
        QDBusMessage registration = QDBusMessage::createMethodCall(
            QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/registry"),
            QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("RegisterEvent"));
        registration << events;
        probe->call(registration, QDBus::Block, 5000);
    }

    static AccessibilityBus* bus;
    static QString busFailure;
    std::unique_ptr<QDBusConnection> probe;
    QString service;
};

AccessibilityBus* QtAtSpiBridgeTest::bus = nullptr;
QString QtAtSpiBridgeTest::busFailure;

TEST_F(QtAtSpiBridgeTest, EveryElementAnswersAtItsPathOnQtsConnection) {
    QWidget window;
    window.setAccessibleName(QStringLiteral("Probe window"));
    auto* button = new QPushButton(QStringLiteral("Probe button"), &window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_EQ(nameAt(QtAtSpiBridge::path(QAccessible::queryAccessibleInterface(button))).toStdString(),
              "Probe button");
    EXPECT_EQ(nameAt(QtAtSpiBridge::path(QAccessible::queryAccessibleInterface(&window))).toStdString(),
              "Probe window");
    const std::optional<QDBusMessage> role = call(
        QtAtSpiBridge::rootPath(), QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetRole"));
    ASSERT_TRUE(role && role->type() == QDBusMessage::ReplyMessage && !role->arguments().isEmpty());
    EXPECT_EQ(role->arguments().constFirst().toUInt(), 75u) << "the root is no application";

    // Qt's own events for an element come from that connection, for that path.
    BridgeSignals heard(*probe);
    listenFor(QStringLiteral("object:"));
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(button);
    const QString path = QtAtSpiBridge::path(element);
    ASSERT_TRUE(runUntil([&] {
        QAccessibleEvent focus(button, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
        for (const auto& change : heard.stateChanges)
            if (change.detail == QLatin1String("focused") && change.on == 1)
                return true;
        return false;
    })) << "Qt told no focus";
    for (const auto& change : heard.stateChanges)
        if (change.detail == QLatin1String("focused") && change.on == 1) {
            EXPECT_EQ(change.service.toStdString(), service.toStdString());
            EXPECT_EQ(change.path.toStdString(), path.toStdString());
        }

    // A state relayed for the element is heard as Qt's own are.
    relayStateChangeToAtSpi(element, "expanded", true);
    ASSERT_TRUE(runUntil([&] {
        for (const auto& change : heard.stateChanges)
            if (change.detail == QLatin1String("expanded"))
                return true;
        return false;
    })) << "the relayed state never arrived";
    for (const auto& change : heard.stateChanges)
        if (change.detail == QLatin1String("expanded")) {
            EXPECT_EQ(change.service.toStdString(), service.toStdString());
            EXPECT_EQ(change.path.toStdString(), path.toStdString());
            EXPECT_EQ(change.on, 1);
        }
}

QWidget* windowElement = nullptr;
QWidget* paneElement = nullptr;

QAccessibleInterface* probeFactory(const QString&, QObject* object) {
    if (object && object == windowElement)
        return new QAccessibleWidget(windowElement, activatedWindowRole);
    if (object && object == paneElement)
        return new QAccessibleWidget(paneElement, QAccessible::Pane);
    return nullptr;
}

TEST_F(QtAtSpiBridgeTest, ActivationIsToldForTheWindowRoleOnly) {
    QWidget window;
    QWidget pane;
    windowElement = &window;
    paneElement = &pane;
    QAccessible::installFactory(&probeFactory);
    const QString windowPath = QtAtSpiBridge::path(QAccessible::queryAccessibleInterface(&window));
    const QString panePath = QtAtSpiBridge::path(QAccessible::queryAccessibleInterface(&pane));

    BridgeSignals heard(*probe);
    listenFor(QStringLiteral("window:"));
    // Each one's activation is told in turn until Qt, which learns of the listener in its own time, tells
    // the window's; anything it told of the pane came before that.
    const bool told = runUntil([&] {
        for (QWidget* element : {&pane, &window}) {
            QAccessible::State active;
            active.active = true;
            QAccessibleStateChangeEvent activation(element, active);
            QAccessible::updateAccessibility(&activation);
        }
        for (const auto& activation : heard.activations)
            if (activation.path == windowPath)
                return true;
        return false;
    });
    QAccessible::removeFactory(&probeFactory);
    windowElement = paneElement = nullptr;
    ASSERT_TRUE(told) << "Qt told no activation of an element in the role Window";
    for (const auto& activation : heard.activations) {
        EXPECT_EQ(activation.service.toStdString(), service.toStdString());
        EXPECT_NE(activation.path.toStdString(), panePath.toStdString())
            << "Qt told the activation of a pane";
    }
}

} // namespace
} // namespace drevan

#include "QtAtSpiBridgeTest.moc"
