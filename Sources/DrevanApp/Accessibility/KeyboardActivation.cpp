#include "DrevanApp/Accessibility/KeyboardActivation.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>

namespace drevan {

namespace {

// Space itself, pressed and let go, rather than a click: each kind of button keeps its own answer to it (a
// menu button opens its menu on the press and clicks nothing after it, a tab list's tab is chosen by its
// list), and Return does exactly what Space does there.
void pressAsSpaceDoes(QAbstractButton* button) {
    const QPointer<QAbstractButton> pressed(button);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(button, &press);
    if (!pressed)
        return;
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(button, &release);
}

// Sees each key before its receiver and the widgets holding it do (a dialog's default button among them).
class ReturnPressesButtons final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (!button || !isPlainReturn(*key))
            return false;
        if (!key->isAutoRepeat())
            pressAsSpaceDoes(button);
        return true;
    }
};

} // namespace

void pressFocusedButtonsByReturn() {
    static QPointer<QObject> watcher;
    if (watcher || !qApp)
        return;
    watcher = new ReturnPressesButtons(qApp);
    qApp->installEventFilter(watcher);
}

bool isPlainReturn(const QKeyEvent& event) {
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) &&
           (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace drevan
