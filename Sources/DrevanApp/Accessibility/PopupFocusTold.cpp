#include "PopupFocusTold.h"

#include <QAccessible>
#include <QApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace drevan {
namespace {

class PopupFocusTeller final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn && watched->isWidgetType() &&
            static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason &&
            !QApplication::activePopupWidget())
            tellLater(static_cast<QWidget*>(watched));
        return false;
    }

private:
    // After the turn that closed the popup, in which Qt tells of the window's activation: told before it, the
    // focus would be taken back by the window.
    static void tellLater(QWidget* widget) {
        QTimer::singleShot(0, widget, [widget = QPointer<QWidget>(widget)] {
            if (!widget || !widget->hasFocus() || !QAccessible::isActive())
                return;
            QAccessibleEvent focus(widget.data(), QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
        });
    }
};

} // namespace

void tellFocusBackFromPopups() {
    static auto* teller = new PopupFocusTeller(qApp);
    qApp->installEventFilter(teller);
}

} // namespace drevan
