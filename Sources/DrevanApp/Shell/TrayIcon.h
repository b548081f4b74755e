#pragma once

#include "DrevanApp/Theme/AppearanceRules.h"

#include <QDBusConnection>
#include <QObject>
#include <QRect>
#include <QString>

#include <memory>
#include <optional>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace drevan {

class StatusNotifierItem;

// The app's tray item: a status-notifier item of its own (square faces: the glyph, or the minutes while
// counting; the full countdown as its label where the host shows labels), the accessible label as tooltip,
// a click that toggles the panel, and the menu "Open tarnwick", "Settings…", "Quit tarnwick". Where no
// status-notifier host is running when the app starts, Qt's tray icon stands in (an XEmbed tray, if the
// desktop has one) until a host appears. The faces are drawn again only when the minutes or the ink change.
class TrayIcon final : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(QObject* parent = nullptr);
    // `bus`: where the status-notifier item is published (the session bus in the app).
    explicit TrayIcon(QDBusConnection bus, QObject* parent = nullptr);
    ~TrayIcon() override;

    // The themed icon name of the glyph, installed beside the app icon.
    static QString symbolicIconName();

    void show();
    // `countdown`: "24:59" while a run is shown, none for the glyph; `ink`: how the faces are inked.
    void setTitle(const std::optional<QString>& countdown, const TrayInk& ink);
    void setToolTip(const QString& text);
    // No tooltip offered to the host while withheld (see StatusNotifierItem::setToolTipWithheld), nor shown by
    // the stand-in.
    void setToolTipWithheld(bool withheld);

    const std::optional<QString>& title() const noexcept { return title_; }
    QString toolTip() const { return toolTip_; }
    // Where the desktop shows the icon, when it says (status-notifier hosts do not).
    std::optional<QRect> geometry() const;
    // How often the faces were drawn.
    int imageBuilds() const noexcept { return imageBuilds_; }
    const StatusNotifierItem& item() const noexcept { return *item_; }

    QAction* openAction() const noexcept { return open_; }
    QAction* settingsAction() const noexcept { return settings_; }
    QAction* quitAction() const noexcept { return quit_; }

signals:
    // A click (or the host's Activate) on the item.
    void activated();
    void openRequested();
    void settingsRequested();
    void quitRequested();

private:
    void showStandIn();
    void updateStandIn();
    QString standInToolTip() const;

    std::unique_ptr<QMenu> menu_;
    StatusNotifierItem* item_;
    QSystemTrayIcon* standIn_ = nullptr;
    QAction* open_;
    QAction* settings_;
    QAction* quit_;
    std::optional<QString> title_;
    std::optional<QString> face_;
    TrayInk ink_;
    QString toolTip_ = QStringLiteral("tarnwick");
    bool toolTipWithheld_ = false;
    bool drawn_ = false;
    bool shown_ = false;
    int imageBuilds_ = 0;
};

} // namespace drevan
