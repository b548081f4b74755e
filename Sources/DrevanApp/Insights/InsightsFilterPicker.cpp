/*
 * Sizes an Insights filter menu to its widest option label measured in the body font, capped at
 * maximumWidth.
 */
#include "DrevanApp/Insights/InsightsFilterPicker.h"

#include "DrevanApp/Sessions/HistoryFilter.h"
#include "DrevanApp/Theme/Theme.h"

#include <QFontMetrics>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace drevan {

HistoryFilterMenu fittedInsightsFilter(HistoryFilterMenu menu, int maximumWidth) {
    const QFont font = Theme::font(TypeScale::body);
    // Measured as the face elides it, to the fraction of a pixel.
    const QFontMetricsF metrics(font);
    qreal widest = 0;
    for (const HistoryFilterOption& option : std::as_const(menu.options))
        widest = std::max(widest, metrics.horizontalAdvance(option.label));
    // The widest advance is rounded up, so a label 87.3 wide gets 88 pixels, and then turned into
    // the face's size.
    const QSize face = historyFilterFaceSize(QFontMetrics(font), static_cast<int>(std::ceil(widest)));
    menu.width = std::min(face.width(), maximumWidth);
    return menu;
}

} // namespace drevan
