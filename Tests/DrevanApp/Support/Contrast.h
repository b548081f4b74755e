#pragma once

// What a designer measures on the pixels of a view: WCAG 2 relative luminance and contrast ratios.

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <cmath>

namespace drevan::testing {

inline double relativeLuminance(const QColor& color) {
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.red()) + 0.7152 * linear(color.green()) + 0.0722 * linear(color.blue());
}

inline double contrastRatio(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour most pixels of `area` have: the fill behind whatever is drawn there.
inline QColor dominantColor(const QImage& image, const QRect& area) {
    QHash<QRgb, int> counts;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y) | 0xFF000000u];
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return QColor::fromRgb(best);
}

// The highest contrast any pixel of `area` reaches against `background`: the ink of a mark, or an edge.
inline double strongestContrast(const QImage& image, const QRect& area, const QColor& background) {
    double strongest = 1;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            strongest = std::max(strongest, contrastRatio(image.pixelColor(x, y), background));
    return strongest;
}

// The columns of `area` holding a pixel at least `threshold` apart from `background`; -1, -1 for none.
inline std::pair<int, int> inkColumns(const QImage& image, const QRect& area, const QColor& background,
                                      double threshold = 2) {
    int first = -1;
    int last = -1;
    const QRect inside = area.intersected(image.rect());
    for (int x = inside.left(); x <= inside.right(); ++x)
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            if (contrastRatio(image.pixelColor(x, y), background) >= threshold) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

// The pixels of two images of one size whose channels differ by more than `tolerance`; every pixel when the
// sizes differ.
inline int differingPixels(const QImage& a, const QImage& b, int tolerance = 2) {
    if (a.size() != b.size())
        return std::max(a.width() * a.height(), b.width() * b.height());
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            differing += std::abs(p.red() - q.red()) > tolerance ||
                                 std::abs(p.green() - q.green()) > tolerance ||
                                 std::abs(p.blue() - q.blue()) > tolerance
                             ? 1
                             : 0;
        }
    return differing;
}

// How much a change of state changes `area` (all of the images when empty): the strongest contrast between a
// pixel as it is in `after` and as it was in `before`; 1 when nothing changed.
inline double strongestChange(const QImage& before, const QImage& after, const QRect& area = QRect()) {
    double strongest = 1;
    const QRect inside =
        (area.isNull() ? before.rect() : area).intersected(before.rect()).intersected(after.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            strongest = std::max(strongest, contrastRatio(before.pixelColor(x, y), after.pixelColor(x, y)));
    return strongest;
}

// The smallest part of `area` holding every pixel at least `threshold` apart from `background`: a mark cut
// out of whatever surrounds it.
inline QImage inkCrop(const QImage& image, const QRect& area, const QColor& background,
                      double threshold = 1.5) {
    QRect ink;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (contrastRatio(image.pixelColor(x, y), background) >= threshold)
                ink |= QRect(x, y, 1, 1);
    return ink.isNull() ? QImage() : image.copy(ink);
}

} // namespace drevan::testing
