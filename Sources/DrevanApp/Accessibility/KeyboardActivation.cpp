#include "DrevanApp/Accessibility/KeyboardActivation.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace drevan {

namespace {

constexpr char kReturnPressesNothing[] = "drevanReturnPressesNothing";

bool isReturnOrEnter(const QKeyEvent& event) {
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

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
        const auto* key = static_cast<const QKeyEvent*>(event);
        // The one exception to the rule: in the sheet that deletes the whole history, every button is a
        // grave step ("Clear history" deletes, "Export first" opens a save dialog over the sheet, "Cancel"
        // drops what was read), and Return is the key a user presses by habit to get past a question. There
        // Return and Enter press nothing, on a button or anywhere else; the choice is made by Space or a
        // click.
        if (const auto* widget = qobject_cast<const QWidget*>(watched);
            widget && isReturnOrEnter(*key) && widget->window()->property(kReturnPressesNothing).toBool())
            return true;
        auto* button = qobject_cast<QAbstractButton*>(watched);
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

void pressNothingByReturnIn(QWidget& window) {
    window.setProperty(kReturnPressesNothing, true);
}

bool isPlainReturn(const QKeyEvent& event) {
    return isReturnOrEnter(event) && (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace drevan
