/*
 * A fixed-height strip showing "Today" and a session count on one line, with capsules or a bar
 * beneath. setProgress turns the progress into a presentation through momentumHeader and, only
 * when it differs from the stored one, updates the accessible name and the painted-texts property
 * and schedules a repaint. paintEvent draws from the stored presentation alone, with the callout
 * font also used for sizeHint.
 */
#include "DrevanApp/TimerPanel/DailyMomentumHeader.h"

#include "DrevanApp/Theme/Theme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace drevan {
namespace {

constexpr int kPadding = 4;
constexpr int kSpacing = 8;
constexpr int kIndicatorHeight = 3;
constexpr int kCapsuleSpacing = 4;

QFont calloutFont() {
    return Theme::font(12);
}

} // namespace

DailyMomentumHeader::DailyMomentumHeader(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DailyMomentumHeader::setProgress(const DailyGoalProgress& progress) {
    auto next = momentumHeader(progress);
    // An equal presentation changes nothing, so repeated progress signals cause no repaint.
    if (next == presentation_) {
        return;
    }
    presentation_ = std::move(next);
    setAccessibleName(presentation_.accessibleName);
    // Publishes the two strings paintEvent draws under the theme's painted-texts property.
    setProperty(Theme::kPaintedTextsProperty, QStringList{QStringLiteral("Today"), presentation_.countText});
    update();
}

QSize DailyMomentumHeader::sizeHint() const {
    const QFontMetrics metrics(calloutFont());
    // Padding, one text line, spacing, indicator and padding: a 15-pixel font height gives 4 + 15
    // + 8 + 3 + 4 = 34.
    return {200, kPadding + metrics.height() + kSpacing + kIndicatorHeight + kPadding};
}

QSize DailyMomentumHeader::minimumSizeHint() const {
    // Same height as sizeHint, which the fixed vertical size policy keeps.
    return {100, sizeHint().height()};
}

void DailyMomentumHeader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = calloutFont();
    const QFontMetrics metrics(font);
    painter.setFont(font);
    const QRect line(0, kPadding, width(), metrics.height());
    painter.setPen(Theme::color(IceSilver::secondaryInk, this));
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Today"));
    painter.setPen(Theme::color(IceSilver::ink, this));
    painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter, presentation_.countText);

    // The indicator starts one spacing below the text line's last pixel.
    const qreal top = line.bottom() + 1 + kSpacing;
    const QColor filled = Theme::color(IceSilver::ink, this);
    const QColor empty = Theme::color(IceSilver::outline, this);
    painter.setPen(Qt::NoPen);
    const auto capsule = [&painter](const QRectF& rect, const QColor& color) {
        QPainterPath path;
        path.addRoundedRect(rect, rect.height() / 2, rect.height() / 2);
        painter.fillPath(path, color);
    };
    if (presentation_.capsules) {
        const auto count = presentation_.target;
        // A target of zero or less draws no capsules, only the text line.
        if (count <= 0) {
            return;
        }
        // Spacing is taken out once between capsules: 200 pixels and four capsules give (200 - 12)
        // / 4 = 47 each.
        const qreal each = (width() - kCapsuleSpacing * qreal(count - 1)) / qreal(count);
        for (std::int64_t i = 0; i < count; ++i) {
            const QRectF rect(i * (each + kCapsuleSpacing), top, each, kIndicatorHeight);
            // The first filledCapsules capsules are filled, the rest drawn as outline.
            capsule(rect, i < presentation_.filledCapsules ? filled : empty);
        }
    } else {
        // The bar is a full-width empty track with a filled capsule over it, sized by barFraction;
        // a fraction of 0 draws only the track.
        capsule(QRectF(0, top, width(), kIndicatorHeight), empty);
        if (presentation_.barFraction > 0) {
            capsule(QRectF(0, top, width() * presentation_.barFraction, kIndicatorHeight), filled);
        }
    }
}

} // namespace drevan
