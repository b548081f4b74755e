#pragma once

#include <QProxyStyle>

namespace drevan {

// The app's widget style: Fusion, whose look the theme's palette is made for, with the controls' bounds
// redrawn. Fusion takes the edges of text fields, check boxes and radio buttons from a shade of the window
// colour, which all but vanishes on the dark scheme's surfaces and stays faint on the light ones; here they
// are drawn in the theme's control edge. So are the boxes of combo boxes and the edges of menus, which Fusion
// draws in a shade of the window colour too, and the tracks of progress bars and sliders, whose empty part
// Fusion fills within a shade of the page. Push buttons get the same room on either side of every label
// (Fusion widens short labels to 80 px and leaves long ones a few pixels), and a checked menu item shows the
// plain checkmark rather than a ticked box, as every menu of the app does.
class ThemeStyle final : public QProxyStyle {
    Q_OBJECT
public:
    ThemeStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget = nullptr) const override;
};

// Marks `menu`, a popup that draws a menu's items itself through the style rather than being a QMenu (one
// too long for a QMenu's actions), as a menu: its checked item shows the plain checkmark too.
void drawAsMenu(QWidget* menu);

} // namespace drevan
