#pragma once

#include <QColor>
#include <QObject>
#include <QRect>
#include <QString>

#include <memory>
#include <optional>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace drevan {

// The app's tray item (StatusNotifierItem, or XEmbed where that is what the desktop has): the glyph or the
// countdown beside it, the accessible label as tooltip, a click that toggles the panel and a context menu
// with "Open tarnwick", "Settings…" and "Quit tarnwick". The image is rebuilt only when the countdown
// text or the ink changes.
class TrayIcon final : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(QObject* parent = nullptr);
    ~TrayIcon() override;

    // Whether the desktop shows tray items at all; without one every launch opens a window anyway.
    static bool desktopHasTray();

    void show();
    void setTitle(const std::optional<QString>& countdown, const QColor& ink);
    void setToolTip(const QString& text);

    const std::optional<QString>& title() const noexcept { return title_; }
    QString toolTip() const;
    // Where the desktop shows the icon, when it says.
    std::optional<QRect> geometry() const;
    // How often the image was drawn (it is drawn on a change of text or ink only).
    int imageBuilds() const noexcept { return imageBuilds_; }

    QAction* openAction() const noexcept { return open_; }
    QAction* settingsAction() const noexcept { return settings_; }
    QAction* quitAction() const noexcept { return quit_; }

signals:
    // A click (or the desktop's Activate) on the item.
    void activated();
    void openRequested();
    void settingsRequested();
    void quitRequested();

private:
    std::unique_ptr<QMenu> menu_;
    QSystemTrayIcon* icon_;
    QAction* open_;
    QAction* settings_;
    QAction* quit_;
    std::optional<QString> title_;
    QColor ink_;
    bool drawn_ = false;
    int imageBuilds_ = 0;
};

} // namespace drevan
