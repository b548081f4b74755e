/*
 * Measures rendered pictures: each function that reads pixels clips its box to the image, forces
 * every pixel opaque, and reduces the pixels to a colour, a contrast ratio, a count or a box,
 * keeping no state between calls. Colour tallies go through mostCommon, and per-position contrasts
 * along an edge or a track go through median, so a few stray pixels do not decide the result. The
 * focus-ring check runs in order: ringChange counts the pixels a ring changes, perimeter gives the
 * outline's length, and ringShows compares the two. The remaining functions compare plain boxes
 * and text metrics and read no pixels.
 */
#include "DrevanApp/Gallery/GalleryMeasure.h"

#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace drevan {

namespace {

// Sets the alpha byte to full, so pixels are compared and counted by colour alone: a
// half-transparent pixel and an opaque pixel of one RGB value fall into the same tally.
QRgb opaque(QRgb pixel) {
    return pixel | 0xFF000000u;
}

QColor mostCommon(const QHash<QRgb, int>& counts) {
    QRgb best = 0;
    int bestCount = 0;
    // On a tie the smaller QRgb value wins, so the result does not depend on the hash's iteration
    // order. With no counts at all the loop never runs and an invalid QColor comes back.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > bestCount || (it.value() == bestCount && it.key() < best)) {
            best = it.key();
            bestCount = it.value();
        }
    return bestCount == 0 ? QColor() : QColor::fromRgb(best);
}

// Taken by value because nth_element reorders it. An empty list gives 1.0, the ratio of no
// contrast at all. For an even count the upper middle is picked: of four values, the third
// smallest.
double median(std::vector<double> values) {
    if (values.empty())
        return 1.0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

} // namespace

bool isLargeText(double pixelSize, bool bold) {
    return pixelSize >= 24.0 || (bold && pixelSize >= 18.66);
}

double requiredTextContrast(double pixelSize, bool bold) {
    return isLargeText(pixelSize, bold) ? 3.0 : 4.5;
}

QColor dominantColor(const QImage& image, const QRect& box) {
    // An empty intersection gives the loops no turn and leaves the counts empty, which is where
    // the invalid colour comes from.
    const QRect area = box.intersected(image.rect());
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[opaque(image.pixel(x, y))];
    return mostCommon(counts);
}

QColor surroundingColor(const QImage& image, const QRect& box, int width) {
    // The band is grown from the box and then clipped, but the exclusion test uses the unclipped
    // box. A 10 by 10 box with width 3 gives a 16 by 16 area, of which 156 pixels are counted when
    // all of them lie in the image.
    const QRect outer = box.adjusted(-width, -width, width, width).intersected(image.rect());
    QHash<QRgb, int> counts;
    for (int y = outer.top(); y <= outer.bottom(); ++y)
        for (int x = outer.left(); x <= outer.right(); ++x)
            if (!box.contains(x, y))
                ++counts[opaque(image.pixel(x, y))];
    return mostCommon(counts);
}

bool isFlat(const QImage& image, const QRect& box) {
    const QRect area = box.intersected(image.rect());
    if (area.isEmpty())
        return true;
    // Every other pixel is compared with this first one, and the first one that differs ends the
    // scan.
    const QRgb first = opaque(image.pixel(area.topLeft()));
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (opaque(image.pixel(x, y)) != first)
                return false;
    return true;
}

InkMeasure strongestInk(const QImage& image, const QRect& box, const QColor& background) {
    // Starting at the background and 1.0 means only a pixel of strictly greater contrast replaces
    // it. A box that is all background colour therefore returns the background itself, at contrast
    // 1.
    InkMeasure measure{background, 1.0};
    const QRect area = box.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = QColor::fromRgb(opaque(image.pixel(x, y)));
            const double contrast = contrastRatio(pixel, background);
            if (contrast > measure.contrast) {
                measure.ink = pixel;
                measure.contrast = contrast;
            }
        }
    return measure;
}

double edgeContrast(const QImage& image, const QRect& box, const QColor& outside, int depth, int corner) {
    // Walks `depth` pixels inward from an edge pixel in direction (dx, dy) and keeps the
    // strongest. Points outside the image or the box are skipped, so with depth 3 on a box 2
    // pixels tall the third step is not read.
    const auto strongest = [&](int x, int y, int dx, int dy) {
        double best = 1.0;
        for (int step = 0; step < depth; ++step) {
            const QPoint point(x + dx * step, y + dy * step);
            if (image.rect().contains(point) && box.contains(point))
                best = std::max(best, contrastRatio(QColor::fromRgb(opaque(image.pixel(point))), outside));
        }
        return best;
    };
    std::vector<double> top, bottom, left, right;
    // Positions start `corner` pixels in from each end: a box with left 0, right 19 and corner 4
    // samples x from 4 to 15, twelve positions. A side no longer than twice `corner` gives no
    // positions, and its median is 1.
    for (int x = box.left() + corner; x <= box.right() - corner; ++x) {
        top.push_back(strongest(x, box.top(), 0, 1));
        bottom.push_back(strongest(x, box.bottom(), 0, -1));
    }
    for (int y = box.top() + corner; y <= box.bottom() - corner; ++y) {
        left.push_back(strongest(box.left(), y, 1, 0));
        right.push_back(strongest(box.right(), y, -1, 0));
    }
    // The best side decides, so a control that stands out on one side only still scores by that
    // side.
    return std::max({median(top), median(bottom), median(left), median(right)});
}

double trackContrast(const QImage& image, const QRect& track, Qt::Orientation orientation,
                     const QColor& outside) {
    const QRect area = track.intersected(image.rect());
    const bool horizontal = orientation == Qt::Horizontal;
    std::vector<double> across;
    // `along` runs the length of the track and `at` runs across it; for a vertical track x and y
    // swap roles in the pixel lookup.
    for (int along = horizontal ? area.left() : area.top();
         along <= (horizontal ? area.right() : area.bottom()); ++along) {
        double best = 1.0;
        for (int at = horizontal ? area.top() : area.left();
             at <= (horizontal ? area.bottom() : area.right()); ++at) {
            const QRgb pixel = horizontal ? image.pixel(along, at) : image.pixel(at, along);
            best = std::max(best, contrastRatio(QColor::fromRgb(opaque(pixel)), outside));
        }
        across.push_back(best);
    }
    // A track clipped to nothing leaves no positions, and median then gives 1.
    return median(std::move(across));
}

double strongestChange(const QImage& a, const QImage& b, const QRect& within) {
    double best = 1.0;
    // Clipped to both pictures so that pixel() is only read where each of them has pixels. Equal
    // pixels are skipped, since they could only give 1, where best already starts.
    const QRect area = (within.isNull() ? a.rect() : within).intersected(a.rect()).intersected(b.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (opaque(a.pixel(x, y)) != opaque(b.pixel(x, y)))
                best = std::max(best, contrastRatio(QColor::fromRgb(opaque(a.pixel(x, y))),
                                                    QColor::fromRgb(opaque(b.pixel(x, y)))));
    return best;
}

namespace {

// How far a point is outside `outline` (negative inside it), from its edge as it goes round the corners.
double outlineDistance(const RingOutline& outline, double x, double y) {
    const QRectF& box = outline.box;
    // The same clamp as in perimeter: a radius of 30 on a 40 by 20 box becomes 10.
    const double radius = std::clamp(outline.radius, 0.0, std::min(box.width(), box.height()) / 2);
    const double qx = std::abs(x - box.center().x()) - (box.width() / 2 - radius);
    const double qy = std::abs(y - box.center().y()) - (box.height() / 2 - radius);
    // qx and qy say how far past the straight part of each side the point lies. For a
    // square-cornered box from 0 to 10, the point (12, 5) gives qx 2 and qy -5, a distance of 2;
    // the centre (5, 5) gives -5 for both, a distance of -5.
    return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
}

} // namespace

RingChange ringChange(const QImage& unfocused, const std::vector<QImage>& focused, const RingOutline& control,
                      const QColor& page, int outside, int inside) {
    // A pixel within this of the page's colour reads with the page: the page itself, a faint border or a
    // light selection on it. Past it, it is a fill of the control's own, which the ring reads as the edge of.
    constexpr double kPageLike = 3.0;
    // The outline grown by `outside`, rounded out to whole pixels and clipped to every picture, so
    // each pixel read below lies in all of them.
    QRect band = control.box.adjusted(-outside, -outside, outside, outside)
                     .toAlignedRect()
                     .intersected(unfocused.rect());
    for (const QImage& picture : focused)
        band &= picture.rect();
    RingChange change;
    // With no focused picture there is nothing to compare against, and the default comes back:
    // strongest 1, no pixels.
    if (focused.empty())
        return change;
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x) {
            // Measured from the pixel's middle.
            const double distance = outlineDistance(control, x + 0.5, y + 0.5);
            // Keeps only the band strictly between `inside` within the outline and `outside` past
            // it. With both at 4, a pixel centred 3.5 past the outline counts and one centred 4.5
            // past it does not.
            if (distance >= outside || distance <= -inside)
                continue;
            const QRgb was = opaque(unfocused.pixel(x, y));
            // A pixel that stays as it was in any picture does not change.
            if (std::any_of(focused.begin(), focused.end(),
                            [&](const QImage& picture) { return opaque(picture.pixel(x, y)) == was; }))
                continue;
            const QColor before = QColor::fromRgb(was);
            // A pixel of 3:1 or more against the page is a fill of the control's own, and it is
            // not weighed.
            if (contrastRatio(before, page) >= kPageLike)
                continue;
            // 21 is the highest WCAG ratio, black against white, so the first picture's contrast
            // always replaces it. The least contrast over all the pictures is what is kept.
            double steady = 21.0;
            for (const QImage& picture : focused)
                steady =
                    std::min(steady, contrastRatio(before, QColor::fromRgb(opaque(picture.pixel(x, y)))));
            change.strongest = std::max(change.strongest, steady);
            if (steady >= kRingContrast)
                ++change.pixels;
        }
    return change;
}

// For a 40 by 20 box with radius 10: 120 less 1.717 times 10 gives 102.8, floored to 102. A 20 by
// 20 box with radius 10 gives 62, which is pi times 20 rounded down.
int perimeter(const RingOutline& control) {
    const QRectF& box = control.box;
    const double radius = std::clamp(control.radius, 0.0, std::min(box.width(), box.height()) / 2);
    // Each rounded corner is a quarter circle, pi r / 2 long where the square corner it cuts was 2 r.
    return static_cast<int>(
        std::floor(2 * box.width() + 2 * box.height() - (8 - 2 * std::numbers::pi) * radius));
}

bool ringShows(const RingChange& change, const RingOutline& control) {
    return change.pixels >= perimeter(control);
}

int readingOrder(const QRect& a, const QRect& b, int tolerance) {
    // Above and below are settled before left and right. `tolerance` lets boxes overlap slightly
    // and still take an order: with a spanning y 0 to 9, b starting at y 8 and tolerance 2, 7 is
    // less than 8, so a reads first.
    if (a.bottom() - tolerance < b.top())
        return -1;
    if (b.bottom() - tolerance < a.top())
        return 1;
    if (a.right() - tolerance < b.left())
        return -1;
    if (b.right() - tolerance < a.left())
        return 1;
    return 0;
}

std::vector<std::size_t> stepsBack(std::size_t count,
                                   const std::function<int(std::size_t, std::size_t)>& order) {
    std::vector<std::size_t> back;
    // Stop i is a step back when it reads before the stop Tab left to reach it, which is i - 1, or
    // the last stop for stop 0. With fewer than two stops the loop does not run.
    for (std::size_t i = 0; i < count && count > 1; ++i)
        if (order(i, (i + count - 1) % count) < 0)
            back.push_back(i);
    // A single step back is the wrap itself, so nothing is left to report.
    if (back.size() <= 1)
        return {};
    // Counts how many stops read before `stop`. The step back that lands on the stop with the
    // fewest is taken as the wrap; min_element takes the first of them on a tie.
    const auto before = [&](std::size_t stop) {
        std::size_t n = 0;
        for (std::size_t other = 0; other < count; ++other)
            if (other != stop && order(other, stop) < 0)
                ++n;
        return n;
    };
    const auto wrap = std::min_element(back.begin(), back.end(),
                                       [&](std::size_t a, std::size_t b) { return before(a) < before(b); });
    back.erase(wrap);
    return back;
}

QRect changedArea(const QImage& a, const QImage& b) {
    // Each differing pixel is united in as a 1 by 1 box. Uniting with the initial null QRect gives
    // that box alone, and with no differing pixel the result stays null.
    QRect changed;
    const QRect area = a.rect().intersected(b.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (opaque(a.pixel(x, y)) != opaque(b.pixel(x, y)))
                changed |= QRect(x, y, 1, 1);
    return changed;
}

Overhang overhang(const QRect& box, const QRect& frame) {
    // Each side is the distance past the frame, floored at 0: a box with left 5 in a frame with
    // left 10 gives a left overhang of 5.
    return {std::max(frame.left() - box.left(), 0), std::max(frame.top() - box.top(), 0),
            std::max(box.right() - frame.right(), 0), std::max(box.bottom() - frame.bottom(), 0)};
}

int cutThrough(const QRect& cover, const QRect& line, int tolerance) {
    // Without horizontal overlap there is no cut.
    if (cover.right() < line.left() || cover.left() > line.right())
        return 0;
    const int coveredRows = std::min(cover.bottom(), line.bottom()) - std::max(cover.top(), line.top()) + 1;
    // When no rows are shared, or every row of the line is covered, nothing cuts through the line.
    if (coveredRows <= 0 || coveredRows >= line.height())
        return 0;
    const auto inside = [&](int y) { return y > line.top() + tolerance && y < line.bottom() - tolerance; };
    // The cover's top or bottom must fall strictly inside the line, more than `tolerance` from its
    // top and its bottom. For a line from y 100 to 119, a cover from 110 down and tolerance 3: 110
    // lies between 103 and 116, the covered rows are 10, and 10 rows show.
    if (!inside(cover.top()) && !inside(cover.bottom()))
        return 0;
    return line.height() - coveredRows;
}

TextOverflow textOverflow(const QFontMetrics& metrics, const QString& text, int width, int height,
                          bool wrapped) {
    TextOverflow overflow;
    if (wrapped) {
        // A height of 100000 lets the wrapped text grow downward as far as it needs, so only the
        // returned height tells how tall it is.
        const QRect needed = metrics.boundingRect(QRect(0, 0, width, 100000),
                                                  Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
        overflow.horizontal = needed.width() - width;
        overflow.vertical = needed.height() - height;
        return overflow;
    }
    int widest = 0;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    overflow.horizontal = widest - width;
    // Unwrapped text takes one font line height per newline-separated line: three lines at a
    // height of 16 need 48.
    overflow.vertical = static_cast<int>(lines.size()) * metrics.height() - height;
    return overflow;
}

bool isElided(const QString& shown, const QString& full) {
    static const QString ellipsis(QChar(0x2026));
    // The shown text must end with the ellipsis, the full text must not, and the full text must be
    // at least as long as the shown one.
    if (!shown.endsWith(ellipsis) || full.endsWith(ellipsis) || full.size() < shown.size())
        return false;
    // The ellipsis is dropped and the rest trimmed, so "Quarterly plan …" matches a full text that
    // starts with "Quarterly plan".
    return full.startsWith(shown.left(shown.size() - 1).trimmed());
}

std::vector<ColumnOffset> misalignedColumns(const std::vector<std::vector<QRect>>& rows, int tolerance) {
    std::vector<ColumnOffset> offsets;
    // Row 0 is the reference and is not checked itself.
    for (std::size_t r = 1; r < rows.size(); ++r) {
        // Only the columns present in both this row and the first row are compared.
        const std::size_t columns = std::min(rows[r].size(), rows.front().size());
        for (std::size_t c = 0; c < columns; ++c) {
            const QRect& first = rows.front()[c];
            const QRect& cell = rows[r][c];
            // The nearer edge decides. A first cell spanning 0 to 99 and a cell spanning 5 to 99
            // are 0 out of line, since their right edges agree.
            const int offset =
                std::min(std::abs(cell.left() - first.left()), std::abs(cell.right() - first.right()));
            if (offset > tolerance)
                offsets.push_back({static_cast<int>(r), static_cast<int>(c), offset});
        }
    }
    return offsets;
}

} // namespace drevan
