#pragma once

#include "DrevanApp/Theme/Contrast.h"

#include <QColor>
#include <QRect>
#include <QRectF>
#include <QString>

#include <functional>
#include <vector>

class QFontMetrics;
class QImage;

namespace drevan {

// What the gallery's self-check measures on a rendered view, as small functions of pixels and boxes so
// that each rule can be tried on a made-up picture. The walk over a view's widgets (GalleryCheck.cpp)
// decides which box to measure and which rule applies.

// Contrast ratios are WCAG's (contrastRatio in Theme/Contrast.h).

// Text of at least 24 px, or 18.66 px in bold, is large: it needs 3:1 instead of 4.5:1.
bool isLargeText(double pixelSize, bool bold);
double requiredTextContrast(double pixelSize, bool bold);

// The colour most pixels of `box` (clipped to the image) have: the background a text or a mark sits on.
// Invalid when the box lies outside the image.
QColor dominantColor(const QImage& image, const QRect& box);

// The same over the band of `width` pixels just outside `box`: what a control sits on.
QColor surroundingColor(const QImage& image, const QRect& box, int width = 3);

// True when every pixel of `box` (clipped to the image) has one colour, or the box lies outside it: a
// widget with something to show that left its box like this drew nothing.
bool isFlat(const QImage& image, const QRect& box);

// The pixel of `box` with the highest contrast to `background`, and that contrast. Text is antialiased,
// but a glyph's stems cover whole pixels at the sizes the app uses, so the strongest pixel is the ink the
// text is drawn in; anything weaker is the edge of a stroke.
struct InkMeasure final {
    QColor ink;
    double contrast = 1.0;
};
InkMeasure strongestInk(const QImage& image, const QRect& box, const QColor& background);

// How well a control's edge stands out from `outside`: along each side of `box`, every position takes the
// strongest pixel of the `depth` pixels inward (the frame, or the fill where there is no frame), and the
// side counts its median position, so a text or icon touching one spot of a side does not lift it. The
// edge is the best side: a field may show itself by an underline alone. Corners (`corner` pixels of each
// end) are left out, being rounded.
double edgeContrast(const QImage& image, const QRect& box, const QColor& outside, int depth = 3,
                    int corner = 4);

// How well the empty part of a track (a progress bar's unfilled part, a slider's groove beyond its handle)
// shows on `outside`: across the track at each position along it, the strongest pixel (its edge or its fill);
// the median of those along its length, so that a handle's or a chunk's rounded end does not lift it.
double trackContrast(const QImage& image, const QRect& track, Qt::Orientation orientation,
                     const QColor& outside);

// The strongest change between two pictures of one thing (a segment painted chosen and not), pixel by
// pixel, over `area` (the whole of both when null): what alone tells the two apart.
double strongestChange(const QImage& a, const QImage& b, const QRect& area = QRect());

// The box around every pixel that differs between two pictures of one size (empty where none does).
QRect changedArea(const QImage& a, const QImage& b);

// The outline a focus ring goes round: a box with corners of `radius` (clamped to half its shorter side, so
// a square box with half its side for radius is a circle).
struct RingOutline final {
    // A plain box, square-cornered.
    RingOutline(const QRect& box) : box(box) {} // NOLINT(google-explicit-constructor)
    RingOutline(const QRectF& box, double radius) : box(box), radius(radius) {}

    QRectF box;
    double radius = 0;
};

// What a focus ring changes around a control: `unfocused` pictures one place without the focus and each of
// `focused` with it (a caret blinks, so it is out of one of them), the control's outline (`control`) in them,
// and `page` is the colour the control sits on. Only pixels within `outside` pixels past the outline or
// `inside` pixels within it (measured from the outline as it goes, round its corners too) that read with the
// page while the control has no focus count (within 3:1 of it: the page, a faint border, a light selection):
// a ring drawn over a fill of the control's own that stands out from the page reads as that fill's border. A
// pixel changes by as little as it does in any of the focused pictures: what shows only now and then (a
// caret) is no ring.
struct RingChange final {
    // The strongest change (1 where none changes).
    double strongest = 1.0;
    // How many pixels change by `kRingContrast` or more.
    int pixels = 0;
};
inline constexpr double kRingContrast = 3.0;
RingChange ringChange(const QImage& unfocused, const std::vector<QImage>& focused, const RingOutline& control,
                      const QColor& page, int outside = 4, int inside = 4);

// A ring shows when it changes at least as many pixels as the control's outline is long: 2w + 2h round a
// box, less for rounded corners, pi d round a circle of diameter d. A mark on a part of it (a slider's knob,
// a caret) does not show where the focus is, nor does a ring open on a side or round half a circle.
int perimeter(const RingOutline& control);
bool ringShows(const RingChange& change, const RingOutline& control);

// Reading order of two boxes: -1 when `a` reads first, 1 when `b` does, 0 when neither does. One wholly above
// the other (by more than `tolerance` pixels) reads first; of two side by side, the left one; boxes that
// overlap both ways have no order of their own.
int readingOrder(const QRect& a, const QRect& b, int tolerance = 2);

// The stops of a Tab cycle that read before the stop Tab leaves to reach them, as indexes into the cycle
// (stop i is reached from stop i - 1, stop 0 from the last). One step back is the cycle wrapping round to
// its start, and is left out: the one landing on the stop with the fewest stops reading before it.
// `order(i, j)` compares stops i and j as `readingOrder` does.
std::vector<std::size_t> stepsBack(std::size_t count,
                                   const std::function<int(std::size_t, std::size_t)>& order);

// How many pixels `box` reaches past each side of `frame` (0 on a side where it keeps inside).
struct Overhang final {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool any() const noexcept { return left > 0 || top > 0 || right > 0 || bottom > 0; }
};
Overhang overhang(const QRect& box, const QRect& frame);

// Where the top or bottom edge of `cover` runs through a line of text (`line`, the text's box) more than
// `tolerance` pixels inside it, over part of its width: how many pixels of the line's height are left
// showing; 0 when `cover` hides the whole height, or none of it.
int cutThrough(const QRect& cover, const QRect& line, int tolerance = 3);

// How many pixels a text sticks out of its box: its widest line against `width`, and for wrapped text its
// lines' height against `height` (0 when it fits). Wrapped text is laid out as QLabel lays it out.
struct TextOverflow final {
    int horizontal = 0;
    int vertical = 0;
    bool fits() const noexcept { return horizontal <= 0 && vertical <= 0; }
};
TextOverflow textOverflow(const QFontMetrics& metrics, const QString& text, int width, int height,
                          bool wrapped);

// True when `shown` is `full` cut short with an ellipsis.
bool isElided(const QString& shown, const QString& full);

// Sibling rows laid out as columns: `rows[r][c]` is the box of cell c of row r in one coordinate system.
// A cell lines up when its left or its right edge is within `tolerance` pixels of the same cell's in the
// first row (a column may hold texts of different widths aligned to either side); otherwise it is out of
// line by the nearer of the two.
struct ColumnOffset final {
    int row = 0;
    int column = 0;
    int offset = 0; // in pixels
};
std::vector<ColumnOffset> misalignedColumns(const std::vector<std::vector<QRect>>& rows, int tolerance = 2);

} // namespace drevan
