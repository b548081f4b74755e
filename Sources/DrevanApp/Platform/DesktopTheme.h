#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace drevan {

// The name of the desktop's widget theme (such as "Adwaita" or "Adwaita-dark"), which tells light from dark
// on desktops whose settings portal does not say. None where the desktop does not say.
class DesktopTheme : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~DesktopTheme() override = default;

    virtual std::optional<QString> themeName() = 0;

signals:
    // The desktop announced another theme name.
    void changed();
};

} // namespace drevan
