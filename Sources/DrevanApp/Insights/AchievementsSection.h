#pragma once

#include "DrevanCore/Progress/ProgressModels.h"

#include <QWidget>

#include <span>
#include <vector>

class QAbstractButton;
class QGridLayout;

namespace drevan {

class ThemedLabel;

// The Achievements tab: "N of M discovered", the All / Discovered filter, the empty state and a grid of cards
// as many columns wide as fit at 170 points each. Only earned cards open; an unearned one reveals nothing.
// The arrows, Home and End move the keyboard among the earned cards and never out of the grid.
class AchievementsSection final : public QWidget {
    Q_OBJECT
public:
    explicit AchievementsSection(QWidget* parent = nullptr);

    // The catalogue in its order; `discoveredOnly` is the filter.
    void setAchievements(std::vector<AchievementProgress> achievements);
    void setDiscoveredOnly(bool discoveredOnly);
    bool discoveredOnly() const noexcept { return discoveredOnly_; }
    // The cards shown, in order (earned ones are buttons).
    const std::vector<QWidget*>& cards() const noexcept { return cards_; }
    int columnCount() const noexcept { return columns_; }

    static constexpr int kCardMinimumWidth = 170;

    // Layouts ask the section's own layout for its height at a width whenever that layout has an answer (the
    // cards' wrapped titles give it one); the section says it has one only then, so an empty grid (nothing
    // discovered, or no catalogue yet) is laid out at its size hint instead of at no height at all.
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    void achievementOpened(const AchievementProgress& achievement);
    void openFocusRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    void placeCards();

    std::vector<AchievementProgress> achievements_;
    bool discoveredOnly_ = false;
    ThemedLabel* header_;
    QAbstractButton* all_;
    QAbstractButton* discovered_;
    QWidget* emptyState_;
    QWidget* gridHost_;
    QGridLayout* grid_;
    std::vector<QWidget*> cards_;
    int columns_ = 0;
};

} // namespace drevan
