#pragma once

#include "DrevanApp/Theme/FocusRing.h"
#include "DrevanApp/Theme/IceSilver.h"

#include <QLabel>

namespace drevan {

// A label in a palette colour and a size of the type scale; it follows the colour scheme when the
// window's palette changes.
class ThemedLabel final : public QLabel, public FocusRingShape {
    Q_OBJECT
public:
    ThemedLabel(const QString& text, AdaptiveColor color, int pixelSize, QFont::Weight weight = QFont::Normal,
                QWidget* parent = nullptr);

    void setColor(AdaptiveColor color);
    AdaptiveColor color() const noexcept { return color_; }

    // At most `lines` lines, wrapped at words; 0 (the default) sets no limit. A text that needs more ends
    // its last line in "…". The whole text stays the label's text, and so its accessible name, and is its
    // tooltip while it is cut.
    void setLineLimit(int lines);
    int lineLimit() const noexcept { return lineLimit_; }

    // Lets Tab reach the label as a value to be read (a fact of a details sheet), read as its text after the
    // label that labels it: `labelledBy`, else the label whose buddy it is (readAsValue). The keyboard alone
    // gives it the focus, a click leaves it where it was, and the ring goes round its text, which looks as it
    // did. Called before the label is first shown.
    void setReachable(QWidget* labelledBy = nullptr);
    // The box its text is drawn in, in its own coordinates.
    QRect textBox() const;
    std::optional<FocusRingBox> focusRingBox(const QWidget* focused) const override;

    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyColor();
    // The room the text has: the contents less the margin.
    QRect textRoom(QRect contents) const;
    int limitedHeight(int lines) const;

    AdaptiveColor color_;
    bool applying_ = false;
    int lineLimit_ = 0;
};

} // namespace drevan
