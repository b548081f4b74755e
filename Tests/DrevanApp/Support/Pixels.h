#pragma once

// What a designer measures on the pixels of a view, with the contrast the gallery's check measures by
// (contrastRatio, Theme/Contrast.h) and its measures of pictures (GalleryMeasure.h).

#include "DrevanApp/Gallery/GalleryMeasure.h"
#include "DrevanApp/Theme/Contrast.h"

#include <QColor>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace drevan::testing {

using drevan::contrastRatio;
using drevan::dominantColor;
using drevan::relativeLuminance;
using drevan::strongestChange;

// The highest contrast any pixel of `area` reaches against `background`: the ink of a mark, or an edge.
inline double strongestContrast(const QImage& image, const QRect& area, const QColor& background) {
    return strongestInk(image, area, background).contrast;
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
