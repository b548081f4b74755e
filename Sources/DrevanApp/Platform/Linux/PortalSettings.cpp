/*
 * Fills a DesktopSettings from the desktop's settings portal. start makes a proxy for the portal's
 * SettingChanged signal and sends one asynchronous Read for each of the four watched keys. Both
 * the read replies and the change signals go through store. store unwraps the value, puts it in
 * the one field its group and key name, and emits changed only when the settings differ. Keys
 * outside those four are ignored.
 */
#include "DrevanApp/Platform/Linux/PortalSettings.h"

#include "DrevanApp/Platform/Linux/PortalSettingsProxy.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace drevan {

namespace {

const QString kService = QString::fromLatin1(PortalSettingsProxy::kService);
const QString kPath = QString::fromLatin1(PortalSettingsProxy::kPath);
const QString kInterface = QString::fromLatin1(PortalSettingsProxy::kInterface);
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kInterfaceSettings = QStringLiteral("org.gnome.desktop.interface");
const QString kAccessibilitySettings = QStringLiteral("org.gnome.desktop.a11y.interface");

// The portal's Read wraps the value in one variant more than its signature says; take off every layer.
QVariant unwrap(QVariant value) {
    // The depth of wrapping is not fixed, so this loops: a number wrapped in two variants comes
    // out after two passes.
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

std::optional<std::uint32_t> asUnsigned(const QVariant& value) {
    bool ok = false;
    // A value that will not convert, such as an empty variant, gives nullopt, so the setting goes
    // back to unknown.
    const uint number = value.toUInt(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

std::optional<bool> asBool(const QVariant& value) {
    // Only a real bool counts; a number such as 1 is not converted and gives nullopt.
    if (value.metaType() != QMetaType::fromType<bool>())
        return std::nullopt;
    return value.toBool();
}

} // namespace

PortalSettings::PortalSettings(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus)) {}

PortalSettings::~PortalSettings() = default;

void PortalSettings::start() {
    // A second call returns here because proxy_ is already set; with no connected bus, every
    // setting stays unknown.
    if (!bus_.isConnected() || proxy_)
        return;
    // QtDBus finds the signal's parameter types by name; the variant type has none until registered.
    qRegisterMetaType<QDBusVariant>();
    proxy_ = new PortalSettingsProxy(bus_, this);
    connect(proxy_, &PortalSettingsProxy::SettingChanged, this,
            [this](const QString& group, const QString& key, const QDBusVariant& value) {
                store(group, key, value.variant());
            });
    const std::pair<QString, QString> keys[] = {{kAppearance, QStringLiteral("color-scheme")},
                                                {kAppearance, QStringLiteral("contrast")},
                                                {kInterfaceSettings, QStringLiteral("enable-animations")},
                                                {kAccessibilitySettings, QStringLiteral("high-contrast")}};
    for (const auto& [group, key] : keys) {
        QDBusMessage read =
            QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
        read << group << key;
        // The watcher is parented to this, so it goes with the object if no reply ever comes. The
        // finished handler frees it sooner.
        auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(read), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, group = group, key = key](QDBusPendingCallWatcher* call) {
                    const QDBusPendingReply<QDBusVariant> reply = *call;
                    // An error reply, for example where there is no portal, leaves the setting as
                    // it was.
                    if (!reply.isError())
                        store(group, key, reply.argumentAt<0>().variant());
                    call->deleteLater();
                });
    }
}

void PortalSettings::store(const QString& group, const QString& key, const QVariant& raw) {
    const QVariant value = unwrap(raw);
    // Working on a copy lets the comparison below tell whether anything changed.
    DesktopSettings next = settings_;
    if (group == kAppearance && key == QLatin1String("color-scheme"))
        next.colorScheme = asUnsigned(value);
    else if (group == kAppearance && key == QLatin1String("contrast"))
        next.contrast = asUnsigned(value);
    else if (group == kInterfaceSettings && key == QLatin1String("enable-animations"))
        next.enableAnimations = asBool(value);
    else if (group == kAccessibilitySettings && key == QLatin1String("high-contrast"))
        next.highContrast = asBool(value);
    else
        return;
    // The same value arriving twice, from a read and then from a signal, emits changed only once.
    if (next == settings_)
        return;
    settings_ = next;
    emit changed();
}

} // namespace drevan
