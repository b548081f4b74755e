#pragma once

#include "DrevanApp/Theme/AppearanceRules.h"

#include <QDBusConnection>
#include <QObject>

namespace drevan {

class PortalSettingsProxy;

// The desktop's appearance and accessibility settings, read from the settings portal
// (org.freedesktop.portal.Settings) without waiting on it, and kept current by its change signal. Until the
// portal answers, or where there is none, every setting is unknown.
class PortalSettings final : public QObject {
    Q_OBJECT
public:
    explicit PortalSettings(QDBusConnection bus, QObject* parent = nullptr);
    ~PortalSettings() override;

    // Sends the reads and subscribes to changes; answers arrive as `changed`.
    void start();

    const DesktopSettings& settings() const noexcept { return settings_; }

signals:
    void changed();

private:
    void store(const QString& group, const QString& key, const QVariant& value);

    QDBusConnection bus_;
    PortalSettingsProxy* proxy_ = nullptr;
    DesktopSettings settings_;
};

} // namespace drevan
