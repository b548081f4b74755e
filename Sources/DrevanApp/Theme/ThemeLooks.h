#pragma once

#include "DrevanApp/Theme/IceSilver.h"
#include "DrevanCore/Model/FocusModels.h"
#include "DrevanCore/Model/Models.h"

#include <QString>

#include <optional>

namespace drevan {

// Text sizes in pixels, one per text style the views use.
namespace TypeScale {
inline constexpr int largeTitle = 26;
inline constexpr int title = 22;
inline constexpr int title2 = 17;
inline constexpr int title3 = 15;
inline constexpr int headline = 13; // semibold
inline constexpr int body = 13;
inline constexpr int callout = 12;
inline constexpr int subheadline = 11;
inline constexpr int footnote = 10;
inline constexpr int caption = 10;
inline constexpr int caption2 = 10;
} // namespace TypeScale

// The desktop's accessibility settings that the theme follows.
struct AccessibilitySettings final {
    bool reduceMotion = false;
    bool reduceTransparency = false;
    bool increasedContrast = false;

    friend bool operator==(const AccessibilitySettings&, const AccessibilitySettings&) = default;
};

// The primary action's button.
namespace PrimaryButtonMetrics {
inline constexpr int fontPixelSize = 14;
inline constexpr int verticalPadding = 12;
inline constexpr double cornerRadius = 7;
inline constexpr double borderOpacity = 0.3;
inline constexpr double borderWidth = 0.5;
inline constexpr double shadowRadius = 2;
inline constexpr double shadowOffsetY = 1;
inline constexpr double sheenWidthShare = 0.65;
inline constexpr double sheenPeakOpacity = 0.38;
inline constexpr double sheenRestShare = -1.0;
inline constexpr double sheenHoverShare = 1.2;
inline constexpr int sheenSweepMs = 500;
inline constexpr int liftMs = 180;
inline constexpr double liftPixels = 2;
} // namespace PrimaryButtonMetrics

struct PrimaryButtonState final {
    bool enabled = true;
    bool hovered = false;
    bool pressed = false;
};

struct PrimaryButtonLook final {
    AdaptiveColor gradientTop{}; // the colour at the top edge, after a press has flipped it
    AdaptiveColor gradientBottom{};
    bool sheen = false;                                       // the band that sweeps across on hover
    double sheenShare = PrimaryButtonMetrics::sheenRestShare; // its sideways offset as a share of the width
    bool animateSheen = false;                                // sweeps in animated; jumps back unseen
    double lift = 0;                                          // pixels upwards
    double shadowOpacity = 0;
    double opacity = 1;
    int hoverAnimationMs = 0;
};

PrimaryButtonLook primaryButtonLook(const PrimaryButtonState& state,
                                    const AccessibilitySettings& settings) noexcept;

// Secondary actions: a flat outlined button.
namespace SecondaryButtonMetrics {
inline constexpr int fontPixelSize = 14;
inline constexpr double cornerRadius = 9;
inline constexpr double borderWidth = 1;
} // namespace SecondaryButtonMetrics

struct SecondaryButtonLook final {
    AdaptiveColor fill{};
    double opacity = 1;
};

SecondaryButtonLook secondaryButtonLook(bool enabled, bool pressed) noexcept;

// The controls a user types in, steps or flips: text fields, steppers, check boxes, switches and push
// buttons. The palette's `outline` is a hairline for cards; a control's bounds need 3:1 against whatever
// they sit on (canvas, sidebar, cards, the selection and the secondary buttons' fill) in both schemes.
namespace ControlLooks {
inline constexpr AdaptiveColor edge = IceSilver::adaptive(0x737E89, 0x7F8891);
// Text to border, on either side of every push button's label.
inline constexpr int pushButtonSidePadding = 16;
inline constexpr double fieldCornerRadius = 4;
// From a text field's edge to its text, as the pages' fields (the Focus page's add row, the Sessions
// filters) keep it.
inline constexpr int fieldTextInset = 10;
} // namespace ControlLooks

// The up/down stepper beside a number field: one look wherever a number steps.
namespace StepperMetrics {
inline constexpr int width = 16;
inline constexpr int halfHeight = 11;
inline constexpr double cornerRadius = 4;
inline constexpr double chevronHalfWidth = 3.5;
inline constexpr double chevronHeight = 3.5;
inline constexpr double chevronPen = 1.5;
} // namespace StepperMetrics

// The tinted background behind windows and the panel.
struct GraphiteLook final {
    bool overlay = false;
    double highlightOpacity = 0; // white at the top-leading corner
    double shadeOpacity = 0;     // black at the bottom-trailing corner
};

GraphiteLook graphiteLook(bool metallic, const AccessibilitySettings& settings) noexcept;

// The card around grouped content.
namespace CardMetrics {
inline constexpr int padding = 16;
inline constexpr double cornerRadius = 12;
inline constexpr double borderWidth = 1;
} // namespace CardMetrics

// A project's dot and name in one line.
namespace ProjectLabelMetrics {
inline constexpr int dotDiameter = 7;
inline constexpr int spacing = 6;
} // namespace ProjectLabelMetrics

struct ProjectLabelContent final {
    AdaptiveColor dot{};
    QString text;
};

ProjectLabelContent projectLabelContent(const FocusProject* project, const std::optional<QString>& fallback);

// The ring that shows how much of a run is still to go, with the time in its centre.
namespace PhaseRingMetrics {
inline constexpr double lineWidth = 3;
inline constexpr double outerPadding = 3;
inline constexpr double textPadding = 16;
inline constexpr double fontShare = 0.23;
inline constexpr double minimumFontScale = 0.6;
inline constexpr int progressAnimationMs = 200;
} // namespace PhaseRingMetrics

struct PhaseRingPresentation final {
    double fraction = 0; // the share of the circle the arc covers, 0...1
    double fontPixelSize = 0;
    double minimumFontPixelSize = 0;
    QString accessibleName;
};

PhaseRingPresentation phaseRingPresentation(double progress, std::optional<TimerPhase> phase, bool idle,
                                            double size);

} // namespace drevan
