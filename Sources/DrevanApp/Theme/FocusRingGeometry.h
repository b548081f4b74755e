#pragma once

#include "DrevanApp/Theme/IceSilver.h"

#include <QRect>
#include <QRectF>

#include <optional>
#include <vector>

namespace drevan {

// Where the keyboard focus ring goes: one rule for every control. The ring is a line of `kFocusRingWidth`
// around the control's box (its field frame, its fill, its whole track, its focused item), outside it with
// a gap of `kFocusRingGap` of whatever lies under it: hugging a filled control, the ring would read as its
// edge; over its text, it would cut it. A control keeps `kFocusRingOutset` clear around its box for it, from
// its neighbours' text and from the edge of the area it scrolls in.
inline constexpr double kFocusRingWidth = 1.5;
inline constexpr double kFocusRingGap = 2;
inline constexpr int kFocusRingOutset = 4;

// From a box's edge to the middle of the ring's line.
inline constexpr double kFocusRingToLine = kFocusRingGap + kFocusRingWidth / 2;

// The band of a halo under the ring (FocusRingBox::halo), centred on its line, out to the pixels the ring
// may touch.
inline constexpr double kFocusRingHaloWidth = 2 * (kFocusRingGap + kFocusRingWidth + 1 - kFocusRingToLine);

// A control's box, in some widget's coordinates, with the radius of its corners. `clip`, when given, is the
// part of that widget the ring may show in. `onFill`, when given, is a part of the widget filled in the
// action colour that the ring runs over (a chosen half of a two-way switch, where the ring closes inside the
// half at the side the halves meet): there the ring is drawn in the ink that reads on that colour. `halo`,
// when given, is the colour of a band drawn under the ring (kFocusRingHaloWidth wide), for a box among
// others of any colour that touch it (a chart's stacked bars), where no gap of the page lies around it: the
// ring reads on the band whatever it runs over.
struct FocusRingBox final {
    // Made from braces as a plain aggregate is, the parts left out having none.
    FocusRingBox(const QRectF& box = {}, double radius = 0, std::optional<QRectF> clip = std::nullopt,
                 std::optional<QRectF> onFill = std::nullopt, std::optional<AdaptiveColor> halo = std::nullopt)
        : box(box), radius(radius), clip(clip), onFill(onFill), halo(halo) {}

    QRectF box;
    double radius = 0;
    std::optional<QRectF> clip;
    std::optional<QRectF> onFill;
    std::optional<AdaptiveColor> halo;

    bool operator==(const FocusRingBox&) const = default;
};

// The line the ring is stroked along (the middle of its width) for a box, and the radius of its corners.
QRectF focusRingLine(const QRectF& box);
double focusRingLineRadius(double boxRadius);

// The whole pixels the ring around `box` may touch, its soft edges included.
QRect focusRingBounds(const QRectF& box);

// The pixels to paint again when a ring around `box` (corners of `radius`) comes or goes: four bands along
// its sides, each within `visible` (the part of the window the control shows in); none where nothing of it
// is visible. Inside the bands, between the ring's corners, nothing of the ring lies.
std::vector<QRect> focusRingArea(const QRectF& box, double radius, const QRect& visible);

} // namespace drevan
