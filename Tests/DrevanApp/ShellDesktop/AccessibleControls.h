#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>
#include <set>
#include <utility>

namespace drevan::testing {

// An app's controls as a screen reader reaches them (with FakeAccessibilityRegistry on the bus): the app
// announces each control it shows, and a control still showing is found by its accessible name, with its
// place on the screen. Popups are no children of the application's accessible, so the announcements are
// the way to the tray panel's controls.
class AccessibleControls final : public QObject {
    Q_OBJECT
public:
    AccessibleControls()
        : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                             QStringLiteral("accessible-controls"))) {
        bus_.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                     QStringLiteral("StateChanged"), this, SLOT(stateChanged(QDBusMessage)));
    }
    ~AccessibleControls() override {
        QDBusConnection::disconnectFromBus(QStringLiteral("accessible-controls"));
    }

    // The screen rectangle of a showing control called `name`, if there is one.
    std::optional<QRect> find(const QString& name) {
        for (const auto& [service, path] : shown_) {
            if (!showing(service, path) || this->name(service, path) != name)
                continue;
            QDBusMessage extents = call(service, path, QStringLiteral("org.a11y.atspi.Component"),
                                        QStringLiteral("GetExtents"), {QVariant::fromValue(uint(0))});
            if (extents.type() != QDBusMessage::ReplyMessage || extents.arguments().isEmpty())
                continue;
            const auto argument = qvariant_cast<QDBusArgument>(extents.arguments().constFirst());
            int x = 0, y = 0, w = 0, h = 0;
            argument.beginStructure();
            argument >> x >> y >> w >> h;
            argument.endStructure();
            return QRect(x, y, w, h);
        }
        return std::nullopt;
    }

    // Runs the accessibility action called `action` ("Press", "Toggle", "SetFocus"...) of the showing
    // control called `name`, as a screen reader does; false when there is no such control or action.
    bool act(const QString& name, const QString& action) {
        const auto object = showingObject(name);
        if (!object)
            return false;
        const auto& [service, path] = *object;
        const QString actions = QStringLiteral("org.a11y.atspi.Action");
        const QDBusMessage count = call(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                        QStringLiteral("Get"), {actions, QStringLiteral("NActions")});
        if (count.type() != QDBusMessage::ReplyMessage || count.arguments().isEmpty())
            return false;
        const int n = qvariant_cast<QDBusVariant>(count.arguments().constFirst()).variant().toInt();
        for (int i = 0; i < n; ++i) {
            const QDBusMessage actionName = call(service, path, actions, QStringLiteral("GetName"), {i});
            if (actionName.type() != QDBusMessage::ReplyMessage || actionName.arguments().isEmpty() ||
                actionName.arguments().constFirst().toString() != action)
                continue;
            const QDBusMessage done = call(service, path, actions, QStringLiteral("DoAction"), {i});
            return done.type() == QDBusMessage::ReplyMessage && !done.arguments().isEmpty() &&
                   done.arguments().constFirst().toBool();
        }
        return false;
    }

    // The names of the accessibility actions the showing control called `name` answers.
    QStringList actions(const QString& name) {
        QStringList names;
        const auto object = showingObject(name);
        if (!object)
            return names;
        const auto& [service, path] = *object;
        const QDBusMessage count =
            call(service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                 {QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("NActions")});
        if (count.type() != QDBusMessage::ReplyMessage || count.arguments().isEmpty())
            return names;
        const int n = qvariant_cast<QDBusVariant>(count.arguments().constFirst()).variant().toInt();
        for (int i = 0; i < n; ++i) {
            const QDBusMessage actionName =
                call(service, path, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("GetName"), {i});
            if (actionName.type() == QDBusMessage::ReplyMessage && !actionName.arguments().isEmpty())
                names.append(actionName.arguments().constFirst().toString());
        }
        return names;
    }

    // Whether the showing control called `name` is in the given AT-SPI state (checked 4, focused 12,
    // selected 23...); none when there is no such control.
    std::optional<bool> inState(const QString& name, int state) {
        const auto object = showingObject(name);
        if (!object)
            return std::nullopt;
        const QList<uint> words = stateWords(object->first, object->second);
        const int word = state / 32;
        return words.size() > word && (words.at(word) & (1u << (state % 32))) != 0;
    }

    static constexpr int checked = 4;
    static constexpr int focused = 12;
    static constexpr int selected = 23;

private slots:
    void stateChanged(const QDBusMessage& message) {
        const QVariantList arguments = message.arguments();
        if (arguments.size() >= 2 && arguments.at(0).toString() == QLatin1String("showing") &&
            arguments.at(1).toInt() == 1)
            shown_.emplace(message.service(), message.path());
    }

private:
    QDBusMessage call(const QString& service, const QString& path, const QString& interface,
                      const QString& member, const QVariantList& arguments = {}) {
        QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, member);
        message.setArguments(arguments);
        return bus_.call(message, QDBus::Block, 5000);
    }

    QString name(const QString& service, const QString& path) {
        const QDBusMessage reply =
            call(service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                 {QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("Name")});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toString();
    }

    QList<uint> stateWords(const QString& service, const QString& path) {
        const QDBusMessage reply =
            call(service, path, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetState"));
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        const QVariant value = reply.arguments().constFirst();
        QList<uint> words;
        if (value.canConvert<QDBusArgument>())
            qvariant_cast<QDBusArgument>(value) >> words;
        else
            words = value.value<QList<uint>>();
        return words;
    }

    // The showing state: bit 25 of the state set's first word.
    bool showing(const QString& service, const QString& path) {
        const QList<uint> words = stateWords(service, path);
        return !words.isEmpty() && (words.constFirst() & (1u << 25)) != 0;
    }

    // A showing control called `name`; a text label of the same name is no control.
    std::optional<std::pair<QString, QString>> showingObject(const QString& name) {
        for (const auto& object : shown_)
            if (showing(object.first, object.second) && this->name(object.first, object.second) == name &&
                role(object.first, object.second) != kLabelRole)
                return object;
        return std::nullopt;
    }

    static constexpr uint kLabelRole = 29;

    uint role(const QString& service, const QString& path) {
        const QDBusMessage reply =
            call(service, path, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetRole"));
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return 0;
        return reply.arguments().constFirst().toUInt();
    }

    QDBusConnection bus_;
    std::set<std::pair<QString, QString>> shown_;
};

} // namespace drevan::testing
