#pragma once

#include <QDBusConnection>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <memory>

class QDBusServiceWatcher;

namespace drevan {

class StatusNotifierItemAdaptor;
class DBusMenuAdaptor;

// One line of the item's menu: a command with its label and shortcut keys as the menu protocol names them
// ({"Control", "0"}), or a separator.
struct StatusNotifierCommand final {
    QString label;
    QStringList shortcut;
    bool separator = false;
};

// The app's status-notifier item (org.kde.StatusNotifierItem) with its com.canonical.dbusmenu menu, written
// over D-Bus rather than through QSystemTrayIcon so that it can publish a text label beside the icon, which
// hosts built on the indicator protocol show (XAyatanaLabel). It registers with the desktop's watcher as
// soon as it is published and again whenever a watcher appears, and never waits for an answer.
class StatusNotifierItem final : public QObject {
    Q_OBJECT
public:
    StatusNotifierItem(QDBusConnection bus, QString id, QObject* parent = nullptr);
    ~StatusNotifierItem() override;

    // Exports the item and its menu under a name of their own and registers with the watcher, if any.
    // False when the bus refused the name or the objects.
    bool publish();

    // A themed icon name the host may prefer (empty: none), the pixmaps it uses otherwise, and the icon
    // theme folder where the named icon is installed.
    void setIcon(const QString& name, const QList<QImage>& pixmaps);
    void setIconThemePath(const QString& path);
    void setToolTip(const QString& title);
    // While withheld the item offers hosts no tooltip: its ToolTip and its Title read empty, for hosts that
    // show the Title where the tooltip is empty (xfce4-panel's status tray), and hosts are told of both.
    // A host keeps a tooltip it showed on screen, stale, once the pointer leaves for a window of the app's
    // that takes it (the timer panel); told there is none while the pointer is still on the item, it hides
    // it. The tooltip set meanwhile is offered again, with its signal, once no longer withheld.
    void setToolTipWithheld(bool withheld);
    // `guide` is the longest text the label takes, so hosts can keep its width steady.
    void setLabel(const QString& label, const QString& guide);
    void setMenu(const QList<StatusNotifierCommand>& commands);

    QString serviceName() const { return serviceName_; }
    // Whether a watcher took the item (false until its answer arrives).
    bool isRegistered() const noexcept { return registered_; }

    // The properties as the host reads them.
    QString iconName() const { return iconName_; }
    const QList<QImage>& pixmaps() const noexcept { return pixmaps_; }
    QString iconThemePath() const { return iconThemePath_; }
    QString toolTipTitle() const { return toolTip_; }
    bool toolTipWithheld() const noexcept { return toolTipWithheld_; }
    QString label() const { return label_; }
    QString labelGuide() const { return guide_; }
    const QList<StatusNotifierCommand>& menu() const noexcept { return commands_; }

signals:
    // The host's Activate (a click), SecondaryActivate (a middle click) and ContextMenu (where the host does
    // not show the exported menu itself), with the pointer's position.
    void activated(QPoint at);
    void secondaryActivated(QPoint at);
    void contextMenuRequested(QPoint at);
    // A command of the menu, by its index in `setMenu`'s list.
    void commandTriggered(int index);
    // A watcher took the item, or its owner left the bus.
    void registeredChanged(bool registered);
    // The watcher's answer to a registration: false also where no watcher runs.
    void registrationAnswered(bool registered);

private:
    friend class StatusNotifierItemAdaptor;
    friend class DBusMenuAdaptor;

    void registerWithWatcher();
    void setRegistered(bool registered);

    QDBusConnection bus_;
    QString id_;
    QString serviceName_;
    QObject* itemObject_;
    QObject* menuObject_;
    StatusNotifierItemAdaptor* itemAdaptor_;
    DBusMenuAdaptor* menuAdaptor_;
    QDBusServiceWatcher* watcher_ = nullptr;
    bool published_ = false;
    bool registered_ = false;
    QString iconName_;
    QList<QImage> pixmaps_;
    QString iconThemePath_;
    QString toolTip_;
    bool toolTipWithheld_ = false;
    QString label_;
    QString guide_;
    QList<StatusNotifierCommand> commands_;
    uint menuRevision_ = 1;
};

} // namespace drevan
