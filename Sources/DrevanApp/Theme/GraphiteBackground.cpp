/*
 * Fills a widget, or any rectangle through the static paint, with its base colour and, when the
 * graphite look asks for one, a diagonal highlight-to-shade overlay; paintEvent paints the whole
 * widget that way.
 */
#include "DrevanApp/Theme/GraphiteBackground.h"

#include "DrevanApp/Theme/Theme.h"

#include <QLinearGradient>
#include <QPainter>

namespace drevan {

GraphiteBackground::GraphiteBackground(AdaptiveColor base, bool metallic, QWidget* parent)
    : QWidget(parent), base_(base), metallic_(metallic) {}

void GraphiteBackground::paint(QPainter& painter, const QRectF& rect, const QWidget* context,
                               AdaptiveColor base, bool metallic) {
    painter.fillRect(rect, Theme::color(base, context));
    const GraphiteLook look = graphiteLook(metallic, Theme::accessibility(context));
    if (!look.overlay)
        return;
    QLinearGradient overlay(rect.topLeft(), rect.bottomRight());
    // The look's opacities, from 0 to 1, become 8-bit alpha: 0.5 gives qRound(127.5) = 128. The
    // clear middle stop leaves the centre in the base colour alone.
    overlay.setColorAt(0, QColor(255, 255, 255, qRound(255 * look.highlightOpacity)));
    overlay.setColorAt(0.5, QColor(0, 0, 0, 0));
    overlay.setColorAt(1, QColor(0, 0, 0, qRound(255 * look.shadeOpacity)));
    painter.fillRect(rect, overlay);
}

void GraphiteBackground::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, rect(), this, base_, metallic_);
}

} // namespace drevan
