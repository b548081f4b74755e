#include "DrevanApp/Shell/TrayIcon.h"

#include "DrevanApp/Accessibility/KeyboardUse.h"
#include "DrevanApp/Platform/Linux/StatusNotifierItem.h"
#include "DrevanApp/Shell/MenuBarArtwork.h"
#include "DrevanApp/Shell/ScreenAreas.h"
#include "DrevanApp/Shell/TrayFace.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QToolTip>

namespace drevan {

TrayIcon::TrayIcon(QObject* parent) : TrayIcon(QDBusConnection::sessionBus(), parent) {}

TrayIcon::TrayIcon(QDBusConnection bus, QObject* parent)
    : QObject(parent), menu_(std::make_unique<QMenu>()),
      item_(new StatusNotifierItem(std::move(bus), QStringLiteral("tarnwick"), this)) {
    open_ = menu_->addAction(QStringLiteral("Open tarnwick"));
    open_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    settings_ = menu_->addAction(QStringLiteral("Settings\u2026"));
    settings_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    menu_->addSeparator();
    quit_ = menu_->addAction(QStringLiteral("Quit tarnwick"));
    quit_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(open_, &QAction::triggered, this, &TrayIcon::openRequested);
    connect(settings_, &QAction::triggered, this, &TrayIcon::settingsRequested);
    connect(quit_, &QAction::triggered, this, &TrayIcon::quitRequested);

    // The same commands for hosts that draw the menu themselves, in the menu's order.
    item_->setMenu({{open_->text(), {QStringLiteral("Control"), QStringLiteral("0")}, false},
                    {settings_->text(), {QStringLiteral("Control"), QStringLiteral("comma")}, false},
                    {QString(), {}, true},
                    {quit_->text(), {QStringLiteral("Control"), QStringLiteral("q")}, false}});
    connect(item_, &StatusNotifierItem::commandTriggered, this, [this](int index) {
        const QList<QAction*> actions = menu_->actions();
        if (index >= 0 && index < actions.size() && !actions.at(index)->isSeparator())
            actions.at(index)->trigger();
    });
    // The host's clicks reach the app over D-Bus, not as presses in its windows: each takes the app out of
    // keyboard use as a press does, before the panel or menu it opens shows (no ring round its first
    // control).
    for (auto click : {&StatusNotifierItem::activated, &StatusNotifierItem::secondaryActivated,
                       &StatusNotifierItem::contextMenuRequested})
        connect(item_, click, this, [] { setKeyboardInUse(false); });
    connect(item_, &StatusNotifierItem::activated, this, &TrayIcon::activated);
    // The host gives the point in the X server's pixels, and may give one off every screen.
    connect(item_, &StatusNotifierItem::contextMenuRequested, this,
            [this](QPoint at) { menu_->popup(pointOnScreens(at, screenAreas())); });
    // No host took the item when the app started: Qt's tray icon stands in, and gives way once one does.
    connect(item_, &StatusNotifierItem::registrationAnswered, this, [this](bool registered) {
        if (!registered && shown_ && !standIn_)
            showStandIn();
    });
    connect(item_, &StatusNotifierItem::registeredChanged, this, [this](bool registered) {
        if (registered && standIn_)
            standIn_->hide();
    });
    item_->setToolTip(toolTip_);
}

TrayIcon::~TrayIcon() = default;

QString TrayIcon::symbolicIconName() {
    return QStringLiteral("dev.tarnwick.app-symbolic");
}

void TrayIcon::show() {
    shown_ = true;
    if (!drawn_)
        setTitle(std::nullopt, ink_);
    if (!item_->publish())
        showStandIn();
}

void TrayIcon::showStandIn() {
    if (!standIn_) {
        standIn_ = new QSystemTrayIcon(this);
        standIn_->setContextMenu(menu_.get());
        connect(standIn_, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                        emit activated();
                });
        updateStandIn();
    }
    standIn_->show();
}

void TrayIcon::updateStandIn() {
    if (!standIn_)
        return;
    QIcon icon;
    for (const QImage& face : item_->pixmaps())
        icon.addPixmap(QPixmap::fromImage(face));
    standIn_->setIcon(icon);
    standIn_->setToolTip(standInToolTip());
}

// The stand-in has no way to withhold its tooltip but to have none: Qt's tray icon shows what it holds as
// the pointer rests on it, over the panel.
QString TrayIcon::standInToolTip() const {
    return toolTipWithheld_ ? QString() : toolTip_;
}

void TrayIcon::setTitle(const std::optional<QString>& countdown, const TrayInk& ink) {
    title_ = countdown;
    const bool counting = countdown && !countdown->isEmpty();
    // The full countdown goes to the label every second; hosts that show no labels ignore it.
    item_->setLabel(counting ? *countdown : QString(), counting ? trayLabelGuide(*countdown) : QString());
    const std::optional<QString> face =
        counting ? std::optional(trayCountdownFace(*countdown)) : std::nullopt;
    if (drawn_ && face == face_ && ink == ink_)
        return;
    face_ = face;
    ink_ = ink;
    drawn_ = true;
    ++imageBuilds_;
    // While counting, no icon name: a host that finds the named glyph would show it instead of the minutes.
    item_->setIcon(face ? QString() : symbolicIconName(), MenuBarArtwork::trayFaces(face, ink));
    updateStandIn();
}

void TrayIcon::setToolTip(const QString& text) {
    if (toolTip_ == text)
        return;
    toolTip_ = text;
    item_->setToolTip(text);
    if (standIn_)
        standIn_->setToolTip(standInToolTip());
}

void TrayIcon::setToolTipWithheld(bool withheld) {
    item_->setToolTipWithheld(withheld);
    if (toolTipWithheld_ == withheld)
        return;
    toolTipWithheld_ = withheld;
    if (!standIn_)
        return;
    standIn_->setToolTip(standInToolTip());
    // One already showing stays until the pointer moves off the icon.
    if (withheld && QToolTip::isVisible() && QToolTip::text() == toolTip_)
        QToolTip::hideText();
}

std::optional<QRect> TrayIcon::geometry() const {
    if (!standIn_ || !standIn_->isVisible())
        return std::nullopt;
    const QRect rect = standIn_->geometry();
    if (!rect.isValid() || rect.isEmpty())
        return std::nullopt;
    return rect;
}

} // namespace drevan
