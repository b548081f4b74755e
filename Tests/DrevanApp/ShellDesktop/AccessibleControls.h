#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QObject>
#include <QRect>
#include <QString>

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

    // The showing state: bit 25 of the state set's first word.
    bool showing(const QString& service, const QString& path) {
        const QDBusMessage reply =
            call(service, path, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetState"));
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return false;
        const QVariant value = reply.arguments().constFirst();
        QList<uint> words;
        if (value.canConvert<QDBusArgument>())
            qvariant_cast<QDBusArgument>(value) >> words;
        else
            words = value.value<QList<uint>>();
        return !words.isEmpty() && (words.constFirst() & (1u << 25)) != 0;
    }

    QDBusConnection bus_;
    std::set<std::pair<QString, QString>> shown_;
};

} // namespace drevan::testing
