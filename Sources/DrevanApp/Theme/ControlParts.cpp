#include "DrevanApp/Theme/ControlParts.h"

#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemeLooks.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace drevan {

namespace M = StepperMetrics;

QRectF stepperHalfRect(const QRectF& frame, bool upper) {
    const qreal middle = frame.top() + std::floor(frame.height() / 2);
    return upper ? QRectF(frame.left(), frame.top(), frame.width(), middle - frame.top())
                 : QRectF(frame.left(), middle, frame.width(), frame.bottom() - middle);
}

void paintStepperHalf(QPainter& painter, const QWidget* widget, const QRectF& frame, bool upper,
                      const StepperHalfState& state) {
    const QRectF half = stepperHalfRect(frame, upper);
    const QColor edge = Theme::color(ControlLooks::edge, widget);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(half);
    painter.setPen(QPen(edge, 1));
    painter.setBrush(Theme::color(state.pressed ? IceSilver::selection : IceSilver::surface, widget));
    painter.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), M::cornerRadius, M::cornerRadius);
    if (upper) {
        const qreal y = half.bottom() - 0.5;
        painter.drawLine(QPointF(frame.left() + 1, y), QPointF(frame.right() - 1, y));
    }
    // The chevron sits in the middle of what the half shows: above the dividing line, or below it.
    const QRectF inside = upper ? half.adjusted(0, 1, 0, -1) : half.adjusted(0, 0, 0, -1);
    const qreal x = inside.center().x();
    const qreal y = inside.center().y();
    const qreal rise = (upper ? -1 : 1) * M::chevronHeight / 2;
    QColor ink = Theme::color(IceSilver::ink, widget);
    if (!state.enabled) {
        ink = Theme::color(IceSilver::secondaryInk, widget);
        ink.setAlphaF(0.45);
    }
    painter.setPen(QPen(ink, M::chevronPen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(QPolygonF({QPointF(x - M::chevronHalfWidth, y - rise), QPointF(x, y + rise),
                                    QPointF(x + M::chevronHalfWidth, y - rise)}));
    painter.restore();
}

void paintSelection(QPainter& painter, const QWidget* widget, const QRectF& shape, qreal radius) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const QRectF ring = shape.adjusted(0.5, 0.5, -0.5, -0.5);
    path.addRoundedRect(ring, radius, radius);
    painter.fillPath(path, Theme::color(IceSilver::selection, widget));
    painter.setPen(QPen(Theme::color(IceSilver::secondaryInk, widget), 1));
    painter.drawPath(path);
    painter.restore();
}

void paintFocusRing(QPainter& painter, const QWidget* widget, const QRectF& shape, qreal radius,
                    const AdaptiveColor& ink) {
    paintFocusRing(painter, Theme::scheme(widget), shape, radius, ink);
}

void paintFocusRing(QPainter& painter, ColorScheme scheme, const QRectF& shape, qreal radius,
                    const AdaptiveColor& ink) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Theme::color(ink, scheme), 1.5));
    painter.drawRoundedRect(shape.adjusted(0.75, 0.75, -0.75, -0.75), radius, radius);
    painter.restore();
}

// A 2 px gap, then the 1.5 px ring: its outer half-pixel falls in the last pixel of the outset.
QRectF focusRingAround(const QRectF& fill) {
    constexpr qreal outset = kFocusRingOutset - 0.5;
    return fill.adjusted(-outset, -outset, outset, outset);
}

qreal focusRingRadiusAround(qreal radius) {
    return radius + kFocusRingOutset - 0.5;
}

namespace {

bool keyboardUse = false;

bool isModifierKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return true;
    default:
        return false;
    }
}

// The focused control, and the widget it sits in for the controls whose ring that widget draws.
void repaintFocus() {
    QWidget* focused = QApplication::focusWidget();
    if (!focused)
        return;
    focused->update();
    if (auto* area = qobject_cast<QAbstractScrollArea*>(focused))
        area->viewport()->update();
    if (QWidget* parent = focused->parentWidget())
        parent->update();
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
            if (!isModifierKey(static_cast<QKeyEvent*>(event)->key()))
                setKeyboardInUse(true);
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            setKeyboardInUse(false);
            break;
        case QEvent::Show:
            // A window shown after the last press (a sheet, a menu) is told too.
            if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
                static_cast<QWidget*>(watched)->setAttribute(Qt::WA_KeyboardFocusChange, keyboardUse);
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
    for (QWidget* window : QApplication::topLevelWidgets())
        window->setAttribute(Qt::WA_KeyboardFocusChange, inUse);
    repaintFocus();
}

void watchKeyboardUse() {
    static QPointer<KeyboardUseWatcher> watcher;
    if (watcher || !qApp)
        return;
    watcher = new KeyboardUseWatcher(qApp);
    qApp->installEventFilter(watcher);
}

bool showsFocusRing(const QWidget* widget) {
    return keyboardUse && widget && widget->hasFocus();
}

namespace {

class ParentRepainter final : public QObject {
public:
    explicit ParentRepainter(QWidget* control) : QObject(control) { control->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            if (QWidget* parent = static_cast<QWidget*>(watched)->parentWidget())
                parent->update();
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void repaintParentOnFocusChange(QWidget* control) {
    new ParentRepainter(control);
}

void setAccessibleNameOnChange(QWidget* widget, const QString& name) {
    if (widget->accessibleName() != name)
        widget->setAccessibleName(name);
}

namespace {

// Resizes its field whenever the text or the font changes.
class WidthFitter final : public QObject {
public:
    WidthFitter(QLineEdit* field, int minimum, int maximum)
        : QObject(field), field_(field), minimum_(minimum), maximum_(maximum) {
        field->installEventFilter(this);
        connect(field, &QLineEdit::textChanged, this, &WidthFitter::fit);
        fit();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == field_ && event->type() == QEvent::FontChange)
            fit();
        return QObject::eventFilter(watched, event);
    }

private:
    void fit() {
        // What the field keeps around its text: its text margins, 2 px a side of its own, the frame when
        // it has one, and 2 px a side so the text never meets the edge (the cursor takes one of them).
        const QMargins margins = field_->textMargins();
        const int frame = field_->hasFrame() ? 2 * 2 : 0;
        const int chrome = margins.left() + margins.right() + 2 * 2 + frame + 2 * 2;
        const QString shown = field_->text().isEmpty() ? field_->placeholderText() : field_->text();
        const int wanted = field_->fontMetrics().horizontalAdvance(shown) + chrome;
        field_->setFixedWidth(std::clamp(wanted, minimum_, maximum_));
    }

    QLineEdit* field_;
    int minimum_;
    int maximum_;
};

} // namespace

void fitWidthToText(QLineEdit* field, int minimum, int maximum) {
    new WidthFitter(field, minimum, maximum);
}

} // namespace drevan
