#include "DrevanApp/Shell/TrayIcon.h"

#include "DrevanApp/Shell/MenuBarArtwork.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>

namespace drevan {

TrayIcon::TrayIcon(QObject* parent)
    : QObject(parent), menu_(std::make_unique<QMenu>()), icon_(new QSystemTrayIcon(this)) {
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
    icon_->setContextMenu(menu_.get());
    connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            emit activated();
    });
    icon_->setToolTip(QStringLiteral("tarnwick"));
}

TrayIcon::~TrayIcon() = default;

bool TrayIcon::desktopHasTray() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::show() {
    if (!drawn_)
        setTitle(std::nullopt, ink_.isValid() ? ink_ : QColor(Qt::white));
    icon_->show();
}

void TrayIcon::setTitle(const std::optional<QString>& countdown, const QColor& ink) {
    if (drawn_ && countdown == title_ && ink == ink_)
        return;
    title_ = countdown;
    ink_ = ink;
    drawn_ = true;
    ++imageBuilds_;
    icon_->setIcon(MenuBarArtwork::icon(countdown, ink));
}

void TrayIcon::setToolTip(const QString& text) {
    if (icon_->toolTip() != text)
        icon_->setToolTip(text);
}

QString TrayIcon::toolTip() const {
    return icon_->toolTip();
}

std::optional<QRect> TrayIcon::geometry() const {
    const QRect rect = icon_->geometry();
    if (!rect.isValid() || rect.isEmpty())
        return std::nullopt;
    return rect;
}

} // namespace drevan
