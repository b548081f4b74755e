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

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColor();

    AdaptiveColor color_;
    bool applying_ = false;
};

} // namespace drevan
