/*
 * Holds the palette's table of names and gives each project colour its light and dark on-screen
 * values.
 */
#include "DrevanApp/Theme/IceSilver.h"

namespace drevan {

const std::array<IceSilver::NamedColor, 12>& IceSilver::namedColors() noexcept {
    // Built once, on the first call; each entry points at the palette's own constant, so a colour
    // looked up by name is the very one the code draws with.
    static const std::array<NamedColor, 12> colors{{
        {"canvas", &canvas},
        {"sidebar", &sidebar},
        {"surface", &surface},
        {"elevated", &elevated},
        {"ink", &ink},
        {"secondaryInk", &secondaryInk},
        {"outline", &outline},
        {"action", &action},
        {"actionInk", &actionInk},
        {"selection", &selection},
        {"inactiveRing", &inactiveRing},
        {"activeRing", &activeRing},
    }};
    return colors;
}

AdaptiveColor displayColor(ProjectColor color) noexcept {
    switch (color) {
    case ProjectColor::blue:
        return IceSilver::adaptive(0x2D64A9, 0x6DAAFF);
    case ProjectColor::mint:
        return IceSilver::adaptive(0x24775F, 0x67D5B5);
    case ProjectColor::lavender:
        return IceSilver::adaptive(0x6D55AD, 0xAB9BF2);
    case ProjectColor::amber:
        return IceSilver::adaptive(0x916819, 0xE3B76A);
    case ProjectColor::rose:
        return IceSilver::adaptive(0xA34D70, 0xE58EAC);
    case ProjectColor::slate:
        return IceSilver::adaptive(0x526B81, 0x98A9BA);
    }
    // Reached only for a value outside the named enumerators, such as one made by a cast; it falls
    // back to blue's pair.
    return IceSilver::adaptive(0x2D64A9, 0x6DAAFF);
}

} // namespace drevan
