#pragma once

#include "DrevanApp/Theme/IceSilver.h"

#include <QLabel>

namespace drevan {

// A label in a palette colour and a size of the type scale; it follows the colour scheme when the
// window's palette changes.
class ThemedLabel final : public QLabel {
    Q_OBJECT
public:
    ThemedLabel(const QString& text, AdaptiveColor color, int pixelSize, QFont::Weight weight = QFont::Normal,
                QWidget* parent = nullptr);

    void setColor(AdaptiveColor color);

    // At most `lines` lines, wrapped at words; 0 (the default) sets no limit. A text that needs more ends
    // its last line in "…". The whole text stays the label's text, and so its accessible name, and is its
    // tooltip while it is cut.
    void setLineLimit(int lines);
    int lineLimit() const noexcept { return lineLimit_; }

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
