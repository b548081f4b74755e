#pragma once

#include <QSize>

#include <optional>
#include <vector>

namespace drevan {

// The room a desktop panel keeps for itself along one edge of the X screen, as its window reserves it: a
// depth in from that edge of the whole X screen (not of a monitor), over a span along the edge, in the X
// server's pixels.
struct PanelStrut final {
    enum class Edge { left, right, top, bottom };

    Edge edge = Edge::top;
    int depth = 0;
    // The first and last pixel of the span along the edge (x for the top and bottom, y for the sides).
    int start = 0;
    int end = 0;

    friend bool operator==(const PanelStrut&, const PanelStrut&) = default;
};

// Where the desktop's panels are. With several monitors the X screen's one work area cannot say which
// monitor a panel is on (window managers fill it in differently), and Qt then gives each screen's whole
// geometry as its available area; the struts the panels' windows set say it per edge and span.
class PanelStruts {
public:
    struct Reading final {
        QSize screen; // the whole X screen
        std::vector<PanelStrut> struts;
    };

    virtual ~PanelStruts() = default;

    // The struts of the panels on screen now; none where there is no X server to ask (Wayland).
    virtual std::optional<Reading> read() = 0;
};

} // namespace drevan
