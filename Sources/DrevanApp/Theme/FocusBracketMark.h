#pragma once

#include <QWidget>

class QPainter;

namespace drevan {

// The application's mark: two opposite corner brackets in the ink colour, filling the square of the
// frame's smaller side from its top-left corner. Decorative: it has no accessible name.
class FocusBracketMark final : public QWidget {
    Q_OBJECT
public:
    explicit FocusBracketMark(double lineWidth, QWidget* parent = nullptr);

    double lineWidth() const noexcept { return lineWidth_; }
    // A mark drawn smaller keeps its lines in proportion.
    void setLineWidth(double lineWidth);

    static void paint(QPainter& painter, const QSizeF& size, double lineWidth, const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double lineWidth_;
};

} // namespace drevan
