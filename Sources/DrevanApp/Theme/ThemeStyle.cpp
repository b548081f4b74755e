#include "DrevanApp/Theme/ThemeStyle.h"

#include "DrevanApp/Theme/IceSilver.h"
#include "DrevanApp/Theme/Theme.h"

#include <QStyleFactory>
#include <QStyleOptionButton>

namespace drevan {

namespace {

QColor indicatorFrame(ColorScheme scheme) {
    const QColor outline = Theme::color(IceSilver::outline, scheme);
    const QColor ink = Theme::color(IceSilver::secondaryInk, scheme);
    return QColor((outline.red() + ink.red()) / 2, (outline.green() + ink.green()) / 2,
                  (outline.blue() + ink.blue()) / 2);
}

} // namespace

ThemeStyle::ThemeStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void ThemeStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (!button || (element != PE_IndicatorCheckBox && element != PE_IndicatorRadioButton)) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // Fusion takes the frame as the window colour darkened by 140 %; the window colour handed to it is the
    // wanted frame lightened by as much. Nothing else of the indicator reads the window colour.
    QStyleOptionButton adjusted = *button;
    const ColorScheme scheme =
        button->palette.color(QPalette::Window).lightness() < 128 ? ColorScheme::dark : ColorScheme::light;
    adjusted.palette.setColor(QPalette::Window, indicatorFrame(scheme).lighter(140));
    QProxyStyle::drawPrimitive(element, &adjusted, painter, widget);
}

} // namespace drevan
