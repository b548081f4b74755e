/*
 * Draws a text button in a link's manner: an optional symbol at the left, then its text, in the
 * given colour or the platform link blue, underlined while the look is link and the button is
 * enabled. Setting the symbol or the look asks for new geometry and a repaint, since both change
 * the size hint.
 */
#include "DrevanApp/Theme/LinkButton.h"

#include "DrevanApp/Theme/ControlParts.h"
#include "DrevanApp/Theme/Symbols.h"
#include "DrevanApp/Theme/Theme.h"

#include <QPainter>

namespace drevan {
namespace {

constexpr int kSymbolGap = 3;

} // namespace

LinkButton::LinkButton(const QString& text, std::optional<AdaptiveColor> color, int pixelSize,
                       QWidget* parent)
    : QAbstractButton(parent), color_(color), pixelSize_(pixelSize) {
    setText(text);
    // Only a non-empty text becomes the accessible name; an empty one leaves the name as it was.
    if (!text.isEmpty())
        setAccessibleName(text);
    setFont(Theme::font(pixelSize));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void LinkButton::setSymbol(const char* symbol) {
    symbol_ = symbol;
    updateGeometry();
    update();
}

void LinkButton::setLook(Look look) {
    look_ = look;
    updateGeometry();
    update();
}

QSize LinkButton::sizeHint() const {
    const QFontMetrics metrics(font());
    // For a 12 px symbol and a link look: 12 + 3 for the symbol, the text's advance, and 4 of
    // room, so a 60 px text gives 79. The height is the font's line height plus 4.
    const int symbolWidth = symbol_ ? pixelSize_ + kSymbolGap : 0;
    const int room = look_ == Look::link ? 4 : 2;
    return QSize(symbolWidth + metrics.horizontalAdvance(text()) + room, metrics.height() + 4);
}

void LinkButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor ink = Theme::color(color_.value_or(IceSilver::link), this);
    // When disabled, everything, the symbol included, is drawn at 45% opacity; when pressed, only
    // the ink is lightened, and since the symbol pixmap is tinted with the same ink, it lightens
    // too.
    if (!isEnabled())
        painter.setOpacity(0.45);
    else if (isDown())
        ink.setAlphaF(0.6f);
    int x = 0;
    if (symbol_) {
        const QPixmap pixmap = Symbols::pixmap(symbol_, ink, pixelSize_, devicePixelRatioF());
        painter.drawPixmap(QPointF(x, (height() - pixelSize_) / 2.0), pixmap);
        x += pixelSize_ + kSymbolGap;
    }
    QFont drawn = font();
    // Underlined at rest too, as the platform draws links: a colour alone is no cue for everyone.
    drawn.setUnderline(look_ == Look::link && isEnabled());
    painter.setFont(drawn);
    painter.setPen(ink);
    // A link's text sits in the middle of the room at its sides; a plain one's starts at its box.
    painter.drawText(QRect(x, 0, width() - x, height()),
                     look_ == Look::link ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace drevan
