#include "DrevanApp/Insights/PageTabs.h"

#include "DrevanApp/Accessibility/TabList.h"
#include "DrevanApp/Theme/Theme.h"

#include <QPainter>

#include <algorithm>

namespace drevan {

namespace {

// A tab keeps the focus ring inside its own rectangle, around its title with room to spare on either side,
// so that it runs over neither its first and last letters nor the page under the strip.
constexpr int kTitleRoom = kFocusRingOutset + 2;

} // namespace

PageTab::PageTab(const QString& title, QWidget* parent) : QAbstractButton(parent) {
    setText(title);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
}

QSize PageTab::sizeHint() const {
    const QFontMetrics metrics(Theme::font(TypeScale::body, QFont::DemiBold));
    return {metrics.horizontalAdvance(text()) + 2 + 2 * kTitleRoom, metrics.height() + 20};
}

std::optional<FocusRingBox> PageTab::focusRingBox(const QWidget*) const {
    const int room = kFocusRingOutset;
    // Clear of the chosen tab's bar at its foot.
    return FocusRingBox{QRectF(rect()).adjusted(room, room + 2, -room, -room - 4), 2, std::nullopt};
}

void PageTab::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(Theme::font(TypeScale::body, isChecked() ? QFont::DemiBold : QFont::Normal));
    painter.setPen(Theme::color(isChecked() ? IceSilver::ink : IceSilver::secondaryInk, this));
    // The tab is as wide as its semibold title; the regular one starts where that does, rather than centred
    // in the room, so no title moves when another tab is chosen.
    painter.drawText(rect().adjusted(1 + kTitleRoom, 0, -1 - kTitleRoom, -2),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
    if (isChecked())
        painter.fillRect(QRect(kTitleRoom, height() - 2, width() - 2 * kTitleRoom, 2),
                         Theme::color(IceSilver::ink, this));
}

TabList* makePageTabStrip(int spacing, const std::vector<PageTab*>& tabs) {
    // The titles stay `spacing` apart; each tab's ring room is part of it.
    auto* strip = new TabList(Qt::Horizontal, std::max(0, spacing - 2 * kTitleRoom));
    for (PageTab* tab : tabs)
        strip->addTab(tab);
    strip->addStretch(1);
    return strip;
}

} // namespace drevan
