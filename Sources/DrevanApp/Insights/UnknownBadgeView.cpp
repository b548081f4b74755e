/*
 * Draws the placeholder at a fixed square size through BadgeRenderer::paintUnknown, using the
 * secondary ink colour and a theme font of the badge's size. It takes neither clicks nor focus.
 */
#include "DrevanApp/Insights/UnknownBadgeView.h"

#include "DrevanApp/Insights/BadgeRenderer.h"
#include "DrevanApp/Theme/Theme.h"

#include <QPainter>

namespace drevan {

UnknownBadgeView::UnknownBadgeView(int size, QWidget* parent) : QWidget(parent), size_(size) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void UnknownBadgeView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(Theme::font(size_));
    BadgeRenderer::paintUnknown(painter, QRectF(rect()), {{}, {}, {}, Theme::color(IceSilver::secondaryInk, this)});
}

} // namespace drevan
