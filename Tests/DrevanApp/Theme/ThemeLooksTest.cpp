#include "DrevanApp/Theme/ThemeLooks.h"
#include "DrevanApp/Theme/BracketGeometry.h"

#include <gtest/gtest.h>

namespace drevan {
namespace {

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
    EXPECT_DOUBLE_EQ(hovered.sheenShare, 1.2);
    EXPECT_TRUE(hovered.animateSheen);
    const PrimaryButtonLook rest = primaryButtonLook({true, false, false}, {});
    EXPECT_DOUBLE_EQ(rest.sheenShare, -1.0);
    EXPECT_FALSE(rest.animateSheen);
}

TEST(SecondaryButtonLookTest, PressChangesOnlyTheFill) {
    EXPECT_EQ(secondaryButtonLook(true, false).fill, IceSilver::elevated);
    EXPECT_EQ(secondaryButtonLook(true, true).fill, IceSilver::selection);
    EXPECT_DOUBLE_EQ(secondaryButtonLook(true, true).opacity, 1);
    EXPECT_DOUBLE_EQ(secondaryButtonLook(false, false).opacity, 0.45);
}

TEST(GraphiteLookTest, OverlayOnlyWithoutReducedTransparencyOrContrast) {
    EXPECT_DOUBLE_EQ(graphiteLook(true, {}).highlightOpacity, 0.13);
    EXPECT_DOUBLE_EQ(graphiteLook(false, {}).highlightOpacity, 0.065);
    EXPECT_DOUBLE_EQ(graphiteLook(false, {}).shadeOpacity, 0.07);
    EXPECT_FALSE(graphiteLook(true, {false, true, false}).overlay);
    EXPECT_FALSE(graphiteLook(true, {false, false, true}).overlay);
    EXPECT_TRUE(graphiteLook(true, {true, false, false}).overlay);
}

TEST(ProjectLabelContentTest, DotAndText) {
    FocusProject project;
    project.name = "Thesis";
    project.color = ProjectColor::rose;
    const auto none = projectLabelContent(nullptr, std::nullopt);
    EXPECT_EQ(none.dot, IceSilver::secondaryInk);
    EXPECT_EQ(none.text, QStringLiteral("None"));
    const auto named = projectLabelContent(&project, std::nullopt);
    EXPECT_EQ(named.dot, displayColor(ProjectColor::rose));
    EXPECT_EQ(named.text, QStringLiteral("Thesis"));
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
    EXPECT_NEAR(presentation.fontPixelSize, 41.4, 1e-9);
    EXPECT_NEAR(presentation.minimumFontPixelSize, 41.4 * 0.6, 1e-9);
}

TEST(BracketGeometryTest, MarkInsetAndArms) {
    const BracketPath thin = bracketPath(62, 62, 3);
    EXPECT_NEAR(thin.inset, 8.06, 1e-9);
    EXPECT_NEAR(thin.topLeft[0].y(), 35.96, 1e-9);
    EXPECT_NEAR(thin.topLeft[2].x(), 35.96, 1e-9);
    EXPECT_NEAR(thin.bottomRight[0].x(), 26.04, 1e-9);
    EXPECT_NEAR(thin.bottomRight[1].x(), 53.94, 1e-9);
    EXPECT_NEAR(thin.bottomRight[2].y(), 26.04, 1e-9);
    EXPECT_NEAR(bracketPath(62, 62, 20).inset, 10, 1e-9);
}

TEST(BracketGeometryTest, MarkUsesTheSmallerSideFromTheTopLeft) {
    const BracketPath wide = bracketPath(100, 62, 3);
    EXPECT_NEAR(wide.bottomRight[1].x(), 53.94, 1e-9);
    EXPECT_NEAR(wide.bottomRight[1].y(), 53.94, 1e-9);
}

TEST(BracketGeometryTest, GlyphIsTheMarkAt18) {
    const BracketPath glyph = glyphPath();
    EXPECT_NEAR(glyph.topLeft[0].x(), 2.34, 1e-9);
    EXPECT_NEAR(glyph.topLeft[0].y(), 10.44, 1e-9);
    EXPECT_NEAR(glyph.bottomRight[0].x(), 7.56, 1e-9);
    EXPECT_NEAR(glyph.bottomRight[1].y(), 15.66, 1e-9);
}

} // namespace
} // namespace drevan
