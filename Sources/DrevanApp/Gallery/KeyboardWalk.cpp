#include "DrevanApp/Gallery/KeyboardWalk.h"

#include "DrevanApp/Gallery/GalleryMeasure.h"
#include "DrevanApp/Gallery/GalleryWalk.h"
#include "DrevanApp/Insights/PaintedItems.h"
#include "DrevanApp/Theme/FocusRing.h"

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QLayout>
#include <QMetaEnum>
#include <QPointer>
#include <QStyleHints>
#include <QTest>
#include <QTimerEvent>
#include <QWidget>

#include <algorithm>

namespace drevan {

namespace {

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

// While the walk goes, a caret blinks every 10 ms, so that each text stop is pictured with its caret out
// without a long wait; the flash time it had comes back after.
constexpr int kWalkFlashTime = 20;
// How long a caret may take to blink before the stop is pictured without it: far past any blink.
constexpr int kBlinkBound = 5000;

class CaretFlash final {
public:
    CaretFlash() : saved_(QGuiApplication::styleHints()->cursorFlashTime()) {
        QApplication::setCursorFlashTime(kWalkFlashTime);
    }
    ~CaretFlash() { QApplication::setCursorFlashTime(saved_); }
    CaretFlash(const CaretFlash&) = delete;
    CaretFlash& operator=(const CaretFlash&) = delete;

private:
    int saved_;
};

// Notes when one timer of one object goes off.
class TimerWatch final : public QObject {
public:
    TimerWatch(QObject* object, int timerId) : object_(object), timerId_(timerId) {
        object->installEventFilter(this);
    }
    ~TimerWatch() override {
        if (object_)
            object_->removeEventFilter(this);
    }
    TimerWatch(const TimerWatch&) = delete;
    TimerWatch& operator=(const TimerWatch&) = delete;

    bool fired() const noexcept { return fired_; }
    bool watching() const { return object_ && !fired_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == object_ && event->type() == QEvent::Timer &&
            static_cast<QTimerEvent*>(event)->timerId() == timerId_)
            fired_ = true;
        return false;
    }

private:
    QPointer<QObject> object_;
    int timerId_;
    bool fired_ = false;
};

// Lets the caret of `focus` blink once, where it has one (a text field's, or one of a part of it): its blink
// timer goes off at half the cursor flash time. Returns whether it blinked; the caret is then in the other
// phase from before.
bool blinkCaret(QWidget* focus) {
    const int half = QGuiApplication::styleHints()->cursorFlashTime() / 2;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher || half <= 0)
        return false;
    QList<QObject*> objects = focus->findChildren<QObject*>();
    objects.prepend(focus);
    for (QObject* object : objects)
        for (const QAbstractEventDispatcher::TimerInfo& timer : dispatcher->registeredTimers(object))
            if (timer.interval == half) {
                TimerWatch watch(object, timer.timerId);
                const QDeadlineTimer bound(kBlinkBound);
                // The timer is running, so an event comes for as long as the object lives.
                while (watch.watching() && !bound.hasExpired())
                    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
                return watch.fired();
            }
    return false;
}

} // namespace

KeyboardWalk::KeyboardWalk(std::vector<GalleryException> exceptions) : book_(std::move(exceptions)) {}

QWidget* KeyboardWalk::stopOf(QWidget* focus) {
    QWidget* stop = focus;
    for (QWidget* up = focus ? focus->parentWidget() : nullptr; up && !up->isWindow();
         up = up->parentWidget()) {
        QWidget* proxy = up;
        while (proxy->focusProxy())
            proxy = proxy->focusProxy();
        if (proxy == focus && (up->focusPolicy() & Qt::TabFocus))
            stop = up;
    }
    return stop;
}

void KeyboardWalk::add(const QString& view, const QString& scheme, const QString& stop, const QString& rule,
                       const QString& detail) {
    book_.add({view, scheme, stop, rule, detail});
}

void KeyboardWalk::walk(const QString& view, const QString& scheme, QWidget& window) {
    const CaretFlash flash;
    // A control may close or delete the window as the focus comes or goes; the walk ends there.
    const QPointer<QWidget> open(&window);
    const QString windowName = GalleryWalk::identity(&window);
    const auto gone = [&](const QString& where) {
        add(view, scheme, windowName, QStringLiteral("cycle"),
            QStringLiteral("the window goes away %1").arg(where));
    };
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
    if (!open) {
        gone(QStringLiteral("as it is made active"));
        return;
    }
    // Each stop is remembered by name as well, for a stop that goes away during the walk.
    struct Walked final {
        QPointer<QWidget> focus;
        QString name;
    };
    std::vector<Walked> stops;
    const auto walkedTo = [&stops](const QWidget* widget) {
        return std::find_if(stops.begin(), stops.end(),
                            [widget](const Walked& walked) { return walked.focus == widget; });
    };
    // The cycle starts where the window puts the focus as it opens, where it puts it anywhere; that stop is
    // looked at when Tab comes back to it, the keyboard in use by then.
    bool startLookedAt = true;
    if (QWidget* initial = QApplication::focusWidget(); initial && initial->window() == &window) {
        stops.push_back({initial, GalleryWalk::identity(stopOf(initial))});
        startLookedAt = false;
    }
    bool closed = false;
    int stayed = 0;
    for (int step = 0; step < kMostStops; ++step) {
        // Tab may delete the control it leaves, and anything may go while events are processed.
        const QPointer<QWidget> focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == &window ? focus.data() : &window, Qt::Key_Tab);
        QApplication::processEvents();
        if (!open) {
            gone(stops.empty() ? QStringLiteral("at the first Tab")
                               : QStringLiteral("at Tab from \"%1\"").arg(stops.back().name));
            return;
        }
        QWidget* now = QApplication::focusWidget();
        // Tab may move within a control before it leaves it (a date's fields, a text's links); one it never
        // leaves is a trap.
        if (now && now == focus && hasOtherStop(window, now)) {
            if (++stayed < kMostStaysInOne)
                continue;
            add(view, scheme, GalleryWalk::identity(stopOf(now)), QStringLiteral("cycle"),
                QStringLiteral("Tab leaves the focus here, where other stops wait"));
            closed = true;
            break;
        }
        stayed = 0;
        if (!now || now->window() != &window) {
            // A window with nothing to Tab to has no cycle to walk.
            if (!stops.empty() || now)
                add(view, scheme, stops.empty() ? windowName : stops.back().name, QStringLiteral("cycle"),
                    QStringLiteral("Tab from here takes the focus out of the window"));
            closed = true;
            break;
        }
        if (!stops.empty() && now == stops.front().focus) {
            if (!startLookedAt)
                stop(view, scheme, window, now);
            closed = true;
            break;
        }
        if (walkedTo(now) != stops.end()) {
            add(view, scheme, GalleryWalk::identity(stopOf(now)), QStringLiteral("cycle"),
                QStringLiteral("Tab comes back here, not to the cycle's first stop \"%1\"")
                    .arg(stops.front().name));
            closed = true;
            break;
        }
        stops.push_back({now, GalleryWalk::identity(stopOf(now))});
        const QPointer<QWidget> stopped = now;
        stop(view, scheme, window, now);
        if (!open) {
            gone(QStringLiteral("as the focus leaves \"%1\"").arg(stops.back().name));
            return;
        }
        // A stop that went away as its focus was taken leaves the walk on the last stop still there, from
        // which Tab reaches what came after it.
        if (!stopped)
            for (auto last = stops.rbegin(); last != stops.rend(); ++last)
                if (last->focus) {
                    last->focus->setFocus(Qt::TabFocusReason);
                    QApplication::processEvents();
                    break;
                }
        if (!open) {
            gone(QStringLiteral("as the focus comes back after \"%1\"").arg(stops.back().name));
            return;
        }
    }
    if (!closed)
        add(view, scheme, windowName, QStringLiteral("cycle"),
            QStringLiteral("Tab never comes back to its first stop in %1 steps").arg(kMostStops));

    std::vector<const QWidget*> walked;
    for (const Walked& focus : stops)
        if (focus.focus)
            walked.push_back(stopOf(focus.focus));
    for (const std::size_t i : stepsBack(walked.size(), [&walked](std::size_t a, std::size_t b) {
             return stopOrder(walked[a], walked[b]);
         }))
        add(view, scheme, GalleryWalk::identity(walked[i]), QStringLiteral("order"),
            QStringLiteral("Tab comes here from \"%1\", which reads after it")
                .arg(GalleryWalk::identity(walked[(i + walked.size() - 1) % walked.size()])));
}

void KeyboardWalk::stop(const QString& view, const QString& scheme, QWidget& window, QWidget* now) {
    ++stops_;
    // The stop, or the window, may go away while events are processed; nothing is measured on after that.
    const QPointer<QWidget> open(&window);
    const QPointer<QWidget> focus(now);
    QWidget* stop = stopOf(now);
    const QString identity = GalleryWalk::identity(stop);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(stop);
    // What a screen reader is told about is the stop's focused part, where it has parts of its own (a day of
    // a grid of days).
    if (QAccessibleInterface* part = accessible ? accessible->focusChild() : nullptr)
        accessible = part;
    if (accessible) {
        if (accessible->text(QAccessible::Name).trimmed().isEmpty())
            add(view, scheme, identity, QStringLiteral("name"), QStringLiteral("no accessible name"));
        if (isContainerRole(accessible->role()))
            add(view, scheme, identity, QStringLiteral("role"),
                QStringLiteral("role %1").arg(QString::fromLatin1(
                    QMetaEnum::fromType<QAccessible::Role>().valueToKey(accessible->role()))));
    } else {
        add(view, scheme, identity, QStringLiteral("role"), QStringLiteral("no accessible interface"));
    }

    // A widget the keyboard moves among painted items in (a grid of days) rings the item it is on.
    QRect local = stop->rect();
    if (const auto* items = dynamic_cast<const PaintedItems*>(stop);
        items && items->focusedPaintedItem() >= 0)
        local = items->paintedItemRect(items->focusedPaintedItem());
    QRect box = local.translated(stop->mapTo(&window, QPoint(0, 0)));
    RingOutline outline(box);
    // Where the stop's ring goes round a box of its own (a field's frame round the field inside it, a
    // filled button's fill, a circle), it is measured round that box, following its corners.
    if (const auto ring = shownFocusRing(); ring && ring->window == &window && ring->control == stop) {
        box = ring->box.toAlignedRect();
        outline = RingOutline(ring->box, ring->radius);
    }
    const QRect band = box.adjusted(-6, -6, 6, 6) & window.rect();
    if (band.isEmpty())
        return;
    // The stop pictured with the focus, once more after its caret blinks where it has one (so the caret is
    // out of one picture), then without the focus (the focus nowhere, the window still in keyboard use),
    // then given it back so that the next Tab leaves from here.
    std::vector<QImage> focused{window.grab(band).toImage()};
    const bool blinked = blinkCaret(now);
    if (!open || !focus)
        return;
    if (blinked)
        focused.push_back(window.grab(band).toImage());
    focus->clearFocus();
    QApplication::processEvents();
    // A stop that goes away as its focus is taken leaves nothing to compare.
    if (!open || !focus)
        return;
    const QImage unfocused = window.grab(band).toImage();
    focus->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    if (!open)
        return;
    const RingOutline control(outline.box.translated(-band.topLeft()), outline.radius);
    const RingChange change =
        ringChange(unfocused, focused, control, surroundingColor(unfocused, box.translated(-band.topLeft())));
    const QString where =
        view + QLatin1Char(' ') + scheme + QStringLiteral(" \"") + identity + QLatin1Char('"');
    const int around = perimeter(control);
    if (!book_.excuses({view, scheme, identity, QStringLiteral("ring"), {}})) {
        if (change.strongest < lowestRing_) {
            lowestRing_ = change.strongest;
            lowestRingWhere_ = where;
        }
        if (thinnestRingWhere_.isEmpty() || static_cast<long long>(change.pixels) * thinnestRing_.second <
                                                static_cast<long long>(thinnestRing_.first) * around) {
            thinnestRing_ = {change.pixels, around};
            thinnestRingWhere_ = where;
        }
    }
    if (change.strongest < kRingContrast)
        add(view, scheme, identity, QStringLiteral("ring"),
            QStringLiteral("the focus changes the page around it by %1 (needs %2)")
                .arg(ratio(change.strongest), ratio(kRingContrast)));
    else if (!ringShows(change, control))
        add(view, scheme, identity, QStringLiteral("ring"),
            QStringLiteral("the focus changes %1 px around it by %2 or more, fewer than go round its "
                           "outline (%3 px)")
                .arg(change.pixels)
                .arg(ratio(kRingContrast))
                .arg(around));
}

} // namespace drevan
