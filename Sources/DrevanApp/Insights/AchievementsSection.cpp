/*
 * Builds the Achievements tab: a header row with the count and a two-segment filter, an
 * empty-state block, and a grid of cards rebuilt from the catalogue. setAchievements and
 * setDiscoveredOnly store their state and call rebuild. Rebuild recomputes the listing, replaces
 * every card, wires earned cards to achievementOpened and to this section's event filter, and
 * resets the column count so placeCards lays the new cards out. placeCards re-flows only when the
 * column count at the current width changes, and heightForWidth predicts the height at any width
 * with the same column arithmetic.
 */
#include "DrevanApp/Insights/AchievementsSection.h"
#include "DrevanApp/Theme/ControlParts.h"

#include "DrevanApp/Accessibility/AccessibleKinds.h"
#include "DrevanApp/Insights/AchievementBadgeView.h"
#include "DrevanApp/Insights/AchievementListing.h"
#include "DrevanApp/Insights/InsightsGeometry.h"
#include "DrevanApp/Insights/ProgressionPresentation.h"
#include "DrevanApp/Insights/UnknownBadgeView.h"
#include "DrevanApp/Theme/SegmentButton.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemedLabel.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace drevan {

namespace {

// A card of the grid: the badge over the title on the card surface. Earned cards are buttons.
class AchievementCard final : public QAbstractButton {
public:
    explicit AchievementCard(const AchievementProgress& achievement) {
        const bool earned = achievement.isEarned();
        // The presentation decides whether a badge id is available; without one the card falls
        // back to the unknown badge below.
        const AchievementPresentation presentation(QString::fromStdString(achievement.id),
                                                   QString::fromStdString(achievement.title), earned);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(14);
        // Centred by the stretches above and below, not by the layout's alignment, which would give the title
        // its own preferred width: a wrapping label prefers a narrow one, so a title that fits the card
        // wraps.
        column->addStretch(1);
        QWidget* badge = presentation.badgeID
                             ? static_cast<QWidget*>(new AchievementBadgeView(*presentation.badgeID, 48))
                             : new UnknownBadgeView(48);
        column->addWidget(badge, 0, Qt::AlignHCenter);
        auto* title = new ThemedLabel(presentation.title, earned ? IceSilver::ink : IceSilver::secondaryInk,
                                      TypeScale::callout);
        title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        title->setWordWrap(true);
        title->setMinimumHeight(36);
        // Clicks on the title pass through to the card, so pressing anywhere on it opens the
        // sheet.
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(title);
        column->addStretch(1);
        // 144 points: 112 for the badge and title plus the 16-point margins above and below.
        setMinimumHeight(112 + 32);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
        setAccessibleName(achievementCardAccessibleName(achievement));
        // Only earned cards take focus and show a pointing hand; those are also the only cards
        // rebuild connects to clicked.
        if (earned) {
            setCursor(Qt::PointingHandCursor);
            setFocusPolicy(Qt::StrongFocus);
        } else {
            // Not a button: nothing to press, nothing to focus.
            setFocusPolicy(Qt::NoFocus);
            setAttribute(Qt::WA_TransparentForMouseEvents);
        }
    }

    // At least 170 by 144, the minimum width the grid counts with and the card's minimum height.
    QSize sizeHint() const override { return layout()->sizeHint().expandedTo(QSize(170, 144)); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Theme::color(IceSilver::surface, this));
        painter.setPen(QPen(Theme::color(IceSilver::outline, this), 1));
        // Inset by half a pixel so the one-pixel outline lies on pixel centres and is not clipped
        // at the widget's edges.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), CardMetrics::cornerRadius,
                                CardMetrics::cornerRadius);
    }
};

} // namespace

AchievementsSection::AchievementsSection(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);

    auto* headerRow = new QHBoxLayout;
    header_ = new ThemedLabel(QString(), IceSilver::secondaryInk, TypeScale::body);
    headerRow->addWidget(header_);
    headerRow->addStretch(1);
    auto* filter = new QWidget;
    filter->setFixedWidth(190);
    // Its halves are heard with the filter's name, which the row does not show.
    readAsGroup(filter);
    filter->setAccessibleName(QStringLiteral("Achievement collection filter"));
    auto* segments = new QHBoxLayout(filter);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    all_ = new SegmentButton(QStringLiteral("All"), SegmentButton::End::leading);
    discovered_ = new SegmentButton(QStringLiteral("Discovered"), SegmentButton::End::trailing);
    // Auto-exclusive, one always on: screen readers hear radio buttons, and the arrow keys move between them.
    for (QAbstractButton* half : {all_, discovered_})
        half->setAutoExclusive(true);
    // "All" starts on, matching discoveredOnly_'s initial false.
    all_->setChecked(true);
    // Two equal halves, whatever their titles.
    segments->addWidget(all_, 1);
    segments->addWidget(discovered_, 1);
    headerRow->addWidget(filter);
    column->addLayout(headerRow);
    // Turning one half on turns the other off; following one of them is enough.
    connect(discovered_, &QAbstractButton::toggled, this, &AchievementsSection::setDiscoveredOnly);

    // Shown or hidden by each rebuild, according to the listing's showsEmptyState.
    emptyState_ = new QWidget;
    emptyState_->setMinimumHeight(240);
    auto* empty = new QVBoxLayout(emptyState_);
    empty->setSpacing(14);
    empty->setAlignment(Qt::AlignCenter);
    empty->addWidget(new UnknownBadgeView(48), 0, Qt::AlignHCenter);
    empty->addWidget(new ThemedLabel(QStringLiteral("Your collection starts with a session."), IceSilver::ink,
                                     TypeScale::headline, QFont::DemiBold),
                     0, Qt::AlignHCenter);
    auto* openFocus = new QToolButton;
    openFocus->setText(QStringLiteral("Open Focus"));
    openFocus->setAutoRaise(true);
    openFocus->setCursor(Qt::PointingHandCursor);
    // The button does nothing itself; the tab's owner decides what opening Focus means.
    connect(openFocus, &QToolButton::clicked, this, &AchievementsSection::openFocusRequested);
    empty->addWidget(openFocus, 0, Qt::AlignHCenter);
    column->addWidget(emptyState_);

    gridHost_ = new QWidget;
    grid_ = new QGridLayout(gridHost_);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setHorizontalSpacing(8);
    grid_->setVerticalSpacing(12);
    column->addWidget(gridHost_);
    column->addStretch(1);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    // With height-for-width, a parent layout asks heightForWidth, whose answer grows with the rows
    // the cards wrap into at a narrower width.
    setSizePolicy(policy);
    // The first rebuild runs on an empty catalogue: "0 of 0 discovered", no cards, and no empty
    // state because the filter starts off.
    rebuild();
}

void AchievementsSection::setAchievements(std::vector<AchievementProgress> achievements) {
    achievements_ = std::move(achievements);
    rebuild();
}

// Checks the matching half first so that a call from outside moves the segment too. A call made by
// the toggled signal finds the half already checked, so this emits nothing more, and the early
// return stops a second rebuild.
void AchievementsSection::setDiscoveredOnly(bool discoveredOnly) {
    (discoveredOnly ? discovered_ : all_)->setChecked(true);
    if (discoveredOnly == discoveredOnly_)
        return;
    discoveredOnly_ = discoveredOnly;
    rebuild();
}

void AchievementsSection::rebuild() {
    const AchievementListing listing = achievementListing(achievements_, discoveredOnly_);
    header_->setText(listing.header());
    emptyState_->setVisible(listing.showsEmptyState);
    // Deleting a widget takes it out of the grid layout, so the grid holds only the new cards
    // after this loop.
    for (QWidget* card : cards_)
        delete card;
    cards_.clear();
    for (const std::size_t index : listing.shown) {
        auto* card = new AchievementCard(achievements_[index]);
        if (achievements_[index].isEarned()) {
            // A copy goes into the lambda, so the signal still carries this achievement after
            // setAchievements replaces achievements_.
            const AchievementProgress achievement = achievements_[index];
            connect(card, &QAbstractButton::clicked, this,
                    [this, achievement] { emit achievementOpened(achievement); });
            // Only earned cards are watched; the filter handles their arrow, Home and End keys.
            card->installEventFilter(this);
        }
        cards_.push_back(card);
    }
    // Zero never matches a real count, so placeCards adds the new cards even when the width gives
    // the same number of columns as before.
    columns_ = 0;
    placeCards();
}

int AchievementsSection::heightForWidth(int width) const {
    // As tall as the grid is at this width, whatever column count it was last laid out with.
    const int spacing = grid_->horizontalSpacing();
    // Clamping the width to one card's minimum keeps at least one column. At width 700 with
    // spacing 8, (700 + 8) / 178 gives 3 columns, and 30 cards make 10 rows of width (700 - 16) /
    // 3 = 228.
    const int columns =
        std::max(1, (std::max(width, kCardMinimumWidth) + spacing) / (kCardMinimumWidth + spacing));
    const int rows = (static_cast<int>(cards_.size()) + columns - 1) / columns;
    const int cardWidth = (width - spacing * (columns - 1)) / columns;
    int cardHeight = 0;
    for (QWidget* card : cards_)
        cardHeight = std::max(cardHeight, card->hasHeightForWidth() ? card->heightForWidth(cardWidth)
                                                                    : card->sizeHint().height());
    // The 20 added here and after the empty state is the column layout's spacing between its
    // items.
    int height = header_->sizeHint().height() + 20;
    if (!emptyState_->isHidden())
        height += emptyState_->sizeHint().height() + 20;
    // Rows are all as tall as the tallest card, with the vertical spacing between each pair.
    return height + rows * cardHeight + std::max(0, rows - 1) * grid_->verticalSpacing();
}

QSize AchievementsSection::sizeHint() const {
    // Four cards wide: 4 × 170 + 3 × 8 = 704 points.
    const int width = 4 * kCardMinimumWidth + 3 * grid_->horizontalSpacing();
    return {width, heightForWidth(width)};
}

void AchievementsSection::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A new width may fit a different number of columns; placeCards returns at once when it does
    // not.
    placeCards();
}

bool AchievementsSection::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<const QKeyEvent*>(event);
    // Keys that map to no grid step, and events from objects that are not current cards, go on
    // unchanged.
    const std::optional<GridStep> step = gridStepOfKey(key->key(), key->modifiers());
    const auto at = std::find(cards_.begin(), cards_.end(), watched);
    if (!step || at == cards_.end())
        return QWidget::eventFilter(watched, event);
    // A button left alone passes an arrow it has no use for on to the window, or moves to the next Tab stop
    // (the sidebar, past the last card), where the next arrow changed the page. The arrows stay in the grid:
    // at its edge they do nothing.
    std::vector<bool> reachable;
    // Unearned cards have NoFocus; these flags tell gridItemAfter which positions can take focus.
    for (const QWidget* card : cards_)
        reachable.push_back(card->focusPolicy() != Qt::NoFocus);
    // columns_ is at least one here, but the clamp keeps a zero from reaching the step arithmetic.
    const int to = gridItemAfter(int(at - cards_.begin()), reachable, std::max(columns_, 1), *step);
    if (cards_[std::size_t(to)] != watched)
        cards_[std::size_t(to)]->setFocus(Qt::TabFocusReason);
    // The key is consumed even when the step stays on the same card, so at the grid's edge focus
    // does not leave it.
    return true;
}

void AchievementsSection::placeCards() {
    const int spacing = grid_->horizontalSpacing();
    const int available = std::max(width(), kCardMinimumWidth);
    // A width of 360 gives (360 + 8) / 178 = 2 columns; any width under 170 still counts as one
    // column.
    const int columns = std::max(1, (available + spacing) / (kCardMinimumWidth + spacing));
    if (columns == columns_)
        return;
    columns_ = columns;
    for (QWidget* card : cards_)
        grid_->removeWidget(card);
    // Clears the stretch of every old column, so going from 4 columns to 3 leaves no empty fourth
    // column taking space.
    for (int c = 0; c < grid_->columnCount(); ++c)
        grid_->setColumnStretch(c, 0);
    for (std::size_t i = 0; i < cards_.size(); ++i)
        grid_->addWidget(cards_[i], static_cast<int>(i) / columns, static_cast<int>(i) % columns);
    for (int c = 0; c < columns; ++c)
        grid_->setColumnStretch(c, 1);
}

} // namespace drevan
