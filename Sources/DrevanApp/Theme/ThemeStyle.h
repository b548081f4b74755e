#pragma once

#include <QProxyStyle>

namespace drevan {

// The app's widget style: Fusion, whose look the theme's palette is made for, with one change. Fusion
// frames check boxes and radio buttons a shade darker than the window, a frame that all but vanishes on
// the dark scheme's surfaces; here it is drawn between the palette's outline and secondary ink, which
// stands out on either scheme.
class ThemeStyle final : public QProxyStyle {
    Q_OBJECT
public:
    ThemeStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

} // namespace drevan
