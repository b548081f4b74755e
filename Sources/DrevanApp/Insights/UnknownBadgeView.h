#pragma once

#include <QWidget>

namespace drevan {

// The placeholder of a rank or achievement not yet discovered: a rounded outline with a question mark.
// Decorative, like the other badges.
class UnknownBadgeView final : public QWidget {
    Q_OBJECT
public:
    explicit UnknownBadgeView(int size, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {size_, size_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int size_;
};

} // namespace drevan
