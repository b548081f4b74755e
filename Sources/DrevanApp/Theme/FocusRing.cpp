#include "DrevanApp/Theme/FocusRing.h"

#include "DrevanApp/Accessibility/KeyboardUse.h"
#include "DrevanApp/Theme/IceSilver.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemeLooks.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QEvent>
#include <QFocusFrame>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegion>
#include <QScrollBar>
#include <QTextEdit>

namespace drevan {

namespace {

// The corners of a control that says nothing of its own.
constexpr double kPlainRadius = 4;

// The control a focused widget is part of: a spin box's or an editable combo box's field, a key-sequence
// field's editor, are their owner's focus. Only an owner that Tab stops at is one control with its part: a
// row of buttons passes its focus on to its default button (an alert's button box does), and the ring goes
// round that button, not the whole row.
QWidget* controlOf(QWidget* focus) {
    QWidget* control = focus;
    while (!control->isWindow()) {
        QWidget* parent = control->parentWidget();
        if (!parent || parent->focusProxy() != control || !(parent->focusPolicy() & Qt::TabFocus))
            break;
        control = parent;
    }
    return control;
}

QRect rectIn(const QWidget* widget, const QWidget* window) {
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

class FocusRings;

constexpr char kAboveFocusRing[] = "drevanAboveFocusRing";

// The layer over a window's content that draws the ring: as large as the ring, where the ring is, and
// empty while the window shows none, so that nothing else the window paints reaches it. A focus frame, so
// that assistive technologies pass over it as over Qt's own; it takes no input and paints only the ring.
class RingLayer final : public QFocusFrame {
public:
    explicit RingLayer(QWidget* window) : QFocusFrame(window) {
        setObjectName(QStringLiteral("drevanFocusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setAutoFillBackground(false);
        setGeometry(QRect());
        show();
    }

    static RingLayer* of(QWidget* window, bool make) {
        for (QObject* child : window->children())
            if (auto* layer = dynamic_cast<RingLayer*>(child))
                return layer;
        return make ? new RingLayer(window) : nullptr;
    }

    // Above every other child of the window, so that nothing covers the ring, but under what is drawn over
    // the window (a drop-down) while the ring's control is not in it; restacked only when out of that order:
    // something was put over the ring, or the ring is over a drop-down (a layer made while one was open).
    void keepOnTop(const QWidget* control) {
        const auto over = [control](QObject* child) {
            auto* widget = qobject_cast<QWidget*>(child);
            return widget && widget->property(kAboveFocusRing).toBool() &&
                   !(control && (widget == control || widget->isAncestorOf(control)));
        };
        const QObjectList& siblings = parentWidget()->children();
        const qsizetype self = siblings.indexOf(this);
        bool inOrder = true;
        for (qsizetype i = 0; i < siblings.size() && inOrder; ++i)
            if (i != self && siblings.at(i)->isWidgetType())
                inOrder = (i > self) == over(siblings.at(i));
        if (inOrder)
            return;
        raise();
        for (QObject* sibling : QObjectList(siblings))
            if (over(sibling))
                static_cast<QWidget*>(sibling)->raise();
    }

    // Covers `place` (nothing for none); Qt paints again what it leaves and what it takes.
    void cover(const QRect& place) {
        if (geometry() != place)
            setGeometry(place);
        else
            update();
    }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Follows the focus, the keyboard's use and the focused control's place, and has the window it is in draw
// the ring: only the pixels of the ring that goes and of the one that comes are painted again.
class FocusRings final : public QObject {
public:
    static FocusRings& instance() {
        static QPointer<FocusRings> rings;
        if (!rings) {
            rings = new FocusRings(qApp);
            connect(qApp, &QApplication::focusChanged, rings.data(),
                    [](QWidget*, QWidget* now) { instance().follow(now); });
            followKeyboardUse(rings, [] { instance().refresh(); });
            rings->follow(QApplication::focusWidget());
        }
        return *rings;
    }

    const std::optional<ShownFocusRing>& shown() const { return shown_; }

    void refresh() {
        std::optional<ShownFocusRing> next = place();
        if (next && shown_ && next->window == shown_->window && next->control == shown_->control &&
            next->box == shown_->box && next->radius == shown_->radius && next->visible == shown_->visible &&
            next->onFill == shown_->onFill && next->halo == shown_->halo)
            return;
        if (shownWindow_ && (!next || next->window != shownWindow_))
            if (RingLayer* layer = RingLayer::of(shownWindow_, false))
                layer->cover(QRect());
        shown_ = std::move(next);
        shownWindow_ = shown_ ? shown_->window : nullptr;
        if (shown_) {
            RingLayer* layer = RingLayer::of(shown_->window, true);
            layer->keepOnTop(shown_->control);
            layer->cover(focusRingBounds(shown_->box) & shown_->visible);
        }
    }

    // Where the control the focus moves to is, and what moves it: it and the widgets it sits in as they
    // move, resize or hide, the areas it scrolls in, and the current item of a list.
    void follow(QWidget* focus) {
        for (const QPointer<QWidget>& widget : watched_)
            if (widget)
                widget->removeEventFilter(this);
        watched_.clear();
        for (const QMetaObject::Connection& connection : connections_)
            disconnect(connection);
        connections_.clear();
        focus_ = focus;
        for (QWidget* widget = focus; widget;
             widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
            widget->installEventFilter(this);
            watched_.push_back(widget);
            if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) {
                for (QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()})
                    connections_.push_back(
                        connect(bar, &QScrollBar::valueChanged, this, &FocusRings::refresh));
            }
            if (auto* list = qobject_cast<QAbstractItemView*>(widget); list && list->selectionModel())
                connections_.push_back(connect(list->selectionModel(), &QItemSelectionModel::currentChanged,
                                               this, &FocusRings::refresh));
        }
        refresh();
    }

    QPointer<QWidget> focus_;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            refresh();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    using QObject::QObject;

    std::optional<ShownFocusRing> place() const {
        QWidget* focus = focus_;
        if (!focus || !focus->isVisible() || !(keyboardInUse() || takesTyping(focus)))
            return std::nullopt;
        QWidget* control = controlOf(focus);
        QWidget* window = control->window();
        if (qobject_cast<QMenu*>(window))
            return std::nullopt;
        // The box, from the first widget that says where the ring goes, else the control's own rectangle
        // (a list's current item).
        const QWidget* owner = control;
        FocusRingBox declared{QRectF(control->rect()), kPlainRadius, std::nullopt};
        // A push button's face is rounded as a secondary button's (ThemeStyle); the ring follows its corners.
        if (const auto* push = qobject_cast<const QPushButton*>(control); push && !push->isFlat())
            declared.radius = SecondaryButtonMetrics::cornerRadius;
        bool said = false;
        for (QWidget* widget = focus; widget && !said;
             widget = widget->isWindow() ? nullptr : widget->parentWidget())
            if (const auto* shape = dynamic_cast<const FocusRingShape*>(widget))
                if (std::optional<FocusRingBox> box = shape->focusRingBox(focus)) {
                    owner = widget;
                    declared = *box;
                    said = true;
                }
        if (!said)
            if (const auto* list = qobject_cast<const QAbstractItemView*>(control);
                list && list->currentIndex().isValid()) {
                owner = list->viewport();
                declared.box = QRectF(list->visualRect(list->currentIndex()));
            }
        if (declared.box.isEmpty())
            return std::nullopt;
        // Shown only where the control shows in the areas it scrolls in.
        QRect visible = window->rect();
        for (const QWidget* widget = owner; widget && widget != window; widget = widget->parentWidget())
            if (const auto* area = qobject_cast<const QAbstractScrollArea*>(widget->parentWidget());
                area && area->viewport() == widget)
                visible &= rectIn(widget, window);
        const QPoint offset = owner->mapTo(window, QPoint(0, 0));
        if (declared.clip)
            visible &= declared.clip->translated(offset).toAlignedRect();
        const QRectF box = declared.box.translated(offset);
        std::vector<QRect> area = focusRingArea(box, declared.radius, visible);
        if (area.empty())
            return std::nullopt;
        std::optional<QRectF> onFill;
        if (declared.onFill)
            onFill = declared.onFill->translated(offset);
        return ShownFocusRing{window, control, box, declared.radius, visible, std::move(area), onFill, declared.halo};
    }

    std::optional<ShownFocusRing> shown_;
    QPointer<QWidget> shownWindow_;
    std::vector<QPointer<QWidget>> watched_;
    std::vector<QMetaObject::Connection> connections_;
};

void RingLayer::paintEvent(QPaintEvent* event) {
    const std::optional<ShownFocusRing>& ring = FocusRings::instance().shown();
    if (!ring || ring->window != parentWidget() || event->region().isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // In the window's coordinates, where the ring was placed.
    painter.translate(-pos());
    if (!ring->visible.contains(focusRingBounds(ring->box)))
        painter.setClipRect(ring->visible);
    painter.setBrush(Qt::NoBrush);
    const double radius = focusRingLineRadius(ring->radius);
    const QRectF line = focusRingLine(ring->box);
    if (ring->halo) {
        painter.setPen(QPen(Theme::color(*ring->halo, parentWidget()), kFocusRingHaloWidth));
        painter.drawRoundedRect(line, radius, radius);
    }
    if (!ring->onFill) {
        painter.setPen(QPen(Theme::color(IceSilver::action, parentWidget()), kFocusRingWidth));
        painter.drawRoundedRect(line, radius, radius);
        return;
    }
    // The action colour on the page, the action's ink over the control's action-coloured fill: the ring
    // reads whole on both.
    const QRectF fill = *ring->onFill;
    const QRectF shown(ring->visible);
    QPainterPath beside;
    beside.addRect(shown);
    QPainterPath over;
    over.addRect(fill);
    painter.setClipPath(beside.subtracted(over));
    painter.setPen(QPen(Theme::color(IceSilver::action, parentWidget()), kFocusRingWidth));
    painter.drawRoundedRect(line, radius, radius);
    painter.setClipRect(fill & shown);
    painter.setPen(QPen(Theme::color(IceSilver::actionInk, parentWidget()), kFocusRingWidth));
    painter.drawRoundedRect(line, radius, radius);
}

} // namespace

bool takesTyping(const QWidget* widget) {
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return !line->isReadOnly();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget))
        return !spin->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    return false;
}

void focusRingMoved(const QWidget* control) {
    FocusRings& rings = FocusRings::instance();
    if (rings.focus_ && (rings.focus_ == control || control->isAncestorOf(rings.focus_)))
        rings.refresh();
}

void drawAboveFocusRing(QWidget* overlay) {
    overlay->setProperty(kAboveFocusRing, true);
}

void drawFocusRings() {
    if (!qApp)
        return;
    watchKeyboardUse();
    FocusRings::instance();
}

bool showsFocusRing(const QWidget* widget) {
    if (!qApp || !widget)
        return false;
    const FocusRings& rings = FocusRings::instance();
    return rings.shown() && (rings.shown()->control == widget || rings.focus_ == widget);
}

std::optional<ShownFocusRing> shownFocusRing() {
    if (!qApp)
        return std::nullopt;
    return FocusRings::instance().shown();
}

} // namespace drevan
