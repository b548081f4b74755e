#include "DrevanApp/Theme/FocusInView.h"

#include "DrevanApp/Theme/FocusRing.h"
#include "DrevanApp/Theme/FocusRingGeometry.h"
#include "DrevanApp/Theme/RevealGeometry.h"

#include <QApplication>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace drevan {

namespace {

// The part of `control` its ring goes around, in `control`'s coordinates: the box a widget holding it
// declares (a field frame around its text field), else its own rectangle.
QRect ringBoxOf(QWidget* control) {
    for (QWidget* widget = control; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget())
        if (const auto* shape = dynamic_cast<const FocusRingShape*>(widget))
            if (std::optional<FocusRingBox> box = shape->focusRingBox(control); box && !box->box.isEmpty())
                return box->box.toAlignedRect().translated(control->mapFrom(widget, QPoint(0, 0)));
    return control->rect();
}

} // namespace

void revealInScrollAreas(QWidget* control) {
    if (!control || !control->isVisible())
        return;
    revealInScrollAreas(control,
                        ringBoxOf(control).marginsAdded(QMargins(kFocusRingOutset, kFocusRingOutset,
                                                                 kFocusRingOutset, kFocusRingOutset)));
}

void revealInScrollAreas(QWidget* control, const QRect& box) {
    if (!control || !control->isVisible())
        return;
    for (QWidget* widget = control; widget && !widget->isWindow(); widget = widget->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(widget->parentWidget());
        if (!area || area->viewport() != widget || !area->widget())
            continue;
        // Mapped again in each area: scrolling the nearest moves the control inside the ones around it.
        QWidget* content = area->widget();
        const QRect span(control->mapTo(content, box.topLeft()), box.size());
        const QPoint start = -content->pos();
        const QSize view = area->viewport()->size();
        QScrollBar* across = area->horizontalScrollBar();
        QScrollBar* down = area->verticalScrollBar();
        across->setValue(
            revealedViewStart(start.x(), view.width(), span.x(), span.width(), across->maximum()));
        down->setValue(revealedViewStart(start.y(), view.height(), span.y(), span.height(), down->maximum()));
    }
}

void keepFocusInView() {
    static QPointer<QObject> watcher;
    if (watcher || !qApp)
        return;
    watcher = new QObject(qApp);
    QObject::connect(qApp, &QApplication::focusChanged, watcher, [](QWidget*, QWidget* now) {
        revealInScrollAreas(now);
        // A control focused as its window, sheet or step is built is laid out in its place only on the next
        // turn: it is shown again from there.
        QTimer::singleShot(0, watcher, [focus = QPointer<QWidget>(now)] {
            if (focus && focus == QApplication::focusWidget())
                revealInScrollAreas(focus);
        });
    });
}

} // namespace drevan
