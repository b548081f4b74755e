#pragma once

#include "DrevanApp/Gallery/GalleryCheck.h"

#include <QString>

#include <utility>
#include <vector>

class QWidget;

namespace drevan {

// Tabs through one whole cycle of a rendered view's window, as a keyboard user does (key events sent as the
// keyboard sends them, so the window shows the keyboard focus), and records what breaks these rules at each
// stop, in the findings of the gallery's check (GalleryFinding, the stop named as the check names a widget):
//
// - name: the stop has no accessible name (or its focused part, where it has parts a screen reader is told
//   of, as a grid its days).
// - role: the role the stop (or that part) tells is a container's (none, client, pane, grouping, window...):
//   a screen reader tells nothing a user can do there.
// - ring: its focus ring does not show (`ringChange`, `ringShows`): the stop pictured without the focus
//   and with it, twice for a stop with a caret, the caret blinked out of one picture, in a band along the
//   outline its ring goes round (its box with the corners it declares, a circle for a round control), or
//   around the item it is on where it moves among items it paints. It shows where it changes the page by
//   3:1 or more, in every picture, in at least as many pixels as the outline is long; a caret or a mark on
//   part of the control (a slider's knob) is no ring.
// - order: Tab reaches it from a stop it reads before (`readingOrder` of the parts of the innermost layout or
//   widget holding both stops that hold each: a side-by-side layout's columns read left to right, each whole
//   before the next, a column top to bottom, a row left to right; where those parts overlap both ways, the
//   stops' own boxes decide). One step back is the cycle wrapping round to its start (`stepsBack`).
// - cycle: Tab leaves the window, comes back to a stop other than the cycle's first, or keeps the focus in
//   one control (a few Tabs may move within it, as among a date's fields) while other stops wait; or the
//   window is deleted during the walk (as the focus comes or goes), which ends it.
//
// A widget that hands its focus to another (a focus proxy) is the stop, not the widget inside it. A stop that
// goes away as the walk takes its focus to picture it without is not measured; the walk goes on from the
// stop before it.
class KeyboardWalk final {
public:
    explicit KeyboardWalk(std::vector<GalleryException> exceptions = {});

    // Tabs round `window`, which is shown; makes it the active window first.
    void walk(const QString& view, const QString& scheme, QWidget& window);

    const std::vector<GalleryFinding>& findings() const noexcept { return book_.findings(); }
    const std::vector<GalleryFinding>& excused() const noexcept { return book_.excused(); }
    std::vector<GalleryException> unusedExceptions() const { return book_.unusedExceptions(); }
    int stops() const noexcept { return stops_; }
    double lowestRing() const noexcept { return lowestRing_; }
    QString lowestRingWhere() const { return lowestRingWhere_; }
    // The ring with the fewest pixels for the size of its box, as its pixels and the box's perimeter.
    std::pair<int, int> thinnestRing() const noexcept { return thinnestRing_; }
    QString thinnestRingWhere() const { return thinnestRingWhere_; }

    // The widget a stop is: `focus` (none for none), or the outermost widget in its window that takes the
    // focus and hands it on to it (a spin box to its field). One that takes none only passes it on (a button
    // box to its default button): the focus, and what a screen reader is told, is the control it passes it
    // to.
    static QWidget* stopOf(QWidget* focus);

private:
    void stop(const QString& view, const QString& scheme, QWidget& window, QWidget* focus);
    void add(const QString& view, const QString& scheme, const QString& stop, const QString& rule,
             const QString& detail);

    GalleryChecker book_;
    int stops_ = 0;
    double lowestRing_ = 21.0;
    QString lowestRingWhere_;
    std::pair<int, int> thinnestRing_{0, 0};
    QString thinnestRingWhere_;
};

} // namespace drevan
