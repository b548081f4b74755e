#pragma once

#include <QAbstractButton>

namespace drevan {

// Secondary actions: a flat outlined button whose fill darkens while pressed. Each use gives its own
// vertical padding; the button is its label's height plus twice that.
class SecondaryButton final : public QAbstractButton {
    Q_OBJECT
public:
    SecondaryButton(const QString& text, int verticalPadding, QWidget* parent = nullptr);

    int verticalPadding() const noexcept { return verticalPadding_; }
    // The small control size of narrow places (the sidebar): smaller text and sides.
    void setSmall(bool small);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int textPixelSize() const noexcept;

    int verticalPadding_;
    bool small_ = false;
};

} // namespace drevan
