/*
 * Turns control state and accessibility settings into plain values that painting code reads: the
 * primary button's gradient, sheen, lift and fade, the secondary button's fill, the graphite
 * overlay's strengths, a project label's dot and text, and the phase ring's arc, font sizes and
 * accessible name. Each function is pure and keeps no state between calls.
 */
#include "DrevanApp/Theme/ThemeLooks.h"

#include "DrevanApp/Theme/ShownText.h"

#include <algorithm>
#include <cmath>

namespace drevan {

PrimaryButtonLook primaryButtonLook(const PrimaryButtonState& state,
                                    const AccessibilitySettings& settings) noexcept {
    namespace M = PrimaryButtonMetrics;
    PrimaryButtonLook look;
    // Either setting flattens both gradient stops to the action colour and turns the sheen off.
    const bool solid = settings.reduceTransparency || settings.increasedContrast;
    AdaptiveColor first = solid ? IceSilver::action : IceSilver::adaptive(0x3D4B59, 0xF1F3F5);
    AdaptiveColor second = solid ? IceSilver::action : IceSilver::adaptive(0x24303B, 0xC0C6CC);
    // Swapping the stops flips the gradient while pressed; with solid stops the swap changes
    // nothing visible.
    if (state.pressed)
        std::swap(first, second);
    look.gradientTop = first;
    look.gradientBottom = second;
    look.sheen = !settings.reduceMotion && !solid && state.enabled;
    // Only a hovered button animates its sheen, so leaving hover jumps it back to the rest share.
    look.sheenShare = state.hovered ? M::sheenHoverShare : M::sheenRestShare;
    look.animateSheen = look.sheen && state.hovered;
    // The lift is 2 px only while hovered, enabled, not pressed and with motion allowed; otherwise
    // 0.
    look.lift =
        state.hovered && state.enabled && !settings.reduceMotion && !state.pressed ? M::liftPixels : 0;
    look.shadowOpacity = state.enabled ? 0.18 : 0;
    look.opacity = state.enabled ? 1 : 0.45;
    // Reduced motion makes hover changes instant.
    look.hoverAnimationMs = settings.reduceMotion ? 0 : M::liftMs;
    return look;
}

SecondaryButtonLook secondaryButtonLook(bool enabled, bool pressed) noexcept {
    return SecondaryButtonLook{pressed ? IceSilver::selection : IceSilver::elevated, enabled ? 1.0 : 0.45};
}

GraphiteLook graphiteLook(bool metallic, const AccessibilitySettings& settings) noexcept {
    if (settings.reduceTransparency || settings.increasedContrast)
        return GraphiteLook{};
    return GraphiteLook{true, metallic ? 0.13 : 0.065, 0.07};
}

ProjectLabelContent projectLabelContent(const FocusProject* project, const std::optional<QString>& fallback) {
    ProjectLabelContent content;
    content.dot = project ? displayColor(project->color) : IceSilver::secondaryInk;
    // A fallback text wins over the project's name, while the dot still takes the project's
    // colour.
    if (fallback)
        content.text = shownText(*fallback);
    else if (project)
        content.text = shownText(QString::fromStdString(project->name));
    else
        content.text = QStringLiteral("None");
    return content;
}

PhaseRingPresentation phaseRingPresentation(double progress, std::optional<TimerPhase> phase, bool idle,
                                            double size) {
    namespace M = PhaseRingMetrics;
    PhaseRingPresentation presentation;
    // Idle shows the full ring whatever the progress; NaN maps to 0, because std::clamp would
    // return NaN unchanged.
    if (idle)
        presentation.fraction = 1;
    else if (std::isnan(progress))
        presentation.fraction = 0;
    else
        presentation.fraction = std::clamp(progress, 0.0, 1.0);
    // A size of 200 gives a 46 px font that may shrink to 27.6 px.
    presentation.fontPixelSize = size * M::fontShare;
    presentation.minimumFontPixelSize = presentation.fontPixelSize * M::minimumFontScale;
    if (idle) {
        presentation.accessibleName = QStringLiteral("Focus duration");
    } else {
        QString name = QStringLiteral("Focus");
        // A missing phase, like a focus phase, reads "Focus time remaining".
        if (phase == TimerPhase::shortBreak)
            name = QStringLiteral("Short break");
        else if (phase == TimerPhase::longBreak)
            name = QStringLiteral("Long break");
        presentation.accessibleName = name + QStringLiteral(" time remaining");
    }
    return presentation;
}

} // namespace drevan
