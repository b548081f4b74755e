#include "DrevanApp/Gallery/KeyboardWalk.h"

#include "DrevanApp/Gallery/GalleryMeasure.h"
#include "DrevanApp/Gallery/GalleryWalk.h"
#include "DrevanApp/Insights/PaintedItems.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLayout>
#include <QMetaEnum>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <algorithm>

namespace drevan {

namespace {

constexpr double kRingContrast = 3.0;
// No view has this many stops; a walk that has not come round by then never will.
constexpr int kMostStops = 400;
// Tabs that keep the focus in one control, moving within it, before it is taken for a trap.
constexpr int kMostStaysInOne = 8;

QString ratio(double contrast) {
    return QString::number(contrast, 'f', 2) + QStringLiteral(":1");
}

// The roles of what only holds other things: a stop with one of them tells a screen reader nothing to do.
bool isContainerRole(QAccessible::Role role) {
    switch (role) {
    case QAccessible::NoRole:
    case QAccessible::Client:
    case QAccessible::Pane:
    case QAccessible::Grouping:
    case QAccessible::Window:
    case QAccessible::Border:
    case QAccessible::Whitespace:
    case QAccessible::Separator:
    case QAccessible::Application:
        return true;
    default:
        return false;
    }
}

bool isAncestor(const QWidget* ancestor, const QWidget* widget) {
    for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
        if (up == ancestor)
            return true;
    return false;
}

// The items of `layout` and its nested layouts leading down to `widget`, outermost first; empty where the
// layout does not hold it.
std::vector<QLayoutItem*> layoutPath(QLayout* layout, const QWidget* widget) {
    for (int i = 0; layout && i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == widget)
            return {item};
        if (std::vector<QLayoutItem*> below = layoutPath(item->layout(), widget); !below.empty()) {
            below.insert(below.begin(), item);
            return below;
        }
    }
    return {};
}

// Reading order of two stops of one window. A side-by-side layout's columns read left to right, each whole
// before the next, whatever the heights of the rows in each: so the stops are compared by the parts of the
// innermost layout (or widget) holding both that hold each, and only where those overlap both ways (one
// stacked over the other) by their own boxes. Boxes are in the holding widget's coordinates, which a scroll
// area's scrolling does not move.
int stopOrder(const QWidget* a, const QWidget* b) {
    if (a == b)
        return 0;
    if (isAncestor(a, b))
        return -1;
    if (isAncestor(b, a))
        return 1;
    const QWidget* common = a->parentWidget();
    while (common && !isAncestor(common, b))
        common = common->parentWidget();
    if (!common)
        return 0;
    const auto branch = [common](const QWidget* widget) {
        while (widget->parentWidget() != common)
            widget = widget->parentWidget();
        return widget;
    };
    const QWidget* branchA = branch(a);
    const QWidget* branchB = branch(b);
    const std::vector<QLayoutItem*> pathA = layoutPath(common->layout(), branchA);
    const std::vector<QLayoutItem*> pathB = layoutPath(common->layout(), branchB);
    std::size_t split = 0;
    while (split < pathA.size() && split < pathB.size() && pathA[split] == pathB[split])
        ++split;
    if (split < pathA.size() && split < pathB.size())
        if (const int order = readingOrder(pathA[split]->geometry(), pathB[split]->geometry()); order != 0)
            return order;
    if (const int order = readingOrder(branchA->geometry(), branchB->geometry()); order != 0)
        return order;
    return readingOrder(QRect(a->mapTo(common, QPoint(0, 0)), a->size()),
                        QRect(b->mapTo(common, QPoint(0, 0)), b->size()));
}

// Whether Tab has anywhere else in `window` to go than `stop`.
bool hasOtherStop(const QWidget& window, QWidget* stop) {
    const QWidget* self = KeyboardWalk::stopOf(stop);
    for (QWidget* widget : window.findChildren<QWidget*>())
        if (widget->isVisibleTo(&window) && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) &&
            !widget->focusProxy() && KeyboardWalk::stopOf(widget) != self)
            return true;
    return false;
}

} // namespace

KeyboardWalk::KeyboardWalk(std::vector<GalleryException> exceptions) : book_(std::move(exceptions)) {}

QWidget* KeyboardWalk::stopOf(QWidget* focus) {
    QWidget* stop = focus;
    for (QWidget* up = focus->parentWidget(); up && !up->isWindow(); up = up->parentWidget()) {
        QWidget* proxy = up;
        while (proxy->focusProxy())
            proxy = proxy->focusProxy();
        if (proxy == focus && (up->focusPolicy() & Qt::TabFocus))
            stop = up;
    }
    return stop;
}

void KeyboardWalk::add(const QString& view, const QString& scheme, const QWidget* stop, const QString& rule,
                       const QString& detail) {
    book_.add({view, scheme, GalleryWalk::identity(stop), rule, detail});
}

void KeyboardWalk::walk(const QString& view, const QString& scheme, QWidget& window) {
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
    std::vector<QPointer<QWidget>> stops;
    // The cycle starts where the window puts the focus as it opens, where it puts it anywhere; that stop is
    // looked at when Tab comes back to it, the keyboard in use by then.
    bool startLookedAt = true;
    if (QWidget* initial = QApplication::focusWidget(); initial && initial->window() == &window) {
        stops.emplace_back(initial);
        startLookedAt = false;
    }
    bool closed = false;
    int stayed = 0;
    for (int step = 0; step < kMostStops; ++step) {
        QWidget* focus = QApplication::focusWidget();
        QWidget* from = focus && focus->window() == &window ? focus : &window;
        QTest::keyClick(from, Qt::Key_Tab);
        QApplication::processEvents();
        QWidget* now = QApplication::focusWidget();
        // Tab may move within a control before it leaves it (a date's fields, a text's links); one it never
        // leaves is a trap.
        if (now && now == focus && hasOtherStop(window, now)) {
            if (++stayed < kMostStaysInOne)
                continue;
            add(view, scheme, stopOf(now), QStringLiteral("cycle"),
                QStringLiteral("Tab leaves the focus here, where other stops wait"));
            closed = true;
            break;
        }
        stayed = 0;
        if (!now || now->window() != &window) {
            // A window with nothing to Tab to has no cycle to walk.
            if (!stops.empty() || now)
                add(view, scheme, stops.empty() ? &window : stopOf(stops.back()), QStringLiteral("cycle"),
                    QStringLiteral("Tab from here takes the focus out of the window"));
            closed = true;
            break;
        }
        if (!stops.empty() && now == stops.front()) {
            if (!startLookedAt)
                stop(view, scheme, window, now);
            closed = true;
            break;
        }
        if (std::find(stops.begin(), stops.end(), now) != stops.end()) {
            add(view, scheme, stopOf(now), QStringLiteral("cycle"),
                QStringLiteral("Tab comes back here, not to the cycle's first stop \"%1\"")
                    .arg(GalleryWalk::identity(stopOf(stops.front()))));
            closed = true;
            break;
        }
        stops.emplace_back(now);
        stop(view, scheme, window, now);
    }
    if (!closed)
        add(view, scheme, &window, QStringLiteral("cycle"),
            QStringLiteral("Tab never comes back to its first stop in %1 steps").arg(kMostStops));

    std::vector<const QWidget*> walked;
    for (const QPointer<QWidget>& focus : stops)
        if (focus)
            walked.push_back(stopOf(focus));
    for (const std::size_t i : stepsBack(walked.size(), [&walked](std::size_t a, std::size_t b) {
             return stopOrder(walked[a], walked[b]);
         }))
        add(view, scheme, walked[i], QStringLiteral("order"),
            QStringLiteral("Tab comes here from \"%1\", which reads after it")
                .arg(GalleryWalk::identity(walked[(i + walked.size() - 1) % walked.size()])));
}

void KeyboardWalk::stop(const QString& view, const QString& scheme, QWidget& window, QWidget* focus) {
    ++stops_;
    QWidget* stop = stopOf(focus);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(stop);
    // What a screen reader is told about is the stop's focused part, where it has parts of its own (a day of
    // a grid of days).
    if (QAccessibleInterface* part = accessible ? accessible->focusChild() : nullptr)
        accessible = part;
    if (accessible) {
        if (accessible->text(QAccessible::Name).trimmed().isEmpty())
            add(view, scheme, stop, QStringLiteral("name"), QStringLiteral("no accessible name"));
        if (isContainerRole(accessible->role()))
            add(view, scheme, stop, QStringLiteral("role"),
                QStringLiteral("role %1").arg(QString::fromLatin1(
                    QMetaEnum::fromType<QAccessible::Role>().valueToKey(accessible->role()))));
    } else {
        add(view, scheme, stop, QStringLiteral("role"), QStringLiteral("no accessible interface"));
    }

    // A widget the keyboard moves among painted items in (a grid of days) rings the item it is on.
    QRect local = stop->rect();
    if (const auto* items = dynamic_cast<const PaintedItems*>(stop);
        items && items->focusedPaintedItem() >= 0)
        local = items->paintedItemRect(items->focusedPaintedItem());
    const QRect box = local.translated(stop->mapTo(&window, QPoint(0, 0)));
    const QRect band = box.adjusted(-6, -6, 6, 6) & window.rect();
    if (band.isEmpty())
        return;
    // The stop pictured with the focus, then without it (the focus nowhere, the window still in keyboard
    // use), then given it back so that the next Tab leaves from here.
    const QImage focused = window.grab(band).toImage();
    focus->clearFocus();
    QApplication::processEvents();
    const QImage unfocused = window.grab(band).toImage();
    focus->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    const QRect control = box.translated(-band.topLeft());
    const double change = ringChange(unfocused, focused, control, surroundingColor(unfocused, control));
    const QString identity = GalleryWalk::identity(stop);
    if (change < lowestRing_ && !book_.excuses({view, scheme, identity, QStringLiteral("ring"), {}})) {
        lowestRing_ = change;
        lowestRingWhere_ =
            view + QLatin1Char(' ') + scheme + QStringLiteral(" \"") + identity + QLatin1Char('"');
    }
    if (change < kRingContrast)
        add(view, scheme, stop, QStringLiteral("ring"),
            QStringLiteral("the focus changes the page around it by %1 (needs %2)")
                .arg(ratio(change), ratio(kRingContrast)));
}

} // namespace drevan
