/*
 * Draws the timer ring and supplies its accessible element. setState stores the progress, phase,
 * time and idle flag, and derives from phaseRingPresentation the fill fraction, accessible name
 * and font sizes. It then either animates the shown fraction toward the target or jumps to it.
 * paintEvent draws only from shownFraction_ and the stored time. The element the factory creates
 * reads the ring's getters each time it is asked, so it never holds stale values.
 */
#include "DrevanApp/Theme/PhaseRing.h"

#include "DrevanApp/Accessibility/AccessibleFactories.h"
#include "DrevanApp/Theme/ControlParts.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemeLooks.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

#include <cmath>

namespace drevan {

namespace M = PhaseRingMetrics;

namespace {

// The ring's element reads the time at the moment it is asked. Set on the widget, the text would change
// with every tick of a run, and each change is an event a screen reader may speak: once a second, for as
// long as the ring is shown. A running ring is a progress bar, which screen readers speak with its value
// (the share of the time left, in percent) and which the desktop's bridge knows; it never announces its
// changes, so a screen reader hears them only when it asks. An idle ring stands for no progress.
class PhaseRingAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit PhaseRingAccessible(PhaseRing* ring) : QAccessibleWidget(ring) {}

    // An idle ring keeps the widget's default role. A running ring reports ProgressBar.
    QAccessible::Role role() const override {
        return ring()->isIdle() ? QAccessibleWidget::role() : QAccessible::ProgressBar;
    }

    QString text(QAccessible::Text t) const override {
        // The description and the value both answer with the time text as it is drawn.
        if (t == QAccessible::Description || t == QAccessible::Value)
            return ring()->time();
        return QAccessibleWidget::text(t);
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The value interface is offered only while the ring runs, so an idle ring exposes no
        // progress value.
        if (type == QAccessible::ValueInterface && !ring()->isIdle())
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // This reports the fraction the ring settles on, not the animating one. For example, 0.254 is
    // reported as 25.
    QVariant currentValue() const override { return static_cast<int>(std::lround(ring()->progress() * 100)); }
    // Only the timer moves it.
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 0; }

private:
    const PhaseRing* ring() const { return static_cast<const PhaseRing*>(widget()); }
};

// Every PhaseRing gets this element. Objects of any other type fall through to other factories.
QAccessibleInterface* phaseRingAccessibleFactory(const QString&, QObject* object) {
    if (auto* ring = qobject_cast<PhaseRing*>(object))
        return new PhaseRingAccessible(ring);
    return nullptr;
}

} // namespace

PhaseRing::PhaseRing(double size, QWidget* parent) : QWidget(parent), size_(size) {
    installAccessibleFactory("phase ring", &phaseRingAccessibleFactory);
    setSize(size);
    animation_.setEasingCurve(QEasingCurve::Linear);
    animation_.setDuration(M::progressAnimationMs);
    // Each animation step copies the value into shownFraction_ and repaints, so painting never
    // reads the animation directly.
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        shownFraction_ = value.toDouble();
        update();
    });
    // The ring starts idle: full, with no phase and an empty time, and without animation.
    setState(1, std::nullopt, QString(), true, false);
}

void PhaseRing::setState(double progress, std::optional<TimerPhase> phase, const QString& time, bool idle,
                         bool animated) {
    progress_ = progress;
    phase_ = phase;
    time_ = time;
    idle_ = idle;
    const PhaseRingPresentation presentation = phaseRingPresentation(progress, phase, idle, size_);
    setAccessibleNameOnChange(this, presentation.accessibleName);
    // The drawn time is recorded under Theme's painted-texts property, since no label holds it.
    setProperty(Theme::kPaintedTextsProperty, QStringList{time});
    // A running animation is stopped first, so a new target starts from the fraction currently
    // shown and not from the old target.
    animation_.stop();
    // The fill animates only when asked to, when Reduce Motion is off, when the fraction actually
    // changes and while the ring is visible. Otherwise shownFraction_ is set at once.
    if (animated && !Theme::accessibility(this).reduceMotion && presentation.fraction != shownFraction_ &&
        isVisible()) {
        animation_.setStartValue(shownFraction_);
        animation_.setEndValue(presentation.fraction);
        animation_.start();
    } else {
        shownFraction_ = presentation.fraction;
    }
    update();
}

void PhaseRing::setSize(double size) {
    size_ = size;
    // The widget's fixed size rounds up while painting uses size_ as it is: a size of 120.4 gives
    // a 121 by 121 widget.
    const int side = static_cast<int>(std::ceil(size));
    setFixedSize(side, side);
    update();
}

double PhaseRing::progress() const {
    return phaseRingPresentation(progress_, phase_, idle_, size_).fraction;
}

QSize PhaseRing::sizeHint() const {
    return size();
}

QFont PhaseRing::timeFont() const {
    // The time is set at the presentation's pixel size and shrunk in proportion only if it is too
    // wide. If the room is 160 and the text measures 200 at 40 px, the new size is 40 × 160 / 200
    // = 32. It is never below the presentation's minimum, is floored, and is at least 1. The width
    // > 0 test excludes empty text.
    const PhaseRingPresentation presentation = phaseRingPresentation(progress_, phase_, idle_, size_);
    QFont font = Theme::font(1, QFont::Light);
    font.setPixelSize(static_cast<int>(std::lround(presentation.fontPixelSize)));
    const double available = size_ - 2 * (M::outerPadding + M::textPadding);
    const double width = QFontMetricsF(font).horizontalAdvance(time_);
    if (width > available && width > 0) {
        const double scaled =
            std::max(presentation.minimumFontPixelSize, presentation.fontPixelSize * available / width);
        font.setPixelSize(std::max(1, static_cast<int>(std::floor(scaled))));
    }
    return font;
}

double PhaseRing::timeFontPixelSize() const {
    return timeFont().pixelSize();
}

void PhaseRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset adds half the line width because a stroke is centred on its path; this keeps the
    // whole line inside the outer padding.
    const double inset = M::outerPadding + M::lineWidth / 2;
    const QRectF circle(inset, inset, size_ - 2 * inset, size_ - 2 * inset);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(
        QPen(Theme::color(IceSilver::inactiveRing, this), M::lineWidth, Qt::SolidLine, Qt::FlatCap));
    painter.drawEllipse(circle);
    // The grey ring is drawn first and the active arc is drawn over it. A fraction of 1 or more
    // draws the whole circle.
    if (shownFraction_ > 0) {
        painter.setPen(
            QPen(Theme::color(IceSilver::activeRing, this), M::lineWidth, Qt::SolidLine, Qt::RoundCap));
        if (shownFraction_ >= 1)
            painter.drawEllipse(circle);
        else
            painter.drawArc(circle, 90 * 16, -static_cast<int>(std::lround(shownFraction_ * 360 * 16)));
    }
    const QFont font = timeFont();
    painter.setFont(font);
    painter.setPen(Theme::color(IceSilver::ink, this));
    // The text box uses the same padding that timeFont fits the text into.
    const double padding = M::outerPadding + M::textPadding;
    painter.drawText(QRectF(padding, padding, size_ - 2 * padding, size_ - 2 * padding), Qt::AlignCenter,
                     time_);
}

std::optional<FocusRingBox> PhaseRing::focusRingBox(const QWidget*) const {
    // The radius of half the shorter side makes the focus ring a circle around the ring.
    return FocusRingBox{QRectF(rect()), std::min(width(), height()) / 2.0, std::nullopt};
}

} // namespace drevan
