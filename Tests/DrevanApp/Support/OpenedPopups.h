#pragma once

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace drevan::testing {

// While it lives, closes each popup of the app (a menu) as soon as it shows and notes what it showed: a menu
// opened by a press runs a loop of its own, in which a test pressing a menu button would otherwise wait.
// `close()` also closes one opened without a loop of its own, once the press is over.
class OpenedPopups final : public QObject {
public:
    OpenedPopups() {
        timer_.setInterval(0);
        connect(&timer_, &QTimer::timeout, this, &OpenedPopups::close);
        timer_.start();
    }

    // "menu: First item|Second item" for a menu, else the popup's class and accessible name.
    static QString describe(const QWidget& popup) {
        if (const auto* menu = qobject_cast<const QMenu*>(&popup)) {
            QStringList items;
            for (const QAction* action : menu->actions())
                if (action->isVisible() && !action->isSeparator())
                    items << action->text();
            return QStringLiteral("menu: ") + items.join(QLatin1Char('|'));
        }
        return QStringLiteral("popup: ") + QString::fromLatin1(popup.metaObject()->className()) +
               QLatin1Char(' ') + popup.accessibleName();
    }

    void close() {
        while (QWidget* popup = QApplication::activePopupWidget()) {
            opened << describe(*popup);
            popup->close();
            if (QApplication::activePopupWidget() == popup)
                break;
        }
    }

    QStringList opened;

private:
    QTimer timer_;
};

} // namespace drevan::testing
