#pragma once

#include "DrevanApp/Theme/ShrinkingPart.h"

#include <QMargins>
#include <QScrollArea>

#include <functional>

class QBoxLayout;
class QWidget;

namespace drevan {

// A scroll area that holds a page's or a sheet's content is no stop of its own: Tab would land on a
// nameless container that shows no ring, and a screen reader would hear nothing. Its controls are the
// stops; the area still scrolls the one Tab lands on into sight, and scrolls by the keys a control leaves
// alone (Page Up, Page Down, the arrows). It scrolls up and down only, with no frame, its content as wide
// as the area, and shows what lies behind it, as the rest of the window does.
void makeContentScroller(QScrollArea* area);

// A view of a body that scrolls above buttons that stay (a first-run step): where the view is too low for
// the body, only the body scrolls, and the buttons keep their place at the foot. Without scrolling it lays
// out as one column with `margins` around it and `spacing` between its items, the body's and the buttons'.
struct ScrolledColumn final {
    QBoxLayout* body;    // the body's column, in the scroll area
    QBoxLayout* buttons; // the column at the foot
    QScrollArea* area;   // the scroll area around the body
};
ScrolledColumn makeScrolledColumn(QWidget* view, QMargins margins, int spacing);

// Has one part of the body of `column` (its artwork) give way before the body scrolls: `resize` gives the
// part its height, `sizes.full` where the view has room for the body, else as much less as the body is too
// high, down to `sizes.least`. Followed as the view's height and the body change: a sentence scrolled to the
// edge would be cut through the middle of a line, where a smaller picture loses nothing. The part starts at
// its full size.
void shrinkFirst(const ScrolledColumn& column, ShrinkingPart sizes, std::function<void(int)> resize);

// A content scroller over a column, that asks for the column's whole size, where a plain scroll area asks
// for no more than a few dozen lines: the window around it is as tall as everything in it where the screen
// has room. The column keeps at least its own height and is scrolled, never squeezed; a change of its
// size reaches the layout around at once, as a change in a column laid out in the window itself would.
// Only a window capped by the screen lets it be lower than its column, to scroll it; otherwise it holds its
// window at least as tall as the column, whatever the window's own idea of a first size.
class WholeContentScroller final : public QScrollArea {
    Q_OBJECT
public:
    explicit WholeContentScroller(QWidget* parent);

    // The column the content goes into, with no margins or spacing of its own until given some.
    QBoxLayout* column() const noexcept { return column_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Whether the layout around may give it less height than its column's, which it then scrolls.
    void setMayScroll(bool mayScroll);
    bool mayScroll() const noexcept { return mayScroll_; }

private:
    QBoxLayout* column_;
    bool mayScroll_ = false;
};

} // namespace drevan
