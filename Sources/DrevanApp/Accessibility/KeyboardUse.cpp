#include "DrevanApp/Accessibility/KeyboardUse.h"

#include "DrevanApp/Accessibility/ModifierKeys.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>

#include <utility>
#include <vector>

namespace drevan {

namespace {

bool keyboardUse = false;

struct Follower final {
    QPointer<QObject> follower;
    std::function<void()> changed;
};

std::vector<Follower>& followers() {
    static std::vector<Follower> all;
    return all;
}

// Sees every event of the app before its receiver does, so that a key which moves the focus has already put
// the app in keyboard use when the control it moves to first paints.
class KeyboardUseWatcher final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        // A key bound to a shortcut reaches the focus as an override request alone.
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
            if (!isModifierOrLockKey(static_cast<QKeyEvent*>(event)->key()))
                setKeyboardInUse(true);
            break;
        // A menu asked for by the keyboard (the menu key, Shift+F10) may reach the app as the request alone.
        case QEvent::ContextMenu:
            if (static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard)
                setKeyboardInUse(true);
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            setKeyboardInUse(false);
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

bool keyboardInUse() {
    return keyboardUse;
}

void setKeyboardInUse(bool inUse) {
    if (inUse == keyboardUse)
        return;
    keyboardUse = inUse;
    std::vector<Follower>& all = followers();
    std::erase_if(all, [](const Follower& follower) { return !follower.follower; });
    for (const Follower& follower : std::vector<Follower>(all))
        if (follower.follower)
            follower.changed();
}

void watchKeyboardUse() {
    static QPointer<KeyboardUseWatcher> watcher;
    if (watcher || !qApp)
        return;
    watcher = new KeyboardUseWatcher(qApp);
    qApp->installEventFilter(watcher);
}

void followKeyboardUse(QObject* follower, std::function<void()> changed) {
    followers().push_back({follower, std::move(changed)});
}

} // namespace drevan
