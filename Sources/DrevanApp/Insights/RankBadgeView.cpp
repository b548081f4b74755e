/*
 * Paints a rank's insignia in a fixed square through `BadgeRenderer`. The dark scheme and high
 * contrast are read from the theme at each paint, so a scheme change shows at the next repaint.
 */
#include "DrevanApp/Insights/RankBadgeView.h"

#include "DrevanApp/Insights/BadgeRenderer.h"
#include "DrevanApp/Theme/Theme.h"

#include <QPainter>

namespace drevan {

RankBadgeView::RankBadgeView(int rankIndex, int size, QWidget* parent)
    : QWidget(parent), rankIndex_(rankIndex), size_(size) {
    setFixedSize(size, size);
    // Clicks reach the widget the badge sits on.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void RankBadgeView::setRankIndex(int rankIndex) {
    // Only a new index triggers a repaint.
    if (rankIndex == rankIndex_)
        return;
    rankIndex_ = rankIndex;
    update();
}

void RankBadgeView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // High contrast is chosen by `badgeHighContrast` from the badge size and the
    // increased-contrast setting.
    const bool highContrast = badgeHighContrast(size_, Theme::accessibility(this).increasedContrast);
    BadgeRenderer::paintRank(painter, QRectF(rect()), rankIndex_, Theme::scheme(this) == ColorScheme::dark,
                             highContrast);
}

} // namespace drevan
