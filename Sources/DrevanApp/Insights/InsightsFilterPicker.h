#pragma once

#include <QComboBox>

namespace drevan {

// A pop-up picker of the Insights filter row in the look of the Sessions page's filter menus: their face,
// font and height, as wide as its longest choice up to `maximumWidth`. The combo box's list, keys and
// accessibility stay as they are.
class InsightsFilterPicker final : public QComboBox {
    Q_OBJECT
public:
    explicit InsightsFilterPicker(int maximumWidth, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace drevan
