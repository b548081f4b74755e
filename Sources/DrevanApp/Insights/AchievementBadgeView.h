#pragma once

#include <QString>
#include <QWidget>

namespace drevan {

// An earned achievement: a shaded hexagon with the achievement's symbol. Decorative, like the other badges.
class AchievementBadgeView final : public QWidget {
    Q_OBJECT
public:
    AchievementBadgeView(const QString& achievementID, int size, QWidget* parent = nullptr);

    QString symbol() const { return symbol_; }
    QSize sizeHint() const override { return {size_, size_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    int size_;
};

} // namespace drevan
