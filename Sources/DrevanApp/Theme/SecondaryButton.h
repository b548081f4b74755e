#pragma once

#include "DrevanApp/Theme/FocusRing.h"
#include "DrevanApp/Theme/IceSilver.h"

#include <QAbstractButton>

class QPainter;

namespace drevan {

// The face of a secondary action in `box`: its fill, darker while pressed, inside the hairline edge, with
// the rounded corners of every button the pages draw. The style gives stock push buttons the same face.
void paintSecondaryButtonFace(QPainter& painter, const QRectF& box, ColorScheme scheme, bool pressed);

// Secondary actions: a flat outlined button whose fill darkens while pressed. Each use gives its own
// vertical padding; the button is its label's height plus twice that.
class SecondaryButton final : public QAbstractButton, public FocusRingShape {
    Q_OBJECT
public:
    SecondaryButton(const QString& text, int verticalPadding, QWidget* parent = nullptr);

    int verticalPadding() const noexcept { return verticalPadding_; }
    // The small control size of narrow places (the sidebar): smaller text and sides.
    void setSmall(bool small);
    // A label longer than the room given wraps between words and the button grows taller, instead of the
    // label being cut at both ends; the button is never narrower than its longest word.
    void setWrapping(bool wrapping);
    // Where the label's text is drawn, in the button's coordinates.
    QRect labelBounds() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return wrapping_; }
    int heightForWidth(int width) const override;
    std::optional<FocusRingBox> focusRingBox(const QWidget* focused) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int textPixelSize() const noexcept;
    int sides() const noexcept;
    QFont labelFont() const;
    int textFlags() const noexcept;
    QRect labelArea(int width, int height) const;

    int verticalPadding_;
    bool small_ = false;
    bool wrapping_ = false;
};

} // namespace drevan
