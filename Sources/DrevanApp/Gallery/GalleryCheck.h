#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

class QImage;
class QWidget;

namespace drevan {

// One fault the gallery's self-check found in a rendered view. `widget` names the widget as the exception
// table does: its accessible name, else its text, else its class (its own, where it has no meta-object of
// its own).
struct GalleryFinding final {
    QString view;
    QString scheme;
    QString widget;
    QString rule; // blank, clipped, no-ellipsis, padding, text-contrast, control-contrast, columns, overhang,
                  // covered, wrapped, moved, faces
    QString detail;
};

// A finding the design accepts, with why. A view, scheme or widget ending in "*" matches any that starts with
// what comes before it ("*" alone matches any).
struct GalleryException final {
    QString view;
    QString scheme;
    QString widget;
    QString rule;
    QString reason;

    bool matches(const GalleryFinding& finding) const;
};

// The table's lines: view, scheme, widget, rule and reason separated by " | "; blank lines and lines
// starting with "#" are left out. Lines that do not have five fields are returned in `errors`.
std::vector<GalleryException> parseGalleryExceptions(const QString& table, QStringList* errors);

// Walks a rendered view's widgets over the picture the gallery grabbed of it and records what breaks the
// rules below, together with the lowest contrasts it measured.
//
// - blank: a shown widget with a text (its own or listed in `Theme::kPaintedTextsProperty`) whose box is one
//   flat colour in the picture, or that lies outside it or under other widgets, drew nothing. Widgets
//   scrolled out of a scroll area's sight are not shown and are left out.
// - padding: a push button (not a flat one) keeps less than 6 px between its text and its edge.
// - clipped: a label's, button's or field's text is wider than the room its box leaves for it (wrapped
//   labels: taller), or is shown cut with "…" where its accessible name or tooltip holds the whole text.
//   A label under a line limit is measured by the lines it shows (`Theme::kShownLinesProperty`).
// - no-ellipsis: a label with a line limit cuts its text without a sign: its last line does not end in "…".
//   A label has a limit when it lays out its own lines under one, or when it wraps and its maximum height
//   holds fewer lines than its text takes.
// - text-contrast: the strongest pixel of the text's box against that box's most common colour, 4.5:1, or
//   3:1 for large text. Disabled controls are exempt, as WCAG exempts them.
// - control-contrast, 3:1 against what the control sits on: a field's (line edit, spin box, combo box)
//   edge, or that of the box a frameless line edit sits in; a non-editable combo box's arrow too; a check
//   box's or radio button's indicator; the track of a switch (a checkable button drawing its own mark beside
//   its text); a button without text (its symbol or chevron); a progress bar's unfilled part and a slider's
//   groove beyond its handle (fill or edge, along their length); a pop-up menu's edge against what lies under
//   it; a selected item's fill, or its ring or bar (along the edges of a button that paints its text, or of
//   the row holding an item made of labels), against the fill of an unselected item of its kind; the chosen
//   segment of a segmented switch (the checked one of an exclusive set of buttons that paint themselves)
//   against itself unchosen, both without their text.
// - columns: the views make a column of cells of one fixed width; two such cells in different rows (a
//   heading over list rows, the rows of a list) that share most of a column but whose left and right edges
//   both lie more than 2 px apart are out of line. (Rows of a layout with as many items as each other are
//   too often different kinds of rows to be held to one another.)
// - overhang: outside a scroll area, a widget reaches past the window (the outermost one is named); a
//   widget no layout places that lies over the page (a toast, a banner) reaches past the left or right
//   edge of the content column under it, the narrowest contents rectangle of the layouts that hold it.
// - covered: the top or bottom edge of a widget stacked over a label runs through the label's text, so
//   part of its lines shows.
// - wrapped: a wrapped label in a vertical layout breaks a text of at most 80 characters that its column
//   (and its own maximum width) has room for on one line.
// - moved: the text of a tab (an item a screen reader hears as a page tab) starts more than 1 px away from
//   where it starts in the first checked view with the same row of tabs at the same width: choosing
//   another tab moves the row.
// - faces: two buttons stacked in one column (as wide as each other and in line, in different rows) show
//   faces (the boxes their focus rings go around) whose left or right edges lie more than 1 px apart: one
//   looks narrower than the other.
//
// The lowest contrasts count every measurement except those the exception table excuses.
class GalleryChecker final {
public:
    explicit GalleryChecker(std::vector<GalleryException> exceptions = {});

    void check(const QString& view, const QString& scheme, const QWidget& root, const QImage& image);

    // Findings the exception table does not excuse, and those it does.
    const std::vector<GalleryFinding>& findings() const noexcept { return findings_; }
    const std::vector<GalleryFinding>& excused() const noexcept { return excused_; }
    // Exceptions that excused no finding in the views checked: a measurement that passes uses none.
    std::vector<GalleryException> unusedExceptions() const;

    double lowestTextContrast() const noexcept { return lowestText_; }
    QString lowestTextWhere() const { return lowestTextWhere_; }
    double lowestControlContrast() const noexcept { return lowestControl_; }
    QString lowestControlWhere() const { return lowestControlWhere_; }
    int clippedTexts() const noexcept { return clipped_; }

private:
    friend struct GalleryWalk;
    friend class KeyboardWalk;
    bool excuses(const GalleryFinding& finding) const;
    bool isExcused(const GalleryFinding& finding);
    void add(GalleryFinding finding);
    void noteText(const GalleryFinding& finding, double contrast);
    void noteControl(const GalleryFinding& finding, double contrast);

    std::vector<GalleryException> exceptions_;
    std::vector<bool> used_;
    std::vector<GalleryFinding> findings_;
    std::vector<GalleryFinding> excused_;
    double lowestText_ = 21.0;
    QString lowestTextWhere_;
    double lowestControl_ = 21.0;
    QString lowestControlWhere_;
    int clipped_ = 0;
    // Each row of tabs (scheme, view width and tab names): the view it was first seen in, where each tab's
    // text started there.
    struct TabRow final {
        QString view;
        std::vector<QPoint> textStarts;
    };
    std::map<QString, TabRow> tabRows_;
};

} // namespace drevan
