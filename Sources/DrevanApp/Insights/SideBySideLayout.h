#pragma once

#include <QLayout>

#include <vector>

namespace drevan {

// Two or more items in a row while each gets its minimum width, else in a column: decided from the width the
// layout is given, in the same pass, so the parent's height follows at once (heightForWidth).
class SideBySideLayout final : public QLayout {
public:
    // `minimumWidths`: per item, the width it needs in the row; `weights`: how the row shares extra width.
    SideBySideLayout(std::vector<int> minimumWidths, std::vector<int> weights, int spacing, QWidget* parent = nullptr);
    ~SideBySideLayout() override;

    bool isRow(int width) const;

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }

private:
    int itemHeight(QLayoutItem* item, int width) const;

    std::vector<QLayoutItem*> items_;
    std::vector<int> minimumWidths_;
    std::vector<int> weights_;
    int gap_;
};

} // namespace drevan
