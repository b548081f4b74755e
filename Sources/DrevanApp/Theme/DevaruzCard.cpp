/*
 * A card widget that owns a vertical layout, padded equally on all four sides, and paints itself
 * as a filled rounded rectangle with an outline.
 */
#include "DrevanApp/Theme/DevaruzCard.h"

#include "DrevanApp/Theme/Theme.h"

#include <QPainter>
#include <QVBoxLayout>

namespace drevan {

DevaruzCard::DevaruzCard(QWidget* parent) : QWidget(parent), layout_(new QVBoxLayout(this)) {
    const int padding = CardMetrics::padding;
    layout_->setContentsMargins(padding, padding, padding, padding);
}

void DevaruzCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the path, so the rectangle is inset by half the border width to keep
    // the whole stroke inside the widget.
    const double half = CardMetrics::borderWidth / 2;
    painter.setBrush(Theme::color(IceSilver::surface, this));
    painter.setPen(QPen(Theme::color(IceSilver::outline, this), CardMetrics::borderWidth));
    painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), CardMetrics::cornerRadius,
                            CardMetrics::cornerRadius);
}

} // namespace drevan
