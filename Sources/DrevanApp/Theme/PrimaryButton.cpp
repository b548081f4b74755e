/*
 * Paints the primary button and drives its two animations. The enabled, hovered and pressed state,
 * together with the accessibility settings, goes through primaryButtonLook to give a target look.
 * retarget moves lift_ and sheenShare_ toward that look; it runs on enter and leave, press and
 * release, and enable changes. paintEvent draws the shadow, gradient, sheen band, border and label
 * from the current look and the animated values, inside margins that leave room for the lift and
 * the focus ring.
 */
#include "DrevanApp/Theme/PrimaryButton.h"

#include "DrevanApp/Theme/Symbols.h"
#include "DrevanApp/Theme/Theme.h"

#include <QEnterEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace drevan {

namespace M = PrimaryButtonMetrics;

PrimaryButton::PrimaryButton(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    liftAnimation_.setEasingCurve(QEasingCurve::OutCubic);
    sheenAnimation_.setEasingCurve(QEasingCurve::OutCubic);
    connect(&liftAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        lift_ = value.toDouble();
        update();
    });
    connect(&sheenAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        sheenShare_ = value.toDouble();
        update();
    });
    // Pressing changes the look, so both press and release retarget with animation.
    connect(this, &QAbstractButton::pressed, this, [this] { retarget(true); });
    connect(this, &QAbstractButton::released, this, [this] { retarget(true); });
}

QSize PrimaryButton::sizeHint() const {
    const QFontMetrics metrics(Theme::font(M::fontPixelSize, QFont::DemiBold));
    // The width is the text's advance, plus the symbol and its 6-pixel gap when a symbol is set,
    // plus 24 on each side and the side margins. The height adds the vertical padding and the
    // focus-ring margins.
    const int symbolWidth = symbol_.empty() ? 0 : M::fontPixelSize + 6;
    return QSize(metrics.horizontalAdvance(text()) + symbolWidth + 2 * 24 + 2 * kSideMargin,
                 metrics.height() + 2 * M::verticalPadding + kTopMargin + kBottomMargin);
}

void PrimaryButton::setSymbol(std::string_view name) {
    symbol_ = std::string(name);
    updateGeometry();
    update();
}

QSize PrimaryButton::minimumSizeHint() const {
    // A minimum width of 48 lets the button shrink in narrow columns while keeping its full
    // height.
    return QSize(48, sizeHint().height());
}

PrimaryButtonLook PrimaryButton::look() const {
    return primaryButtonLook(PrimaryButtonState{isEnabled(), hovered_, isDown()}, Theme::accessibility(this));
}

void PrimaryButton::setHovered(bool hovered, bool animated) {
    // An unchanged hover state returns early, so repeated enter events do not restart the
    // animations.
    if (hovered_ == hovered)
        return;
    hovered_ = hovered;
    retarget(animated);
}

void PrimaryButton::retarget(bool animated) {
    const PrimaryButtonLook target = look();
    liftAnimation_.stop();
    // The lift animates over the look's hover duration. With a zero duration, no animation or no
    // change, it jumps to the target.
    if (animated && target.hoverAnimationMs > 0 && lift_ != target.lift) {
        liftAnimation_.setDuration(target.hoverAnimationMs);
        liftAnimation_.setStartValue(lift_);
        liftAnimation_.setEndValue(target.lift);
        liftAnimation_.start();
    } else {
        lift_ = target.lift;
    }
    // The band sweeps across once on entering and jumps back unseen on leaving.
    if (target.sheenShare != sheenTarget_) {
        sheenTarget_ = target.sheenShare;
        sheenAnimation_.stop();
        if (animated && target.animateSheen) {
            sheenAnimation_.setDuration(M::sheenSweepMs);
            sheenAnimation_.setStartValue(M::sheenRestShare);
            sheenAnimation_.setEndValue(target.sheenShare);
            sheenAnimation_.start();
        } else {
            sheenShare_ = target.sheenShare;
        }
    }
    update();
}

void PrimaryButton::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    setHovered(true);
}

void PrimaryButton::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    setHovered(false);
}

void PrimaryButton::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    // Enabling or disabling jumps straight to the new look without animating.
    if (event->type() == QEvent::EnabledChange)
        retarget(false);
}

void PrimaryButton::paintEvent(QPaintEvent*) {
    const PrimaryButtonLook current = look();
    const ColorScheme scheme = Theme::scheme(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The look's opacity applies to everything painted after it, label included.
    painter.setOpacity(current.opacity);

    const QRectF fill =
        QRectF(rect()).adjusted(kSideMargin, kTopMargin, -kSideMargin, -kBottomMargin).translated(0, -lift_);
    QPainterPath shape;
    shape.addRoundedRect(fill, M::cornerRadius, M::cornerRadius);

    if (current.shadowOpacity > 0) {
        // A soft shadow of radius 2 one pixel down: three widening rings of falling strength.
        painter.setPen(Qt::NoPen);
        // The spreads are 0, 0.75 and 1.5. Each layer gets a third of the shadow's alpha, so the
        // parts where all three overlap are darkest. With shadowOpacity 0.3, each layer has alpha
        // 25.
        for (int ring = 0; ring < 3; ++ring) {
            const double spread = ring * 0.75;
            QPainterPath layer;
            layer.addRoundedRect(
                fill.translated(0, M::shadowOffsetY).adjusted(-spread, -spread + 0.5, spread, spread),
                M::cornerRadius + spread, M::cornerRadius + spread);
            painter.setBrush(QColor(0, 0, 0, static_cast<int>(255 * current.shadowOpacity / 3)));
            painter.drawPath(layer);
        }
    }

    QLinearGradient gradient(fill.topLeft(), fill.bottomLeft());
    gradient.setColorAt(0, Theme::color(current.gradientTop, scheme));
    gradient.setColorAt(1, Theme::color(current.gradientBottom, scheme));
    painter.fillPath(shape, gradient);

    // The band is drawn only while its left edge share lies between -1 and 1, and it is clipped to
    // the rounded fill. A share of -0.5 places the band's left edge half the fill's width before
    // the fill.
    if (current.sheen && sheenShare_ > -1.0 && sheenShare_ < 1.0) {
        painter.save();
        painter.setClipPath(shape);
        const double w = fill.width();
        const QRectF band(fill.left() + sheenShare_ * w, fill.top(), M::sheenWidthShare * w, fill.height());
        QLinearGradient sheen(band.topLeft(), band.bottomRight());
        sheen.setColorAt(0, QColor(255, 255, 255, 0));
        sheen.setColorAt(0.5, QColor(255, 255, 255, static_cast<int>(255 * M::sheenPeakOpacity)));
        sheen.setColorAt(1, QColor(255, 255, 255, 0));
        painter.fillRect(band, sheen);
        painter.restore();
    }

    // The border is inset by half its width so that the stroke lies inside the fill, and its
    // corner radius shrinks by the same amount.
    const double half = M::borderWidth / 2;
    painter.setPen(QPen(QColor(255, 255, 255, static_cast<int>(255 * M::borderOpacity)), M::borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(fill.adjusted(half, half, -half, -half), M::cornerRadius - half,
                            M::cornerRadius - half);

    const QFont labelFont = Theme::font(M::fontPixelSize, QFont::DemiBold);
    painter.setFont(labelFont);
    painter.setPen(Theme::color(IceSilver::actionInk, scheme));
    if (symbol_.empty()) {
        painter.drawText(fill, Qt::AlignCenter, text());
    } else {
        // The symbol and the label centred together, the symbol leading.
        const int symbolSize = M::fontPixelSize;
        constexpr int gap = 6;
        const QFontMetrics metrics(labelFont);
        // The symbol, gap and text are centred as one block. With a 15-pixel symbol, the 6-pixel
        // gap and 60 pixels of text, the block is 81 wide; in a fill 200 wide from x 0, it starts
        // at 59.5.
        const double width = symbolSize + gap + metrics.horizontalAdvance(text());
        const double left = fill.center().x() - width / 2;
        // The pixmap is made at the widget's device pixel ratio, so it stays sharp on high-density
        // screens.
        const QPixmap image = Symbols::pixmap(symbol_, Theme::color(IceSilver::actionInk, scheme), symbolSize,
                                              devicePixelRatioF());
        painter.drawPixmap(QPointF(left, fill.center().y() - symbolSize / 2.0), image);
        painter.drawText(QRectF(left + symbolSize + gap, fill.top(), width, fill.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, text());
    }
}

std::optional<FocusRingBox> PrimaryButton::focusRingBox(const QWidget*) const {
    // The focus box is the fill's rectangle inside the margins, with the same corner radius.
    return FocusRingBox{QRectF(rect()).adjusted(kSideMargin, kTopMargin, -kSideMargin, -kBottomMargin),
                        M::cornerRadius, std::nullopt};
}

} // namespace drevan
