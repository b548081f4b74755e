/*
 * Maps symbol names to bundled SVG resources and turns them into tinted pixmaps, icons and a small
 * widget. resourcePath returns an empty string for an unknown name; contains reports it, and
 * pixmap turns it into a null pixmap. pixmap renders the SVG into a square image, recolours every
 * drawn pixel, and keeps the result in the process-wide QPixmapCache under a key built from path,
 * colour, size and ratio. SymbolView keeps a name, size and palette colour and calls pixmap on
 * every paint, so repeated paints are served from the cache.
 */
#include "DrevanApp/Theme/Symbols.h"

#include "DrevanApp/Theme/Theme.h"

#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

#include <utility>

namespace drevan {

namespace {

// Symbol name -> bundled file, in name order. Views add the names they use here.
constexpr std::pair<std::string_view, std::string_view> kSymbols[] = {
    {"antenna.radiowaves.left.and.right", "antenna-radiowaves-left-and-right"},
    {"arrow.right", "arrow-right"},
    {"arrow.triangle.2.circlepath", "arrow-triangle-2-circlepath"},
    {"arrow.uturn.backward", "arrow-uturn-backward"},
    {"bell.and.waves.left.and.right.fill", "bell-and-waves-left-and-right-fill"},
    {"books.vertical.fill", "books-vertical-fill"},
    {"bubble.left.and.bubble.right", "bubble-left-and-bubble-right"},
    {"calendar", "calendar"},
    {"chair.fill", "chair-fill"},
    {"chart.bar", "chart-bar"},
    {"chart.line.uptrend.xyaxis", "chart-line-uptrend-xyaxis"},
    {"checkmark", "checkmark"},
    {"checkmark.circle.fill", "checkmark-circle-fill"},
    {"checkmark.seal.fill", "checkmark-seal-fill"},
    {"chevron.down", "chevron-down"},
    {"chevron.left", "chevron-left"},
    {"chevron.right", "chevron-right"},
    {"chevron.up", "chevron-up"},
    {"doc.on.doc", "doc-on-doc"},
    {"exclamationmark.circle.fill", "exclamationmark-circle-fill"},
    {"exclamationmark.triangle", "exclamationmark-triangle"},
    {"externaldrive.badge.exclamationmark", "externaldrive-badge-exclamationmark"},
    {"externaldrive.connected.to.line.below", "externaldrive-connected-to-line-below"},
    {"flag.fill", "flag-fill"},
    {"flame", "flame"},
    {"folder.fill", "folder-fill"},
    {"gearshape", "gearshape"},
    {"hand.raised.fill", "hand-raised-fill"},
    {"leaf.fill", "leaf-fill"},
    {"lightbulb.fill", "lightbulb-fill"},
    {"magnifyingglass", "magnifyingglass"},
    {"map.fill", "map-fill"},
    {"metronome.fill", "metronome-fill"},
    {"mountain.2.fill", "mountain-2-fill"},
    {"number", "number"},
    {"pencil", "pencil"},
    {"person.fill", "person-fill"},
    {"pin.fill", "pin-fill"},
    {"play.fill", "play-fill"},
    {"plus", "plus"},
    {"rectangle.on.rectangle", "rectangle-on-rectangle"},
    {"rectangle.stack.fill", "rectangle-stack-fill"},
    {"repeat", "repeat"},
    {"return", "return"},
    {"scope", "scope"},
    {"signature", "signature"},
    {"sparkle", "sparkle"},
    {"speaker.fill", "speaker-fill"},
    {"speaker.wave.3.fill", "speaker-wave-3-fill"},
    {"square.and.arrow.up", "square-and-arrow-up"},
    {"square.stack.3d.up.fill", "square-stack-3d-up-fill"},
    {"tree.fill", "tree-fill"},
    {"waveform", "waveform"},
    {"wind", "wind"},
    {"xmark", "xmark"},
};

// A linear scan of the table, so lookup does not depend on the table's name order.
QString resourcePath(std::string_view name) {
    for (const auto& [symbol, file] : kSymbols)
        if (symbol == name)
            return QStringLiteral(":/symbols/") +
                   QString::fromUtf8(file.data(), static_cast<qsizetype>(file.size())) +
                   QStringLiteral(".svg");
    // The empty path is the only signal of an unknown name that callers test.
    return QString();
}

} // namespace

bool Symbols::contains(std::string_view name) {
    return !resourcePath(name).isEmpty();
}

QPixmap Symbols::pixmap(std::string_view name, const QColor& color, int pixelSize, qreal devicePixelRatio) {
    const QString path = resourcePath(name);
    if (path.isEmpty())
        return QPixmap();
    // Lists ask for the same few symbols for every row they paint: each is drawn from its SVG once.
    const QString key = QStringLiteral("drevan.symbol|%1|%2|%3|%4")
                            .arg(path)
                            .arg(color.rgba(), 8, 16, QLatin1Char('0'))
                            .arg(pixelSize)
                            .arg(devicePixelRatio);
    QPixmap cached;
    // An entry the cache has evicted is simply drawn again and stored anew.
    if (QPixmapCache::find(key, &cached))
        return cached;
    QSvgRenderer renderer(path);
    // The image is sized in device pixels: 16 at ratio 2 gives a 32 by 32 image.
    const int side = qRound(pixelSize * devicePixelRatio);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The painter lives in its own scope so it finishes with the image before the image is
        // converted.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, side, side));
        // SourceIn keeps the rendered coverage and replaces the SVG's own colours, so each drawn
        // pixel takes `color` scaled by its coverage.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    // With the ratio set, the pixmap lays out at `pixelSize` logical pixels.
    image.setDevicePixelRatio(devicePixelRatio);
    QPixmap drawn = QPixmap::fromImage(image);
    QPixmapCache::insert(key, drawn);
    return drawn;
}

QIcon Symbols::icon(std::string_view name, const QColor& color, int pixelSize) {
    QIcon icon;
    // Adds the 1x and 2x renderings so the icon can pick the one matching the screen.
    icon.addPixmap(pixmap(name, color, pixelSize, 1));
    icon.addPixmap(pixmap(name, color, pixelSize, 2));
    return icon;
}

SymbolView::SymbolView(std::string_view name, int pixelSize, AdaptiveColor color, QWidget* parent)
    : QWidget(parent), name_(name), pixelSize_(pixelSize), color_(color) {
    // The widget is fixed to the symbol's square and changes size only through setPixelSize.
    setFixedSize(pixelSize, pixelSize);
}

void SymbolView::setColor(AdaptiveColor color) {
    color_ = color;
    update();
}

void SymbolView::setSymbol(std::string_view name) {
    if (name_ == name)
        return;
    // Copies the view into the owned string, since the caller's characters may not outlive the
    // call.
    name_ = std::string(name);
    update();
}

void SymbolView::setPixelSize(int pixelSize) {
    if (pixelSize_ == pixelSize)
        return;
    pixelSize_ = pixelSize;
    // Keeps the fixed size equal to the new symbol size.
    setFixedSize(pixelSize, pixelSize);
    update();
}

QSize SymbolView::sizeHint() const {
    return QSize(pixelSize_, pixelSize_);
}

void SymbolView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Uses the widget's current ratio, so on a screen with another ratio a separate cache entry is
    // drawn.
    painter.drawPixmap(0, 0,
                       Symbols::pixmap(name_, Theme::color(color_, this), pixelSize_, devicePixelRatioF()));
}

} // namespace drevan
