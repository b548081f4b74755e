#include "DrevanApp/Theme/ThemedLabel.h"

#include "DrevanApp/Theme/Theme.h"

#include <QEvent>

namespace drevan {

ThemedLabel::ThemedLabel(const QString& text, AdaptiveColor color, int pixelSize, QFont::Weight weight,
                         QWidget* parent)
    : QLabel(text, parent), color_(color) {
    setFont(Theme::font(pixelSize, weight));
    // Its own colour wherever it sits: inside a button a label would otherwise draw in the button-text role.
    setForegroundRole(QPalette::WindowText);
    applyColor();
}

void ThemedLabel::setColor(AdaptiveColor color) {
    color_ = color;
    applyColor();
}

void ThemedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        applyColor();
}

void ThemedLabel::applyColor() {
    if (applying_)
        return;
    applying_ = true;
    QPalette p = palette();
    const QColor wanted = Theme::color(color_, this);
    if (p.color(QPalette::WindowText) != wanted || p.color(QPalette::Text) != wanted) {
        p.setColor(QPalette::WindowText, wanted);
        p.setColor(QPalette::Text, wanted);
        setPalette(p);
    }
    applying_ = false;
}

} // namespace drevan
