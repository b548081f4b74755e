#pragma once

#include <QWidget>

namespace drevan {

// The insignia of a rank, `size` points square. Decorative: no accessible text, clicks pass through to
// whatever it sits on; the element that shows it carries the label.
class RankBadgeView final : public QWidget {
    Q_OBJECT
public:
    RankBadgeView(int rankIndex, int size, QWidget* parent = nullptr);

    int rankIndex() const noexcept { return rankIndex_; }
    void setRankIndex(int rankIndex);

    QSize sizeHint() const override { return {size_, size_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int rankIndex_;
    int size_;
};

} // namespace drevan
