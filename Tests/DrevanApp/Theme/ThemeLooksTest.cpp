/*
 * Checks the plain functions behind the themed widgets, feeding in values and comparing the
 * returned structs with literal numbers. It covers primary and secondary button looks by state and
 * accessibility settings, the graphite overlay, and the project label's dot and text. It also
 * covers the phase ring's fraction, name and font size, the bracket mark's points, and the focus
 * ring's line, pixel bounds and repaint bands. Last comes the view start that brings a span into
 * view. The expected numbers here pin the layout arithmetic.
 */
#include "DrevanApp/Theme/ThemeLooks.h"
#include "DrevanApp/Theme/BracketGeometry.h"
#include "DrevanApp/Theme/FocusRingGeometry.h"
#include "DrevanApp/Theme/RevealGeometry.h"

#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

namespace drevan {
namespace {

// The gradient of an enabled primary button under default settings; pressing swaps its two stops,
// as the "hovered and pressed" row shows.
const AdaptiveColor kTop = IceSilver::adaptive(0x3D4B59, 0xF1F3F5);
const AdaptiveColor kBottom = IceSilver::adaptive(0x24303B, 0xC0C6CC);

TEST(PrimaryButtonLookTest, States) {
    struct Row {
        const char* name;
        PrimaryButtonState state;
        AccessibilitySettings settings;
        AdaptiveColor top, bottom;
        bool sheen;
        double lift, shadow, opacity;
        int animationMs;
    };
    const AdaptiveColor action = IceSilver::action;
    // Going by the row names, state reads {enabled, hovered, pressed} and settings read {reduce
    // motion, reduce transparency, increased contrast}. Disabled drops sheen and shadow and fades
    // to 0.45 even while hovered. Reduce motion keeps the colours but zeroes lift, sheen and the
    // 180 ms animation. Reduce transparency and increased contrast put flat action at both stops,
    // and of the two only increased contrast still lifts 2 on hover.
    const Row rows[] = {
        {"rest", {true, false, false}, {}, kTop, kBottom, true, 0, 0.18, 1, 180},
        {"hovered", {true, true, false}, {}, kTop, kBottom, true, 2, 0.18, 1, 180},
        {"hovered and pressed", {true, true, true}, {}, kBottom, kTop, true, 0, 0.18, 1, 180},
        {"disabled", {false, true, false}, {}, kTop, kBottom, false, 0, 0, 0.45, 180},
        {"reduce motion", {true, true, false}, {true, false, false}, kTop, kBottom, false, 0, 0.18, 1, 0},
        {"reduce transparency",
         {true, false, false},
         {false, true, false},
         action,
         action,
         false,
         0,
         0.18,
         1,
         180},
        {"increased contrast",
         {true, true, false},
         {false, false, true},
         action,
         action,
         false,
         2,
         0.18,
         1,
         180},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const PrimaryButtonLook look = primaryButtonLook(row.state, row.settings);
        EXPECT_EQ(look.gradientTop, row.top);
        EXPECT_EQ(look.gradientBottom, row.bottom);
        EXPECT_EQ(look.sheen, row.sheen);
        EXPECT_DOUBLE_EQ(look.lift, row.lift);
        EXPECT_DOUBLE_EQ(look.shadowOpacity, row.shadow);
        EXPECT_DOUBLE_EQ(look.opacity, row.opacity);
        EXPECT_EQ(look.hoverAnimationMs, row.animationMs);
    }
}

TEST(PrimaryButtonLookTest, SheenSweepsInAnimatedAndJumpsBack) {
    const PrimaryButtonLook hovered = primaryButtonLook({true, true, false}, {});
    // Both sheen shares lie outside 0..1: 1.2 when hovered, -1.0 at rest.
    EXPECT_DOUBLE_EQ(hovered.sheenShare, 1.2);
    // Only the sweep in, on hover, is animated; the way back to -1.0 is not.
    EXPECT_TRUE(hovered.animateSheen);
    const PrimaryButtonLook rest = primaryButtonLook({true, false, false}, {});
    EXPECT_DOUBLE_EQ(rest.sheenShare, -1.0);
    EXPECT_FALSE(rest.animateSheen);
}

TEST(SecondaryButtonLookTest, PressChangesOnlyTheFill) {
    // Pressing swaps the elevated fill for selection and nothing else shown here. A disabled
    // secondary button fades to 0.45, as the primary one does.
    EXPECT_EQ(secondaryButtonLook(true, false).fill, IceSilver::elevated);
    EXPECT_EQ(secondaryButtonLook(true, true).fill, IceSilver::selection);
    EXPECT_DOUBLE_EQ(secondaryButtonLook(true, true).opacity, 1);
    EXPECT_DOUBLE_EQ(secondaryButtonLook(false, false).opacity, 0.45);
}

TEST(GraphiteLookTest, OverlayOnlyWithoutReducedTransparencyOrContrast) {
    // With its first argument false the highlight halves, 0.13 to 0.065.
    EXPECT_DOUBLE_EQ(graphiteLook(true, {}).highlightOpacity, 0.13);
    EXPECT_DOUBLE_EQ(graphiteLook(false, {}).highlightOpacity, 0.065);
    EXPECT_DOUBLE_EQ(graphiteLook(false, {}).shadeOpacity, 0.07);
    // Reduce transparency or increased contrast drops the overlay; reduce motion alone keeps it.
    EXPECT_FALSE(graphiteLook(true, {false, true, false}).overlay);
    EXPECT_FALSE(graphiteLook(true, {false, false, true}).overlay);
    EXPECT_TRUE(graphiteLook(true, {true, false, false}).overlay);
}

TEST(ProjectLabelContentTest, DotAndText) {
    FocusProject project;
    project.name = "Thesis";
    project.color = ProjectColor::rose;
    // With no project the dot is secondaryInk and the text "None".
    const auto none = projectLabelContent(nullptr, std::nullopt);
    EXPECT_EQ(none.dot, IceSilver::secondaryInk);
    EXPECT_EQ(none.text, QStringLiteral("None"));
    const auto named = projectLabelContent(&project, std::nullopt);
    EXPECT_EQ(named.dot, displayColor(ProjectColor::rose));
    EXPECT_EQ(named.text, QStringLiteral("Thesis"));
    // Given fallback text wins over the project's name, while the dot still takes the project's
    // colour; with no project the fallback text is shown too.
    const auto fallback = projectLabelContent(&project, QStringLiteral("Chapter 3"));
    EXPECT_EQ(fallback.dot, displayColor(ProjectColor::rose));
    EXPECT_EQ(fallback.text, QStringLiteral("Chapter 3"));
    EXPECT_EQ(projectLabelContent(nullptr, QStringLiteral("Deep work")).text, QStringLiteral("Deep work"));
}

TEST(PhaseRingPresentationTest, FractionAndNames) {
    struct Row {
        double progress;
        std::optional<TimerPhase> phase;
        bool idle;
        double fraction;
        const char* name;
    };
    // Progress is clamped to 0..1: -0.2 gives 0, and 1.7 gives 1. Idle overrides progress and
    // phase alike: the fraction is 1 and the name "Focus duration". With no phase the name reads
    // as focus.
    const Row rows[] = {
        {-0.2, TimerPhase::focus, false, 0, "Focus time remaining"},
        {1.7, TimerPhase::focus, false, 1, "Focus time remaining"},
        {0.2, std::nullopt, false, 0.2, "Focus time remaining"},
        {0.5, TimerPhase::shortBreak, false, 0.5, "Short break time remaining"},
        {0.5, TimerPhase::longBreak, false, 0.5, "Long break time remaining"},
        {0.0, TimerPhase::longBreak, true, 1, "Focus duration"},
        {-3, std::nullopt, true, 1, "Focus duration"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto presentation = phaseRingPresentation(row.progress, row.phase, row.idle, 180);
        EXPECT_DOUBLE_EQ(presentation.fraction, row.fraction);
        EXPECT_EQ(presentation.accessibleName, QString::fromUtf8(row.name));
    }
}

TEST(PhaseRingPresentationTest, TimeFontIsLightAt23PercentOfTheSize) {
    const auto presentation = phaseRingPresentation(1, std::nullopt, true, 180);
    // 41.4 is 23 % of the 180 size; the shrink floor is six tenths of that, 24.84.
    EXPECT_NEAR(presentation.fontPixelSize, 41.4, 1e-9);
    EXPECT_NEAR(presentation.minimumFontPixelSize, 41.4 * 0.6, 1e-9);
}

TEST(BracketGeometryTest, MarkInsetAndArms) {
    // The values fit an inset of 13 % of the side (0.13 × 62 = 8.06) and arms of 45 % (27.9). The
    // top-left arms end at 8.06 + 27.9 = 35.96. The bottom-right corner sits at 62 − 8.06 = 53.94,
    // and its arms reach back to 53.94 − 27.9 = 26.04.
    const BracketPath thin = bracketPath(62, 62, 3);
    EXPECT_NEAR(thin.inset, 8.06, 1e-9);
    EXPECT_NEAR(thin.topLeft[0].y(), 35.96, 1e-9);
    EXPECT_NEAR(thin.topLeft[2].x(), 35.96, 1e-9);
    EXPECT_NEAR(thin.bottomRight[0].x(), 26.04, 1e-9);
    EXPECT_NEAR(thin.bottomRight[1].x(), 53.94, 1e-9);
    EXPECT_NEAR(thin.bottomRight[2].y(), 26.04, 1e-9);
    // With a 20-wide line the inset is 10, half the line, in place of 8.06, so the line is never
    // clipped at the edge.
    EXPECT_NEAR(bracketPath(62, 62, 20).inset, 10, 1e-9);
}

TEST(BracketGeometryTest, MarkUsesTheSmallerSideFromTheTopLeft) {
    // At 100×62 the bottom-right corner is still at 53.94 on both axes. The mark is sized by the
    // shorter side and anchored at the top-left, not centred.
    const BracketPath wide = bracketPath(100, 62, 3);
    EXPECT_NEAR(wide.bottomRight[1].x(), 53.94, 1e-9);
    EXPECT_NEAR(wide.bottomRight[1].y(), 53.94, 1e-9);
}

TEST(BracketGeometryTest, GlyphIsTheMarkAt18) {
    // The same proportions at side 18: inset 2.34, arm 8.1, top-left arm ending at 10.44,
    // bottom-right corner at 15.66 with its arm reaching 7.56.
    const BracketPath glyph = glyphPath();
    EXPECT_NEAR(glyph.topLeft[0].x(), 2.34, 1e-9);
    EXPECT_NEAR(glyph.topLeft[0].y(), 10.44, 1e-9);
    EXPECT_NEAR(glyph.bottomRight[0].x(), 7.56, 1e-9);
    EXPECT_NEAR(glyph.bottomRight[1].y(), 15.66, 1e-9);
}

// ---- The focus ring's place ----

TEST(FocusRingGeometryTest, TheRingGoesOutsideTheBoxWithAGap) {
    struct Row {
        const char* name;
        QRectF box;
        double radius;
        QRectF line;
        double lineRadius;
        QRect bounds;
    };
    // The line radius is the box radius plus 2.75, and a negative radius counts as 0. In the field
    // row the line's outer edge lies at 6.5 and 113.5, and the bounds run from 5 to 115: a whole
    // pixel beyond the edge rounded outward on each side.
    const Row rows[] = {
        // The line's middle 2.75 outside: a gap of 2, then the 1.5 line, whose outer edge is 3.5 out.
        {"field", QRectF(10, 10, 100, 30), 4, QRectF(7.25, 7.25, 105.5, 35.5), 6.75, QRect(5, 5, 110, 40)},
        {"square corners", QRectF(0, 0, 20, 20), 0, QRectF(-2.75, -2.75, 25.5, 25.5), 2.75,
         QRect(-5, -5, 30, 30)},
        {"negative radius reads as none", QRectF(0, 0, 20, 20), -3, QRectF(-2.75, -2.75, 25.5, 25.5), 2.75,
         QRect(-5, -5, 30, 30)},
        // A box off whole pixels: the bounds take in every pixel it reaches.
        {"half pixels", QRectF(4.5, 6.5, 25, 24), 12.5, QRectF(1.75, 3.75, 30.5, 29.5), 15.25,
         QRect(0, 2, 34, 33)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(focusRingLine(row.box), row.line);
        EXPECT_DOUBLE_EQ(focusRingLineRadius(row.radius), row.lineRadius);
        EXPECT_EQ(focusRingBounds(row.box), row.bounds);
    }
    // The room a control keeps for it holds its whole line.
    const QRectF outer = focusRingLine(QRectF(0, 0, 10, 10)).adjusted(-0.75, -0.75, 0.75, 0.75);
    // The box starts at 0, so -outer.left() is how far the line reaches beyond it, which must fit
    // in kFocusRingOutset.
    EXPECT_LE(-outer.left(), kFocusRingOutset);
}

// Points on both edges of the ring's line, round its corners too.
std::vector<QPointF> ringEdgePoints(const QRectF& box, double radius) {
    // Samples both edges of the stroked line, offset by ±half the width. For each edge it takes
    // 101 points along every straight side and 33 on every corner arc, with the corner radius
    // moved by the same offset.
    const QRectF line = focusRingLine(box);
    const double r = focusRingLineRadius(radius);
    std::vector<QPointF> points;
    for (const double off : {-kFocusRingWidth / 2, kFocusRingWidth / 2}) {
        const QRectF edge = line.adjusted(-off, -off, off, off);
        // The inner edge's corner radius can go below zero for a square box, so it is clamped to
        // 0.
        const double er = std::max(0.0, r + off);
        for (int i = 0; i <= 100; ++i) {
            const double t = i / 100.0;
            // t runs over the straight part only, from one corner's tangent point to the next.
            const double x = edge.left() + er + t * (edge.width() - 2 * er);
            const double y = edge.top() + er + t * (edge.height() - 2 * er);
            points.insert(points.end(), {QPointF(x, edge.top()), QPointF(x, edge.bottom()),
                                         QPointF(edge.left(), y), QPointF(edge.right(), y)});
        }
        // Each corner's quarter of a circle, facing out.
        for (const int sx : {-1, 1})
            for (const int sy : {-1, 1}) {
                const QPointF centre(sx < 0 ? edge.left() + er : edge.right() - er,
                                     sy < 0 ? edge.top() + er : edge.bottom() - er);
                for (int i = 0; i <= 32; ++i) {
                    // a sweeps 0 to π/2; sx and sy pick the quadrant so that each arc bulges
                    // outward.
                    const double a = std::numbers::pi / 2 * i / 32;
                    points.emplace_back(centre.x() + sx * er * std::cos(a),
                                        centre.y() + sy * er * std::sin(a));
                }
            }
    }
    return points;
}

// The area is a list of bands, so a pixel is in it when any band holds it.
bool inArea(const std::vector<QRect>& area, QPoint pixel) {
    for (const QRect& band : area)
        if (band.contains(pixel))
            return true;
    return false;
}

// What a ring that comes or goes paints again: every pixel its line touches where the control shows, and
// nothing of the inside of a box large enough to have one, nor anything outside where it shows.
TEST(FocusRingGeometryTest, TheAreaPaintedAgainHoldsTheRingAndLittleElse) {
    struct Row {
        const char* name;
        QRectF box;
        double radius;
        QRect visible;
        bool hasInside;
    };
    // hasInside marks boxes large enough that their centre must be left out; the round and small
    // ones are checked for coverage only. The viewport row's box starts at y -12, so its bands
    // must be clipped to visible.
    const Row rows[] = {
        {"field", QRectF(40, 30, 200, 38), 7, QRect(0, 0, 400, 200), true},
        {"round button", QRectF(40, 30, 180, 180), 90, QRect(0, 0, 400, 400), false},
        {"small swatch", QRectF(40.5, 30.5, 24, 24), 12, QRect(0, 0, 400, 200), false},
        {"row cut by the viewport's top", QRectF(10, -12, 300, 40), 4, QRect(0, 0, 320, 100), true},
        {"item on half pixels", QRectF(60.5, 40.5, 11, 11), 2, QRect(0, 0, 200, 200), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<QRect> area = focusRingArea(row.box, row.radius, row.visible);
        ASSERT_FALSE(area.empty());
        for (const QRect& band : area)
            EXPECT_TRUE(row.visible.contains(band)) << band.x() << "," << band.y();
        for (const QPointF& point : ringEdgePoints(row.box, row.radius)) {
            // Flooring maps each sampled point to the pixel that holds it; points outside visible
            // are not required.
            const QPoint pixel(static_cast<int>(std::floor(point.x())),
                               static_cast<int>(std::floor(point.y())));
            if (row.visible.contains(pixel)) {
                EXPECT_TRUE(inArea(area, pixel)) << pixel.x() << "," << pixel.y();
            }
        }
        if (row.hasInside) {
            // The centre must not be repainted, so the area is a frame of bands rather than the
            // ring's bounding rectangle.
            EXPECT_FALSE(inArea(area, row.box.center().toPoint()));
        }
    }
}

TEST(FocusRingGeometryTest, NothingIsPaintedWhereTheControlDoesNotShow) {
    // Scrolled out of its area: the ring's box lies wholly above the part of the window the area shows.
    EXPECT_TRUE(focusRingArea(QRectF(10, 10, 100, 30), 4, QRect(0, 60, 300, 200)).empty());
    EXPECT_TRUE(focusRingArea(QRectF(10, 10, 100, 30), 4, QRect()).empty());
}


// ---- Scrolling a control into view ----

TEST(RevealGeometryTest, TheLeastScrollingShowsTheSpanWhole) {
    struct Row {
        const char* name;
        int viewStart, viewLength, spanStart, spanLength, maximum;
        int expected;
    };
    // The result is the new view start. Below: the span ends at 250 + 75 = 325, so the start is
    // 325 − 200 = 125. Partly below: 180 + 75 − 200 = 55. Past the end: 690 + 40 − 200 = 530,
    // clamped to the maximum of 500. A span starting at -4 clamps to 0. A span longer than the
    // view starts at its own start. A span already shown leaves the view where it is.
    const Row rows[] = {
        {"shown whole: unmoved", 100, 200, 150, 50, 500, 100},
        {"touching both edges: unmoved", 100, 200, 100, 200, 500, 100},
        {"below: its bottom at the view's bottom", 0, 200, 250, 75, 500, 125},
        {"partly below", 0, 200, 180, 75, 500, 55},
        {"above: its top at the view's top", 300, 200, 120, 40, 500, 120},
        {"partly above", 300, 200, 280, 40, 500, 280},
        {"longer than the view: from its start", 0, 200, 250, 300, 500, 250},
        {"longer than the view, its start shown: from its start", 240, 200, 250, 300, 500, 250},
        {"past the end: as far as the view scrolls", 0, 200, 690, 40, 500, 500},
        {"a ring's room above the content: from zero", 50, 200, -4, 30, 500, 0},
        {"nothing to scroll", 0, 200, 250, 40, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(revealedViewStart(row.viewStart, row.viewLength, row.spanStart, row.spanLength, row.maximum),
                  row.expected);
    }
}

} // namespace
} // namespace drevan
