#pragma once

#include "DrevanApp/Theme/IceSilver.h"

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QWidget>

#include <string_view>

namespace drevan {

// The bundled symbols, looked up by the symbol names the views use ("gearshape", "chart.bar", ...).
namespace Symbols {

bool contains(std::string_view name);

// The symbol tinted in `color`, `pixelSize` square at the given device pixel ratio; a null pixmap for an
// unknown name.
QPixmap pixmap(std::string_view name, const QColor& color, int pixelSize, qreal devicePixelRatio = 1);

QIcon icon(std::string_view name, const QColor& color, int pixelSize);

} // namespace Symbols

// A symbol drawn in a palette colour, following the widget's colour scheme.
class SymbolView final : public QWidget {
    Q_OBJECT
public:
    SymbolView(std::string_view name, int pixelSize, AdaptiveColor color, QWidget* parent = nullptr);

    void setColor(AdaptiveColor color);
    void setSymbol(std::string_view name);
    // Draws the symbol `pixelSize` across, the view as large.
    void setPixelSize(int pixelSize);
    int pixelSize() const noexcept { return pixelSize_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string name_;
    int pixelSize_;
    AdaptiveColor color_;
};

} // namespace drevan
