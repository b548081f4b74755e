/*
 * Draws an earned achievement's badge. The constructor looks up the symbol name once from the id
 * and fixes the widget square at `size`. Each paint resolves the theme colours for this widget,
 * renders the symbol and hands both to BadgeRenderer, which draws the hexagon.
 */
#include "DrevanApp/Insights/AchievementBadgeView.h"

#include "DrevanApp/Insights/AchievementListing.h"
#include "DrevanApp/Insights/BadgeRenderer.h"
#include "DrevanApp/Theme/Symbols.h"
#include "DrevanApp/Theme/Theme.h"

#include <QPainter>

namespace drevan {

AchievementBadgeView::AchievementBadgeView(const QString& achievementID, int size, QWidget* parent)
    : QWidget(parent), symbol_(achievementSymbol(achievementID)), size_(size) {
    setFixedSize(size, size);
    // The badge takes no clicks and no focus, so both go to whatever holds it, such as a card.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void AchievementBadgeView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const BadgeRenderer::BadgeInk colors{Theme::color(IceSilver::selection, this),
                                         Theme::color(IceSilver::surface, this), Theme::color(IceSilver::ink, this),
                                         Theme::color(IceSilver::secondaryInk, this)};
    const QByteArray name = symbol_.toUtf8();
    // The symbol is 34% of the side, rounded: 16 pixels for a 48-point badge, 31 for a 92-point
    // one, scaled by the screen's pixel ratio.
    const QPixmap symbol = Symbols::pixmap(std::string_view(name.constData(), static_cast<std::size_t>(name.size())),
                                           colors.ink, qRound(size_ * 0.34), devicePixelRatioF());
    BadgeRenderer::paintAchievement(painter, QRectF(rect()), symbol, colors,
                                    Theme::accessibility(this).increasedContrast);
}

} // namespace drevan
