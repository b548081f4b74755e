#include "DrevanApp/Insights/InsightsFilterPicker.h"
#include "DrevanApp/Theme/ControlParts.h"
#include "DrevanApp/Theme/PickerAccessibility.h"

#include "DrevanApp/Sessions/HistoryFilter.h"
#include "DrevanApp/Theme/Theme.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace drevan {

InsightsFilterPicker::InsightsFilterPicker(int maximumWidth, QWidget* parent) : QComboBox(parent) {
    readPickerByItsLabel(this);
    setFont(Theme::font(TypeScale::body));
    setMaximumWidth(maximumWidth);
    // New choices (a project added or renamed) size the picker again.
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setCursor(Qt::PointingHandCursor);
}

QSize InsightsFilterPicker::sizeHint() const {
    // Measured as the face elides it, to the fraction of a pixel.
    const QFontMetricsF metrics(font());
    qreal widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(itemText(i)));
    const QSize face = historyFilterFaceSize(fontMetrics(), static_cast<int>(std::ceil(widest)));
    return {std::min(face.width(), maximumWidth()), face.height()};
}

void InsightsFilterPicker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintHistoryFilterFace(painter, this, currentText());
}

} // namespace drevan
