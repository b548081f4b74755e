#pragma once

#include "DrevanCore/Model/FocusModels.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace drevan {

// The scheme a colour is drawn in. Anything that is not plainly dark (including a desktop that does not
// say) draws with the light values.
enum class ColorScheme { unknown, light, dark };

// One opaque sRGB colour with 8-bit channels.
struct RGB final {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    friend constexpr bool operator==(const RGB&, const RGB&) = default;
};

// The channels of a 0xRRGGBB value; bits 24 to 31 are ignored, alpha is always opaque.
constexpr RGB rgbOf(std::uint32_t value) noexcept {
    return RGB{static_cast<std::uint8_t>((value >> 16) & 0xFF),
               static_cast<std::uint8_t>((value >> 8) & 0xFF), static_cast<std::uint8_t>(value & 0xFF)};
}

// A colour given as a light and a dark value, resolved each time it is drawn.
struct AdaptiveColor final {
    std::uint32_t light = 0;
    std::uint32_t dark = 0;

    constexpr RGB resolved(ColorScheme scheme) const noexcept {
        return rgbOf(scheme == ColorScheme::dark ? dark : light);
    }

    friend constexpr bool operator==(const AdaptiveColor&, const AdaptiveColor&) = default;
};

// A top-to-bottom gradient of two adaptive stops.
struct AdaptiveGradient final {
    AdaptiveColor top{};
    AdaptiveColor bottom{};
};

// The application's palette: cool greys with a near-black or near-white accent.
namespace IceSilver {

constexpr AdaptiveColor adaptive(std::uint32_t light, std::uint32_t dark) noexcept {
    return AdaptiveColor{light & 0xFFFFFFu, dark & 0xFFFFFFu};
}

inline constexpr AdaptiveColor canvas = adaptive(0xF2F4F6, 0x1B1D20);
inline constexpr AdaptiveColor sidebar = adaptive(0xE7EBEF, 0x242629);
inline constexpr AdaptiveColor surface = adaptive(0xFFFFFF, 0x24272B);
inline constexpr AdaptiveColor elevated = adaptive(0xE9EEF2, 0x303439);
inline constexpr AdaptiveColor ink = adaptive(0x151B22, 0xF3F5F7);
inline constexpr AdaptiveColor secondaryInk = adaptive(0x515D69, 0xA9B3BD);
inline constexpr AdaptiveColor outline = adaptive(0xCBD3DB, 0x454B52);
inline constexpr AdaptiveColor action = adaptive(0x24303B, 0xDDE5EC);
inline constexpr AdaptiveColor actionInk = adaptive(0xFFFFFF, 0x11161B);
inline constexpr AdaptiveColor selection = adaptive(0xD8E1E9, 0x262E35);
inline constexpr AdaptiveColor inactiveRing = adaptive(0xD1DAE2, 0x293139);
inline constexpr AdaptiveColor activeRing = adaptive(0x34424F, 0xDDE5EC);
// Not one of the palette's own: the desktop's link blue, for the few controls drawn in the platform's link
// look (the palette's link role stays `action`). 4.5:1 or more on `surface`, `canvas` and `elevated`.
inline constexpr AdaptiveColor link = adaptive(0x0A5FC2, 0x6CB4FF);

// Aliases name the very same colour as their source.
inline constexpr const AdaptiveColor& focusStart = action;
inline constexpr const AdaptiveColor& shortBreakStart = action;
inline constexpr const AdaptiveColor& mcpStatus = secondaryInk;

// Fills like a solid `action` area, for places that take a gradient.
inline constexpr AdaptiveGradient focusGradient{action, action};

struct NamedColor final {
    std::string_view name;
    const AdaptiveColor* color;
};

// The twelve named colours in declaration order.
const std::array<NamedColor, 12>& namedColors() noexcept;

} // namespace IceSilver

// Every error line under a field looks alike, whichever view shows it: caption-size text in this red, clear
// in both schemes. A page that showed one refusal in red and another in its ink read as two kinds of message.
inline constexpr AdaptiveColor kErrorRed = IceSilver::adaptive(0xC4281C, 0xFF6B61);

// The on-screen colour of a project colour.
AdaptiveColor displayColor(ProjectColor color) noexcept;

} // namespace drevan
